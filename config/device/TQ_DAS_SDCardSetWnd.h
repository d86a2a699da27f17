// The memory-card page: whether a card is in the camera and its capacity,
// formatting it, and the camera's card recording plan (switch, file length,
// stream). The weekly schedule rides along in a grid the page keeps hidden.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"
#include "device/messages/TQ_FieldCodec.h"

#include <QStringList>
#include <QWidget>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_SDCardSetWnd;
}

class TQ_DAS_SDCardSetWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_SDCardSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_SDCardSetWnd() override;

    const TQ_SDCardInfo &record() const { return m_record; }
    int streamIndex() const { return m_streamIndex; }

signals:
    void sig_updateUI();
    void sig_setFinished(int result);

public slots:
    QString getRecordChannelDescribe(int index);
    void retranslateTheUI();
    void updateTheUI();
    void slot_showTip(QString text);
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void slot_btnRefreshClicked();
    void slot_btnFormatSDcardClicked();
    void slot_btnSaveClicked();
    void slot_checkBoxClicked(bool checked);
    void slot_btnSelectAll();
    void slot_btnUnSelectAll();
    void slot_comboxVideoCodecIndexChanged(int index);
    void slot_setFinished(int result);
    void getRecordData();
    void setRecordData();
    void slot_relayUpdateUI();
    void slot_reloadDataFromCamera();
    void slot_copyDataToCamera();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_DAS_SDCardSetWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    TQ_SDCardInfo m_record;
    tq_record::WeekMasks m_schedule{};
    int m_planFlag = 0;
    QStringList m_streamItems;
    // Follows the record and the user's choice only, so a channel no item
    // shows goes back as received.
    int m_streamIndex = 0;
};
