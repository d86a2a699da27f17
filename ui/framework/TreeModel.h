// An editable item model over a tree of TreeModelNode rows with a fixed set
// of text columns, built from column headers and an indented outline text:
// each line is one row, its fields separated by tabs, and a line indented
// by more spaces than the one above it becomes a child of that row.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>

class TreeModelNode;

class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TreeModel(const QStringList &headers, const QString &data, QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // Out-of-range positions or counts return false and notify nothing.
    bool insertRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int position, int columns, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    // Removing the last column also removes every row.
    bool removeColumns(int position, int columns, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    void loadFromText(const QString &text, TreeModelNode *root);

private:
    TreeModelNode *nodeOf(const QModelIndex &index) const;

    TreeModelNode *m_root;
};
