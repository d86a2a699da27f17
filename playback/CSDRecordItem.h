// One row of the SD-card record table: the record's file name and its size.
// It keeps its own copy of the record.
#pragma once

#include "session/sd_records.h"

#include <QWidget>

namespace Ui {
class CSDRecordItem;
}

class CSDRecordItem : public QWidget {
    Q_OBJECT
public:
    CSDRecordItem(const REC_FILE_INFO *record, int index, int spare, QWidget *parent = nullptr);
    ~CSDRecordItem() override;

    const REC_FILE_INFO &record() const { return m_record; }
    bool isChecked() const { return m_checked; }
    Ui::CSDRecordItem *form() const { return ui; }

    // "%0.2f MB" of the kilobytes.
    static QString sizeText(int kilobytes);

signals:
    void sig_mouseLClicked(REC_FILE_INFO *record, void *pUser);
    void sig_mouseLDoubleClicked(REC_FILE_INFO *record, void *pUser);
    void sig_mouseRClicked(REC_FILE_INFO *record, void *pUser);
    void sig_mouseRDoubleClicked(REC_FILE_INFO *record, void *pUser);

public slots:
    void slot_checkBoxChecked(bool bchecked) { m_checked = bchecked; }
    void slot_btnDownClicked() {}

private:
    Ui::CSDRecordItem *ui;
    REC_FILE_INFO m_record;
    int m_index; // stored, never read
    int m_spare; // stored, never read
    bool m_checked = false;
};
