/*
 * Lists the recordings on a camera's SD card page by page and replays the chosen one. A list
 * request runs from firstQuery or askPage through slot_sendGetSDFileReq to sendWantedList, which
 * holds it back while the camera still owes an older answer; slot_receiveSDFileList takes the
 * answer and slot_updateTableView shows it. A replay runs through startReplay and stopReplay, and
 * its pictures arrive in slot_receiveOneVideoFrame. bindCamera has to come first, since without a
 * camera no request leaves. Camera signals carry their sender as pUser, and the slots drop what
 * does not come from the bound one.
 */
#include "TQSDCardRecordPlayer.h"

#include "CSDRecordItem.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQSDCardRecordPlayer.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kPage = sdrec::kPageSize;
// Page numbers of the stacked widget: the first shows raw YUV frames, the second finished images.
constexpr int kPageOpenGL = 0;
constexpr int kPageImage = 1;
// How often a waiting list request is looked at; the bound itself runs by
// the camera's clock.
constexpr int kListCheckMs = 250;

} // namespace

TQSDCardRecordPlayer::TQSDCardRecordPlayer(QWidget *parent) : QWidget(parent), ui(new Ui::TQSDCardRecordPlayer)
{
    ui->setupUi(this);

    ui->label_voice->hide();
    ui->horizontalSlider_voice->hide();
    ui->widget_list->setVisible(!m_listHidden);

    QTableWidget *table = ui->tableWidget_sdcard;
    m_records.clear();
    table->setRowCount(0);
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    connect(table, &QTableWidget::cellDoubleClicked, this, &TQSDCardRecordPlayer::slot_tableWidgetCellDoubleClicked);

    ui->pushButton_showlist->setStyleSheet(QString());
    ui->label_currentPage->clear();
    ui->label_firstPage->clear();
    ui->label_lastPage->clear();
    ui->label_tips_top->clear();
    // The tooltips come from code, so a language change can run the same method again.
    slot_updateUI();

    connect(ui->pushButton_play, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnPlayClicked);
    connect(ui->pushButton_snap, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnSnapClicked);
    connect(ui->pushButton_playPre, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnPlayPreClicked);
    connect(ui->pushButton_playNext, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnPlayNextClicked);
    connect(ui->pushButton_showlist, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnShowListClicked);
    connect(ui->pushButton_first, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnFirstPageClicked);
    connect(ui->pushButton_pre, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnPreClicked);
    connect(ui->pushButton_next, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnNextClicked);
    connect(ui->pushButton_last, &QPushButton::pressed, this, &TQSDCardRecordPlayer::slot_btnLastPageClicked);
    connect(ui->horizontalSlider_time, &QSlider::sliderPressed, this, &TQSDCardRecordPlayer::slot_timerSliderPressed);
    connect(ui->horizontalSlider_time, &QSlider::sliderReleased, this, &TQSDCardRecordPlayer::slot_timerSliderReleased);
    connect(this, &TQSDCardRecordPlayer::sig_updateTime, this, &TQSDCardRecordPlayer::slot_updateTime);
    // Queued, so the label is written after the emitting method has finished and shows the page
    // and total as they stand by then.
    connect(this, &TQSDCardRecordPlayer::sig_updateRecordNum, this, &TQSDCardRecordPlayer::slot_updateRecordNum,
            Qt::QueuedConnection);

    ::loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("sdrecord_player.css"),
                     true);
    ui->stackedWidget_video->setCurrentIndex(kPageOpenGL);
    slot_updateButtonStatus();

    // Setting the interval does not start the timer; sendWantedList does that when it has to wait,
    // and stops it when the wait is over.
    m_listTimer.setInterval(kListCheckMs);
    connect(&m_listTimer, &QTimer::timeout, this, &TQSDCardRecordPlayer::sendWantedList);
}

TQSDCardRecordPlayer::~TQSDCardRecordPlayer()
{
    delete ui;
}

// Rounds up, with at least one page: a total of 0 gives 1, kPage entries give 1 and kPage + 1 give
// 2.
int TQSDCardRecordPlayer::pageCount() const
{
    // Wider than int: the device's total may come close to its largest value.
    return static_cast<int>(std::max<long long>(1, (static_cast<long long>(m_total) + kPage - 1) / kPage));
}

// ---- the camera

void TQSDCardRecordPlayer::bindCamera(TQ_Camera *camera)
{
    // A replay this panel started on another camera would run on unseen.
    if (m_replayCamera && m_replayCamera != camera)
        stopReplay();
    // Also done for the same camera, as the connects below would otherwise double up and deliver a
    // signal twice. A queued call already under way still arrives after this; the pUser check in
    // its slot drops it if the camera has changed.
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
    // What this camera's device still owes stays with it; the list wanted
    // here was this camera's.
    if (m_camera != camera) {
        forgetListRequests();
        // The total belonged to the other camera's list, so showNoList must not rely on it.
        m_totalKnown = false;
    }
    m_camera = camera;
    if (!m_camera)
        return;
    connect(m_camera, &TQ_Camera::sig_receiveOneVideoFrame, this, &TQSDCardRecordPlayer::slot_receiveOneVideoFrame);
    // The answer travels as its own copy, so the session thread need not wait for us.
    connect(m_camera, &TQ_Camera::sig_sdFileListAnswer, this, &TQSDCardRecordPlayer::slot_receiveSDFileList,
            Qt::QueuedConnection);
    connect(m_camera, &TQ_Camera::sig_sdFileListsDropped, this, &TQSDCardRecordPlayer::slot_sdFileListsDropped,
            Qt::QueuedConnection);
    connect(m_camera, &TQ_Camera::sig_deviceStatusChange, this, &TQSDCardRecordPlayer::slot_deviceStatusChange);
    // Counted once connected: an answer taken later reaches the panel.
    m_answersAtBind = m_camera->sdFileListAnswers();
    // The heard count starts level with the camera's own and grows with the answers that reach
    // slot_receiveSDFileList, so a difference between them means an answer still on its way.
    m_answersHeard = m_answersAtBind;
    slot_updateUI();
}

void TQSDCardRecordPlayer::slot_getSDFiles(int nRecordType, QString sdate, TQ_Camera *camera)
{
    bindCamera(camera);
    firstQuery(nRecordType, sdate);
}

void TQSDCardRecordPlayer::slot_getSDFilesByDate(int nRecordType, QString sdate)
{
    firstQuery(nRecordType, sdate);
}

// Starts a list at its first page. m_firstQuery marks that the next fitting answer sets the total,
// which the paging buttons then rely on. Asking for the same day and kind again keeps the total
// known so far.
void TQSDCardRecordPlayer::firstQuery(int recordType, const QString &day)
{
    if (recordType != m_recordType || day != m_day)
        m_totalKnown = false;
    m_recordType = recordType;
    m_day = day;
    m_page = 0;
    // Both ends are inclusive, so 0 to kPage - 1 is one full page.
    m_begin = 0;
    m_end = kPage - 1;
    m_firstQuery = true;
    slot_sendGetSDFileReq();
}

// Registers the wish for a list and empties the old one at once. Ticket 0 means that the wish has
// not been sent. A request sent earlier is forgotten here but may still be owed by the camera, and
// sendWantedList waits for that.
void TQSDCardRecordPlayer::slot_sendGetSDFileReq()
{
    if (!m_camera)
        return;
    m_records.clear();
    ui->tableWidget_sdcard->setRowCount(0);
    m_listWanted = true;
    m_listTicket = 0;
    sendWantedList();
}

TQ_SDListQuery TQSDCardRecordPlayer::wantedQuery() const
{
    TQ_SDListQuery q;
    // The day loses its hyphens and becomes a number: 2024-01-05 gives 20240105. Text that is no
    // number gives 0.
    q.date = QString(m_day).remove(QRegularExpression(QStringLiteral("[-]"))).toInt();
    q.recordType = m_recordType;
    q.begin = m_begin;
    q.end = m_end;
    return q;
}

// Called by a new request, by the timer and after an answer that did not fit. It sends when a list
// is wanted and its request has not left yet; otherwise it stops the timer and does nothing.
void TQSDCardRecordPlayer::sendWantedList()
{
    if (!m_camera || !m_listWanted || m_listTicket != 0) {
        m_listTimer.stop();
        return;
    }
    // Its answer would come after the one the device owes, or the one on
    // its way here; that one may be this list's own, which then shows. The
    // camera may have taken an answer the panel has not heard of: the panel
    // goes by what it heard.
    if (m_camera->awaitsSDFileList(m_answersHeard)) {
        m_listTimer.start();
        return;
    }
    m_listTimer.stop();
    // A request that never left gets no answer.
    m_listTicket = m_camera->sendSDFileListRequest(wantedQuery());
    if (m_listTicket == 0) {
        // Dropping the wish keeps this request from being tried again; the user has to ask anew.
        m_listWanted = false;
        showNoList();
    }
}

void TQSDCardRecordPlayer::forgetListRequests()
{
    m_listWanted = false;
    m_listTicket = 0;
    m_listTimer.stop();
}

void TQSDCardRecordPlayer::showNoList()
{
    // After a new day, kind or camera the label would still give the page
    // of the list shown before. A total this list gave earlier holds.
    if (!m_firstQuery)
        return;
    // One full page makes pageCount() return 1, so on the first page the label reads 1/1.
    // m_firstQuery stays set, and a later answer still supplies the real total.
    if (!m_totalKnown)
        m_total = kPage;
    emit sig_updateRecordNum();
}

void TQSDCardRecordPlayer::slot_sdFileListsDropped(TQ_SDListTickets dropped, void *pUser)
{
    // A drop heard of late, after the list was asked again over the new
    // link, does not touch that request.
    if (!m_camera || pUser != m_camera || !dropped.holds(m_listTicket))
        return;
    // A dropped request is not repeated: the wish goes with it, and the label falls back as it
    // does after a failed request.
    forgetListRequests();
    showNoList();
}

void TQSDCardRecordPlayer::slot_receiveSDFileList(QByteArray reply, TQ_SDListQuery answered, bool known,
                                                  TQ_SDListAnswerInfo info, void *pUser)
{
    if (!m_camera || pUser != m_camera)
        return;
    // Answers up to m_answersAtBind were counted when the camera was bound. One of them may still
    // be queued, and adding it again would put the count ahead of the camera's.
    if (info.number > m_answersAtBind)
        ++m_answersHeard;
    if (!m_listWanted)
        return;
    // An answer to another day, kind or page, or one that may be: while the
    // wanted list's own request is owed its answer is awaited; else the list
    // is asked (again) once the device expects to answer nothing older.
    if (!known || answered != wantedQuery()) {
        // A settled ticket has no answer left to wait for. With the ticket at 0 sendWantedList may
        // send again; with it still set that call just stops the timer and the wait goes on.
        if (info.settled.holds(m_listTicket))
            m_listTicket = 0;
        sendWantedList();
        return;
    }
    // Cleared before decoding, so a reply that cannot be read ends the request and is not asked
    // for again. A fitting answer counts even with ticket 0, since an earlier request for the same
    // range serves as well.
    m_listWanted = false;
    m_listTicket = 0;
    m_listTimer.stop();
    TQ_SDFileListHead head{};
    std::vector<REC_FILE_INFO> entries;
    // A message too short for a list, or a range no page holds, answers its
    // request with nothing.
    if (!sdrec::decodeList(reinterpret_cast<const std::uint8_t *>(reply.constData()),
                           static_cast<std::size_t>(reply.size()), &head, &entries) ||
        !sdrec::rangeIsSound(head)) {
        showNoList();
        return;
    }
    // A device may count from 1 or hold the range to what it has: the range
    // it answered is the one shown.
    m_begin = head.nBegin;
    m_end = head.nEnd;
    bool relabel = false;
    // The total is taken from the answer to a first query; later pages keep it, so the page count
    // stays steady while the user leafs through.
    if (m_firstQuery) {
        m_total = head.nTotal;
        m_totalKnown = true;
        m_firstQuery = false;
        relabel = true;
    }
    // An answered range that starts on another page moves the page number there. An empty range,
    // with its end before its begin, says nothing about the page and leaves it alone.
    if (m_end >= m_begin && m_begin / kPage != m_page) {
        m_page = m_begin / kPage;
        relabel = true;
    }
    if (relabel)
        emit sig_updateRecordNum();
    m_records.insert(m_records.end(), entries.begin(), entries.end());
    // The records are ready now, the table half a second later. slot_updateTableView reads
    // m_records when it runs, so it shows the list as it is then.
    QTimer::singleShot(500, this, &TQSDCardRecordPlayer::slot_updateTableView);
}

void TQSDCardRecordPlayer::slot_deviceStatusChange(QString, int nActionType, int, void *pUser)
{
    // The device finished the file. The camera's replay lane keeps running
    // after the end, so the panel stops it: the button then shows Play.
    if (!m_camera || pUser != m_camera || nActionType != TQ_Camera::KindSDReplayEnd)
        return;
    // The replay that ended must be one started here; otherwise the flag and the button are
    // brought up to date without a stop.
    if (m_replayCamera == m_camera)
        stopReplay();
    m_replayRunning = false;
    slot_updateButtonStatus();
}

// ---- the list

QString TQSDCardRecordPlayer::fileNameOf(const REC_FILE_INFO &record)
{
    // The name is a field of fixed size, so that size goes along as the limit for the read.
    const std::string name = sdrec::fieldText(record.szFileName, sizeof(record.szFileName));
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

void TQSDCardRecordPlayer::slot_updateTableView()
{
    QTableWidget *table = ui->tableWidget_sdcard;
    // Going to 0 rows first makes the table delete the old items and cell widgets. It takes
    // ownership of the new ones set below.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(m_records.size()));
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
        const REC_FILE_INFO &r = m_records[static_cast<std::size_t>(i)];
        auto *item = new QTableWidgetItem;
        item->setToolTip(tr("File: %1\nBegin: %2\nEnd: %3")
                             .arg(fileNameOf(r),
                                  QString::fromUtf8(sdrec::fieldText(r.szBeginTime, sizeof(r.szBeginTime)).c_str()),
                                  QString::fromUtf8(sdrec::fieldText(r.szEndTime, sizeof(r.szEndTime)).c_str())));
        table->setItem(i, 0, item);
        table->setCellWidget(i, 0, new CSDRecordItem(&r, i, 0));
    }
}

void TQSDCardRecordPlayer::slot_updateRecordNum()
{
    // m_page counts from 0, the label from 1.
    ui->label_currentPage->setText(QStringLiteral("%1/%2").arg(m_page + 1).arg(pageCount()));
    ui->label_firstPage->clear();
    ui->label_lastPage->clear();
}

// Shows the new page number without waiting for the device; slot_receiveSDFileList corrects it if
// the answer starts elsewhere. The caller has to keep page between 0 and pageCount() - 1.
void TQSDCardRecordPlayer::askPage(int page)
{
    m_page = page;
    m_begin = page * kPage;
    // Wider than int: the last page of a total near the largest int ends past it.
    const long long last = static_cast<long long>(m_begin) + kPage - 1;
    // The last page ends with the last entry: with kPage + 3 entries, page 1 runs from kPage to
    // kPage + 2. Without a total a full page is asked for.
    m_end = static_cast<int>(m_total > 0 ? std::min<long long>(last, m_total - 1LL) : last);
    emit sig_updateRecordNum();
    slot_sendGetSDFileReq();
}

void TQSDCardRecordPlayer::slot_btnFirstPageClicked()
{
    askPage(0);
}

void TQSDCardRecordPlayer::slot_btnPreClicked()
{
    if (m_page <= 0) {
        m_page = 0;
        TQ_AppManager::getInstance()->showTips(tr("Current is the first page!"));
        return;
    }
    askPage(m_page - 1);
}

void TQSDCardRecordPlayer::slot_btnNextClicked()
{
    if (m_page >= pageCount() - 1) {
        // Pulls a page number past the end back to the last page; no request is sent.
        m_page = pageCount() - 1;
        TQ_AppManager::getInstance()->showTips(tr("Current is the last page!"));
        return;
    }
    askPage(m_page + 1);
}

void TQSDCardRecordPlayer::slot_btnLastPageClicked()
{
    askPage(pageCount() - 1);
}

// ---- the replay

QString TQSDCardRecordPlayer::playingText(const REC_FILE_INFO &record) const
{
    return tr("Playing") + QStringLiteral(":%1").arg(fileNameOf(record));
}

// Asks the camera to replay the file from startSecond. The running flag is set ahead of the
// camera's own status, which the delayed slot_updateButtonStatus reads a second later.
// m_replayCamera remembers who plays, so that bindCamera can stop the replay before it moves to
// another camera.
void TQSDCardRecordPlayer::startReplay(const QString &fileName, int startSecond)
{
    m_fileName = fileName;
    m_replayRunning = true;
    if (m_camera && !fileName.isEmpty()) {
        m_camera->startSDRecordPlay(fileName, startSecond);
        m_replayCamera = m_camera;
    }
    QTimer::singleShot(1000, this, &TQSDCardRecordPlayer::slot_updateButtonStatus);
    slot_updateUI();
    // Lets the first frame of this replay pick the page of the stack again.
    m_firstFrameShown = false;
}

void TQSDCardRecordPlayer::stopReplay()
{
    // Without a replay of its own the panel still tells the bound camera to stop, which covers one
    // it did not start.
    TQ_Camera *camera = m_replayCamera ? m_replayCamera : m_camera;
    if (!camera)
        return;
    // m_fileName must still name the running file here, so callers stop first and choose the next
    // file afterwards.
    camera->stopSDRecordPlay(m_fileName);
    camera->stopSDPlay();
    m_replayCamera = nullptr;
    m_replayRunning = false;
    QTimer::singleShot(1000, this, &TQSDCardRecordPlayer::slot_updateButtonStatus);
    m_firstFrameShown = false;
}

void TQSDCardRecordPlayer::slot_tableWidgetCellDoubleClicked(int row, int)
{
    // After an answer the table lags behind m_records by half a second, so the row is checked
    // against the records.
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return;
    if (m_camera)
        m_camera->stopSDRecordPlay(m_fileName);
    const REC_FILE_INFO &r = m_records[static_cast<std::size_t>(row)];
    m_currentRow = row;
    m_position = 0;
    slot_updateTimestamp(0, r.nTimeLength);
    ui->label_tips_top->setText(playingText(r));
    m_fileName = fileNameOf(r);
    if (!m_fileName.isEmpty())
        startReplay(m_fileName, 0);
    m_replayRunning = true;
}

void TQSDCardRecordPlayer::slot_btnPlayClicked()
{
    // The camera's status decides between stop and play, as the flag may be out of date.
    if (m_camera)
        m_replayRunning = m_camera->getStatus(TQ_Camera::KindSDVideo) != 0;
    // Resuming uses m_position, the second last reported by a frame or chosen with the slider.
    if (m_replayRunning)
        stopReplay();
    else if (!m_fileName.isEmpty())
        startReplay(m_fileName, m_position);
    slot_updateButtonStatus();
    // The status read just now may still be the old one, so the button is refreshed once more
    // later.
    QTimer::singleShot(1500, this, &TQSDCardRecordPlayer::slot_updateButtonStatus);
    update();
}

// Plays a row from its start and selects it in the table. It does not stop a running replay;
// stepRecord does that before the call, while m_fileName still names the old file.
void TQSDCardRecordPlayer::playRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return;
    ui->tableWidget_sdcard->selectRow(row);
    m_currentRow = row;
    const REC_FILE_INFO &r = m_records[static_cast<std::size_t>(row)];
    m_position = 0;
    m_fileName = fileNameOf(r);
    slot_updateTimestamp(0, r.nTimeLength);
    ui->label_tips_top->setText(playingText(r));
    if (!m_fileName.isEmpty())
        startReplay(m_fileName, 0);
}

void TQSDCardRecordPlayer::slot_btnPlayPreClicked()
{
    stepRecord(-1);
}

void TQSDCardRecordPlayer::slot_btnPlayNextClicked()
{
    stepRecord(1);
}

// Stops the replay before looking at the limits, so it ends too when there is no row to step to.
void TQSDCardRecordPlayer::stepRecord(int step)
{
    stopReplay();
    if (m_camera)
        m_camera->stopSDRecordPlay(m_fileName);
    if (!m_camera || m_records.empty())
        return;
    // Bounds the step in both directions: with m_currentRow at 9 and a new list of four rows, a
    // step back gives min(8, 3) = 3, while a step forward ends in the tip.
    const int last = static_cast<int>(m_records.size()) - 1;
    if (step < 0 && m_currentRow <= 0) {
        TQ_AppManager::getInstance()->showTips(tr("Current file is the first video!"));
        return;
    }
    if (step > 0 && m_currentRow >= last) {
        TQ_AppManager::getInstance()->showTips(tr("Current file is the last video!"));
        return;
    }
    // The row survives a new list, which may be shorter: every row of it
    // lies above a row past its end.
    playRow(std::min(m_currentRow + step, last));
    slot_updateButtonStatus();
    QTimer::singleShot(1000, this, &TQSDCardRecordPlayer::slot_updateButtonStatus);
    update();
}

void TQSDCardRecordPlayer::slot_timerSliderPressed()
{
    // While the handle is held, time updates leave it alone. The replay stops here and starts
    // again from the chosen second on release.
    m_sliderHeld = true;
    stopReplay();
}

void TQSDCardRecordPlayer::slot_timerSliderReleased()
{
    m_sliderHeld = false;
    // The slider's range comes from nTimeLength and its value is used as the start second without
    // conversion.
    m_position = ui->horizontalSlider_time->value();
    if (!m_fileName.isEmpty())
        startReplay(m_fileName, m_position);
}

void TQSDCardRecordPlayer::slot_updateButtonStatus()
{
    // With a camera bound, its status overrides whatever the callers have put in the flag; without
    // one the flag stands.
    if (m_camera)
        m_replayRunning = m_camera->getStatus(TQ_Camera::KindSDVideo) != 0;
    setSkinBorderImage(ui->pushButton_play,
                       m_replayRunning ? QStringLiteral("sd_stop.png") : QStringLiteral("sd_start.png"));
    ui->pushButton_play->setToolTip(m_replayRunning ? tr("Stop") : tr("Play"));
}

void TQSDCardRecordPlayer::slot_updateTimestamp(int curPos, int total)
{
    // The range goes first, because setValue cuts a value to the range in force. Both labels
    // change even while the handle is held.
    ui->horizontalSlider_time->setRange(0, total);
    if (!m_sliderHeld)
        ui->horizontalSlider_time->setValue(curPos);
    ui->label_playingTime->setText(formatSecondsHMS(curPos));
    ui->label_totalTime->setText(formatSecondsHMS(total));
}

void TQSDCardRecordPlayer::slot_updateTime(int seconds)
{
    if (!m_sliderHeld)
        ui->horizontalSlider_time->setValue(seconds);
    // Kept for slot_btnPlayClicked, which resumes from here.
    m_position = seconds;
    ui->label_playingTime->setText(formatSecondsHMS(seconds));
}

// ---- pictures

void TQSDCardRecordPlayer::showPage(int index)
{
    // Latches after the first frame, so the stack does not switch during a replay; startReplay and
    // stopReplay release it.
    if (m_firstFrameShown)
        return;
    ui->stackedWidget_video->setCurrentIndex(index);
    m_firstFrameShown = true;
}

void TQSDCardRecordPlayer::slot_receiveOneVideoFrame(QString, int dataType, QByteArray frame, int nDataLength,
                                                     int nWidth, int nHeight, int nTimeStamp, int, int, int,
                                                     void *pUser)
{
    if (!m_camera || pUser != m_camera)
        return;
    // Frames may still arrive after a stop, so the status is read for each one and late frames are
    // dropped before they move the slider.
    m_replayRunning = m_camera->getStatus(TQ_Camera::KindSDVideo) != 0;
    if (!m_replayRunning)
        return;
    // The timestamp is cut down to whole seconds: 65300 gives 65.
    const int seconds = nTimeStamp / 1000;
    const bool rgb = TQ_AppManager::getInstance()->isAllowRGB();
    // Used for JPEG data: the announced length is limited to what the array holds.
    const int length = std::min(nDataLength, frame.size());
    switch (dataType) {
    // I420 takes one and a half bytes per pixel, so 640 by 480 needs 460800 bytes, and a shorter
    // frame is dropped. This branch and the next exclude each other through isAllowRGB, while JPEG
    // is shown in both modes.
    case TQ_FrameKind::ReplayI420: {
        if (rgb || nWidth <= 0 || nHeight <= 0 || frame.size() < nWidth * nHeight * 3 / 2)
            return;
        emit sig_updateTime(seconds);
        QMutexLocker lock(&m_frameMutex);
        ui->widget_opengl->OnReadDataYUV(frame, nWidth, nHeight);
        showPage(kPageOpenGL);
        break;
    }
    case TQ_FrameKind::ReplayRGB24: {
        // At three bytes per pixel, 640 by 480 needs 921600 bytes.
        if (!rgb || nWidth <= 0 || nHeight <= 0 || frame.size() < nWidth * nHeight * 3)
            return;
        QMutexLocker lock(&m_frameMutex);
        emit sig_updateTime(seconds);
        // This QImage constructor wraps the given memory without owning it, so copy() gives the
        // picture its own pixels before the array goes away. The row length is passed because
        // QImage would otherwise expect rows padded to four bytes.
        QImage image = QImage(reinterpret_cast<const uchar *>(frame.constData()), nWidth, nHeight, nWidth * 3,
                              QImage::Format_RGB888)
                           .copy();
        ui->widget_image->slot_showImage(image);
        showPage(kPageImage);
        break;
    }
    case TQ_FrameKind::ReplayJpeg: {
        QMutexLocker lock(&m_frameMutex);
        emit sig_updateTime(seconds);
        // JPEG data carries its own dimensions, so nWidth and nHeight are not needed here.
        QImage image = QImage::fromData(reinterpret_cast<const uchar *>(frame.constData()), length, "JPG");
        ui->widget_image->slot_showImage(image);
        showPage(kPageImage);
        break;
    }
    default:
        break;
    }
}

void TQSDCardRecordPlayer::slot_btnSnapClicked()
{
    bool saved = false;
    if (m_camera) {
        // The picture is taken from the page now showing. No camera, an empty path and a failed
        // save end in the same failure tip.
        const QString path = m_camera->getSnapPictureFileName();
        if (!path.isEmpty())
            saved = ui->stackedWidget_video->currentIndex() == kPageImage ? ui->widget_image->saveImage(path)
                                                                          : ui->widget_opengl->SaveOneImage(path);
    }
    TQ_AppManager::getInstance()->showTips(saved ? tr("Save snap photos successfully!")
                                                 : tr("Save snap photos failed!"));
}

// ---- the panel

void TQSDCardRecordPlayer::slot_btnShowListClicked()
{
    // isVisible() would not do in place of the flag, as it is also false while the whole panel is
    // hidden.
    m_listHidden = !m_listHidden;
    ui->widget_list->setVisible(!m_listHidden);
    setSkinBorderImage(ui->pushButton_showlist,
                       m_listHidden ? QStringLiteral("sd_list_left.png") : QStringLiteral("sd_list.png"));
}

// Sets the tooltips in the current language. The text of the play button depends on the running
// flag, so startReplay calls this too.
void TQSDCardRecordPlayer::slot_updateUI()
{
    ui->pushButton_first->setToolTip(tr("First page"));
    ui->pushButton_last->setToolTip(tr("Last page"));
    ui->pushButton_next->setToolTip(tr("Next page"));
    ui->pushButton_pre->setToolTip(tr("Previous page"));
    ui->pushButton_playNext->setToolTip(tr("Play next video"));
    ui->pushButton_playPre->setToolTip(tr("Play previous video"));
    ui->pushButton_snap->setToolTip(tr("Snap one picture"));
    ui->pushButton_play->setToolTip(m_replayRunning ? tr("Stop") : tr("Play"));
}

void TQSDCardRecordPlayer::hideEvent(QHideEvent *event)
{
    // A panel out of sight must not keep a replay going. m_position survives the stop, so Play can
    // resume at the same second.
    stopReplay();
    QWidget::hideEvent(event);
}

void TQSDCardRecordPlayer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slot_updateUI();
    QWidget::changeEvent(event);
}
