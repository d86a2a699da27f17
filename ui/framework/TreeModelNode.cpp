/*
 * Nodes link down through m_children and up through m_parent, which is borrowed. A row number is
 * looked up in the parent's list and not stored, so inserts and removals need no renumbering.
 * Column changes are passed down to the descendants, so a call on the root is enough.
 */
#include "TreeModelNode.h"

TreeModelNode::TreeModelNode(const QVector<QVariant> &data, TreeModelNode *parent) : m_data(data), m_parent(parent) {}

// Deletes the subtree through the children's own destructors but leaves the parent's list alone,
// so a child must go through removeChildren(), which unlinks it first.
TreeModelNode::~TreeModelNode()
{
    qDeleteAll(m_children);
}

TreeModelNode *TreeModelNode::child(int row) const
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    return m_children.at(row);
}

int TreeModelNode::childCount() const
{
    return m_children.size();
}

int TreeModelNode::row() const
{
    if (!m_parent)
        return 0;
    // A linear search; the cast is needed because the list holds non-const pointers.
    return m_parent->m_children.indexOf(const_cast<TreeModelNode *>(this));
}

int TreeModelNode::columnCount() const
{
    return m_data.size();
}

QVariant TreeModelNode::data(int column) const
{
    // value() gives an invalid QVariant for a column out of range, where at() would assert.
    return m_data.value(column);
}

bool TreeModelNode::setData(int column, const QVariant &value)
{
    if (column < 0 || column >= m_data.size())
        return false;
    m_data[column] = value;
    return true;
}

TreeModelNode *TreeModelNode::parentNode() const
{
    return m_parent;
}

bool TreeModelNode::insertChildren(int position, int count, int columns)
{
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i)
        m_children.insert(position, new TreeModelNode(QVector<QVariant>(columns), this));
    return true;
}

bool TreeModelNode::removeChildren(int position, int count)
{
    // Widened to 64 bits, so a huge count cannot overflow the sum and pass the check.
    if (position < 0 || qint64(position) + count > m_children.size())
        return false;
    if (count <= 0)
        return true;
    // Later children move up after each takeAt(), so the position stays the same: removing 2 at 1
    // from A B C D deletes B, then C.
    for (int i = 0; i < count; ++i)
        delete m_children.takeAt(position);
    return true;
}

bool TreeModelNode::insertColumns(int position, int columns)
{
    if (position < 0 || position > m_data.size())
        return false;
    for (int i = 0; i < columns; ++i)
        m_data.insert(position, QVariant());
    for (TreeModelNode *child : qAsConst(m_children))
        child->insertColumns(position, columns);
    return true;
}

bool TreeModelNode::removeColumns(int position, int columns)
{
    if (position < 0 || qint64(position) + columns > m_data.size())
        return false;
    for (int i = 0; i < columns; ++i)
        m_data.remove(position);
    for (TreeModelNode *child : qAsConst(m_children))
        child->removeColumns(position, columns);
    return true;
}
