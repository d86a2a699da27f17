/*
 * Presents a tree of nodes to Qt's views, with a hidden root node whose cells are the column
 * headers. An index carries its node in the internal pointer, and the invalid index stands for the
 * root, so nodeOf() is where calls turn an index into a node. The constructor fills the tree from
 * text before a view can be attached. Later row and column changes check their range first, then
 * alter the nodes between the begin and end calls that keep views and persistent indexes in step.
 */
#include "TreeModel.h"

#include "TreeModelNode.h"

#include <QStack>

TreeModel::TreeModel(const QStringList &headers, const QString &data, QObject *parent) : QAbstractItemModel(parent)
{
    QVector<QVariant> rootData;
    for (const QString &header : headers)
        rootData << header;
    // The root must exist before loading, which takes the column count from it and hangs the rows
    // under it.
    m_root = new TreeModelNode(rootData);
    loadFromText(data, m_root);
}

TreeModel::~TreeModel()
{
    delete m_root;
}

// Falls back to the root for an invalid index, so callers that must not touch the headers have to
// check validity first.
TreeModelNode *TreeModel::nodeOf(const QModelIndex &index) const
{
    if (index.isValid()) {
        if (auto *node = static_cast<TreeModelNode *>(index.internalPointer()))
            return node;
    }
    return m_root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    // A row without a node gives an invalid index, which tells the view that nothing is there.
    TreeModelNode *child = nodeOf(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeModelNode *parentNode = nodeOf(index)->parentNode();
    // Top-level rows report no parent, which keeps the root hidden from views. Other parents are
    // given in column 0, the only column that has children.
    if (!parentNode || parentNode == m_root)
        return QModelIndex();
    return createIndex(parentNode->row(), 0, parentNode);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children: index() gives none under other columns.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return nodeOf(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return m_root->columnCount();
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return nodeOf(index)->data(index.column());
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The root holds the headers; they change through setHeaderData only.
    if (role != Qt::EditRole || !index.isValid())
        return false;
    if (!nodeOf(index)->setData(index.column(), value))
        return false;
    // The empty role list means that any role may have changed, which covers both display and
    // edit.
    emit dataChanged(index, index, {});
    return true;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_root->data(section);
    return QVariant();
}

bool TreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (role != Qt::EditRole || orientation != Qt::Horizontal)
        return false;
    if (!m_root->setData(section, value))
        return false;
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool TreeModel::insertRows(int position, int rows, const QModelIndex &parent)
{
    TreeModelNode *node = nodeOf(parent);
    // A position equal to the child count is allowed and appends.
    if (rows < 1 || position < 0 || position > node->childCount())
        return false;
    // Qt expects the last row inclusively: 3 rows at position 2 are announced as 2 to 4.
    beginInsertRows(parent, position, position + rows - 1);
    const bool ok = node->insertChildren(position, rows, m_root->columnCount());
    endInsertRows();
    return ok;
}

bool TreeModel::insertColumns(int position, int columns, const QModelIndex &parent)
{
    if (columns < 1 || position < 0 || position > m_root->columnCount())
        return false;
    beginInsertColumns(parent, position, position + columns - 1);
    const bool ok = m_root->insertColumns(position, columns);
    endInsertColumns();
    return ok;
}

bool TreeModel::removeRows(int position, int rows, const QModelIndex &parent)
{
    TreeModelNode *node = nodeOf(parent);
    // The sum is 64-bit, so a huge count cannot overflow int and slip past the check.
    if (rows < 1 || position < 0 || qint64(position) + rows > node->childCount())
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    const bool ok = node->removeChildren(position, rows);
    endRemoveRows();
    return ok;
}

bool TreeModel::removeColumns(int position, int columns, const QModelIndex &parent)
{
    if (columns < 1 || position < 0 || qint64(position) + columns > m_root->columnCount())
        return false;
    beginRemoveColumns(parent, position, position + columns - 1);
    const bool ok = m_root->removeColumns(position, columns);
    endRemoveColumns();
    // Runs after endRemoveColumns(), because removeRows() sends its own begin and end calls and
    // the two must not be nested here. With no rows left it returns false, which is ignored.
    if (m_root->columnCount() == 0)
        removeRows(0, rowCount());
    return ok;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

// Two parallel stacks hold the open levels: the node that takes new rows and the indentation of
// those rows. For lines indented 0, 2, 4 and 0, the second goes under the first and the third
// under the second; the fourth pops 4 and 2 and lands under the root again. No row notifications
// are sent, so views would miss rows loaded once they are attached.
void TreeModel::loadFromText(const QString &text, TreeModelNode *root)
{
    QStack<TreeModelNode *> parents;
    QStack<int> indentations;
    parents.push(root);
    indentations.push(0);

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        int indentation = 0;
        // Only spaces count as depth; a leading tab ends the count and is then trimmed away.
        while (indentation < line.size() && line.at(indentation) == QLatin1Char(' '))
            ++indentation;
        const QString content = line.mid(indentation).trimmed();
        if (content.isEmpty())
            continue;
        // Empty fields are dropped, so two tabs in a row act as one and later fields move a column
        // to the left.
        const QStringList fields = content.split(QLatin1Char('\t'), Qt::SkipEmptyParts);

        if (indentation > indentations.top()) {
            // Deeper than the row above: a child of that row. Without a row
            // above at this level the line stays where it is.
            if (parents.top()->childCount() > 0) {
                parents.push(parents.top()->child(parents.top()->childCount() - 1));
                indentations.push(indentation);
            }
        } else {
            // The bottom entry is 0 and an indentation is at least 0, so the root is not popped. A
            // depth between two levels joins the shallower one: after 0 and 4, a line at 2 becomes
            // a row of level 0.
            while (!indentations.isEmpty() && indentation < indentations.top()) {
                parents.pop();
                indentations.pop();
            }
        }

        TreeModelNode *parentNode = parents.top();
        // The row gets the full set of columns even when the line has fewer fields.
        parentNode->insertChildren(parentNode->childCount(), 1, root->columnCount());
        TreeModelNode *row = parentNode->child(parentNode->childCount() - 1);
        for (int column = 0; column < fields.size(); ++column)
            row->setData(column, fields.at(column));
    }
}
