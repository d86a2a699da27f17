// One row of a tree model: its column values and its children, which it owns.
#pragma once

#include <QList>
#include <QVariant>
#include <QVector>

class TreeModelNode {
public:
    TreeModelNode(const QVector<QVariant> &data, TreeModelNode *parent = nullptr);
    ~TreeModelNode();
    TreeModelNode(const TreeModelNode &) = delete;
    TreeModelNode &operator=(const TreeModelNode &) = delete;

    // Null for a row outside the children.
    TreeModelNode *child(int row) const;
    int childCount() const;
    // Position among the parent's children; 0 without a parent.
    int row() const;
    int columnCount() const;
    QVariant data(int column) const;
    bool setData(int column, const QVariant &value);
    TreeModelNode *parentNode() const;

    // Each refuses an out-of-range position or count by returning false and
    // changing nothing.
    bool insertChildren(int position, int count, int columns);
    bool removeChildren(int position, int count);
    bool insertColumns(int position, int columns);
    bool removeColumns(int position, int columns);

private:
    QList<TreeModelNode *> m_children;
    QVector<QVariant> m_data;
    TreeModelNode *m_parent;
};
