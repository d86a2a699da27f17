// The SD-card panel of the playback page: one camera's card recordings of a
// day and record type, 20 to a page, and the device's replay of one of them
// shown on the OpenGL or the picture surface.
#pragma once

#include "device/TQ_SDListLedger.h"
#include "session/sd_records.h"

#include <QMutex>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace Ui {
class TQSDCardRecordPlayer;
}
class TQ_Camera;

class TQSDCardRecordPlayer : public QWidget {
    Q_OBJECT
public:
    // How long a list request waits for its answer, by the camera's clock,
    // before a list asked meanwhile goes.
    static constexpr int kListAnswerMs = static_cast<int>(TQ_SDListLedger::kAnswerMs);

    explicit TQSDCardRecordPlayer(QWidget *parent = nullptr);
    ~TQSDCardRecordPlayer() override;

    TQ_Camera *camera() const { return m_camera; }
    const std::vector<REC_FILE_INFO> &records() const { return m_records; }
    int page() const { return m_page; }
    int pageCount() const;
    int total() const { return m_total; }
    int recordType() const { return m_recordType; }
    QString day() const { return m_day; }
    QString currentFileName() const { return m_fileName; }
    int currentRow() const { return m_currentRow; }
    int position() const { return m_position; }
    bool isReplayRunning() const { return m_replayRunning; }
    bool isListHidden() const { return m_listHidden; }
    Ui::TQSDCardRecordPlayer *form() const { return ui; }

signals:
    void sig_updateTime(int seconds);
    void sig_updateRecordNum();

public slots:
    void slot_getSDFiles(int nRecordType, QString sdate, TQ_Camera *camera);
    void slot_getSDFilesByDate(int nRecordType, QString sdate);
    void slot_sendGetSDFileReq();
    // A list answer and the request the camera tied it to.
    void slot_receiveSDFileList(QByteArray reply, TQ_SDListQuery answered, bool known, TQ_SDListAnswerInfo info,
                                void *pUser);
    // The link dropped while these list requests were owed.
    void slot_sdFileListsDropped(TQ_SDListTickets dropped, void *pUser);
    void slot_deviceStatusChange(QString sDID, int nActionType, int nStatus, void *pUser);
    void slot_receiveOneVideoFrame(QString sDID, int dataType, QByteArray frame, int nDataLength, int nWidth,
                                   int nHeight, int nTimeStamp, int nNumConnect, int nNumLive, int nFPS, void *pUser);
    void slot_updateTableView();
    void slot_updateRecordNum();
    void slot_updateUI();
    void slot_updateButtonStatus();
    void slot_updateTimestamp(int curPos, int total);
    void slot_updateTime(int seconds);
    void slot_tableWidgetCellDoubleClicked(int row, int column);
    void slot_btnPlayClicked();
    void slot_btnSnapClicked();
    void slot_btnPlayPreClicked();
    void slot_btnPlayNextClicked();
    void slot_btnShowListClicked();
    void slot_btnFirstPageClicked();
    void slot_btnPreClicked();
    void slot_btnNextClicked();
    void slot_btnLastPageClicked();
    void slot_timerSliderPressed();
    void slot_timerSliderReleased();

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void bindCamera(TQ_Camera *camera);
    void firstQuery(int recordType, const QString &day);
    void askPage(int page);
    // The list the panel wants goes unless the camera still expects the
    // answer to an earlier request, or one it took has not reached the
    // panel yet: then once that one is here or has waited past the bound.
    void sendWantedList();
    TQ_SDListQuery wantedQuery() const;
    void forgetListRequests();
    // The list asked shows nothing: the label says so.
    void showNoList();
    void startReplay(const QString &fileName, int startSecond);
    void stopReplay();
    void playRow(int row);
    // The record above (-1) or below (+1) the current one.
    void stepRecord(int step);
    QString playingText(const REC_FILE_INFO &record) const;
    static QString fileNameOf(const REC_FILE_INFO &record);
    void showPage(int index);

    Ui::TQSDCardRecordPlayer *ui;
    TQ_Camera *m_camera = nullptr;
    // The camera a replay this panel started runs on, until it is stopped.
    TQ_Camera *m_replayCamera = nullptr;
    int m_recordType = 0;
    QString m_day;
    std::vector<REC_FILE_INFO> m_records;
    int m_begin = 0;
    int m_end = 0;
    // A list is wanted until an answer tied to its request shows. The camera
    // keeps what its device still owes, also while another camera is shown;
    // m_listTicket is the wanted list's request while no answer or dropped
    // link the panel heard of settled it (0: none).
    bool m_listWanted = false;
    std::uint64_t m_listTicket = 0;
    // The camera's list answers taken before it was bound here, and those
    // the panel heard of since (counted on from the first): the panel waits
    // for an answer still on its way, as for a request still owed.
    std::uint64_t m_answersAtBind = 0;
    std::uint64_t m_answersHeard = 0;
    QTimer m_listTimer;
    int m_page = 0;
    int m_total = sdrec::kPageSize;
    // Whether m_total came from the list now asked (camera, day, kind).
    bool m_totalKnown = false;
    bool m_firstQuery = false;
    int m_currentRow = 0;
    QString m_fileName;
    int m_position = 0;
    // While the user holds the slider, times still in flight must not move it.
    bool m_sliderHeld = false;
    bool m_replayRunning = false;
    bool m_listHidden = true;
    bool m_firstFrameShown = false;
    QMutex m_frameMutex;
};
