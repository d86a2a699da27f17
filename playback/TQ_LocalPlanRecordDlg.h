// The dialog in which the user keeps the weekly recording schedules and
// chooses the one in use ("nPlanRecordID" holds its name). It edits the
// store's cached schedules in place, so the live grid's plan check sees a
// saved change at its next pass.
#pragma once

#include <QDialog>
#include <QList>

class QModelIndex;
class QStandardItemModel;
class TQ_PlanRecordInfo;

namespace Ui {
class TQ_LocalPlanRecordDlg;
}

class TQ_LocalPlanRecordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQ_LocalPlanRecordDlg(QWidget *parent = nullptr);
    ~TQ_LocalPlanRecordDlg() override;

    Ui::TQ_LocalPlanRecordDlg *form() const { return ui; }
    int chosenRow() const { return m_chosenRow; }
    bool isNewMode() const { return m_newMode; }
    QString inUseName() const { return m_inUseName; }
    QStandardItemModel *model() const { return m_model; }

public slots:
    void retranslateTheUI();
    void slot_showTip(const QString &text);
    void slot_btnResetClicked();
    void slot_btnSelectAllClicked();
    void slot_btnClearClicked() {}
    void slot_btnDeleteClicked();
    void slot_btnNewClicked();
    void slot_btnSaveClicked();
    void slot_btnUseClicked();
    void slot_addOneRecordInfo(TQ_PlanRecordInfo *record);
    void slot_addOneRecordInfoToTableView(TQ_PlanRecordInfo *) {}
    void slot_insertOneRecordInfoToTableView(int row, TQ_PlanRecordInfo *record);
    void slot_updateOneRecordInfoToTableView(int row, TQ_PlanRecordInfo *record);
    void slot_DoubleClickedRecordTableItem(const QModelIndex &) {}
    void slot_SingleClickedRecordTableItem(const QModelIndex &index);
    void slot_showOneItem(TQ_PlanRecordInfo *record);
    void selectRow(int row);
    void markRow(int row);
    void clearRowMark();
    int getRecordItemRowIndex(TQ_PlanRecordInfo *record) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadRecords();
    void setUpTable();
    void connectControls();
    void saveNewRecord();
    void saveChosenRecord();
    bool validRow(int row) const { return row >= 0 && row < m_records.size(); }

    Ui::TQ_LocalPlanRecordDlg *ui;
    QStandardItemModel *m_model;
    // The store's cached records themselves, in the store's order.
    QList<TQ_PlanRecordInfo *> m_records;
    QString m_editedName;
    QString m_createTime;
    QString m_inUseName;
    bool m_newMode = false;
    int m_chosenRow = -1;
};
