// The playback page's lists and the SD-card panel against emulated cameras:
// local recordings and snapshots the client made, the player opened from the
// list, and the card's records paged, replayed, sought, stopped, snapped and
// stopped again when the panel hides or another camera is bound; with
// screenshots in English and Chinese.
#include "../device/EmulatedCamera.h"
#include "AppTips.h"
#include "KeepGlDriver.h"
#include "ModalAnswer.h"
#include "PlaybackTestSupport.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/messages/TQ_CameraMessages.h"
#include "live/video/TQ_OpenglWidget.h"
#include "playback/CPictureViewer.h"
#include "playback/KMP4Player.h"
#include "playback/TQLocalRecordListWgt.h"
#include "playback/TQSDCardRecordPlayer.h"
#include "playback/TQ_MP4PlayDlg.h"
#include "playback/TQ_MP4PlayerWnd.h"
#include "playback/TQ_PlayBackWnd.h"
#include "playback/TQ_ShowBigImageDlg.h"
#include "store/TQ_DBManager.h"
#include "ui/framework/KTipsDialog.h"
#include "ui_TQSDCardRecordPlayer.h"
#include "ui_TQ_MP4PlayDlg.h"
#include "ui_TQ_MP4PlayerWnd.h"
#include "ui_TQ_PlayBackWnd.h"
#include "ui_TQ_ShowBigImageDlg.h"

#include <QMutex>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <functional>

using testsupport::waitUntil;

namespace {

using testsupport::lastTip;

double ffprobeDuration(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

QStringList rowTexts(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, 0)->text();
    return out;
}

std::int32_t i32(const std::vector<std::uint8_t> &r, std::size_t at)
{
    return at + 4 <= r.size() ? sdrec::readI32(r.data() + at) : -1;
}

// The list requests a device received, as "begin-end" of the given type.
QStringList listRequests(const emulator::EmulatedDevice &device, int recordType)
{
    QStringList out;
    for (const emulator::ReceivedCommand &c : device.commands())
        if (c.type == TQ_Msg::ListSDFiles && i32(c.record, 4) == recordType)
            out << QStringLiteral("%1-%2").arg(i32(c.record, 8)).arg(i32(c.record, 12));
    return out;
}

// The replay starts a device received, as "second name".
QStringList replayStarts(const emulator::EmulatedDevice &device)
{
    QStringList out;
    for (const emulator::ReceivedCommand &c : device.commands())
        if (c.type == TQ_Msg::StartSDReplay && c.record.size() >= static_cast<std::size_t>(TQ_SDPlaybackInfo::kSize))
            out << QStringLiteral("%1 %2")
                       .arg(i32(c.record, 4))
                       .arg(QString::fromUtf8(sdrec::fieldText(reinterpret_cast<const char *>(c.record.data()) +
                                                                   TQ_SDPlaybackInfo::kNameOffset,
                                                               TQ_SDPlaybackInfo::kNameSize)
                                                  .c_str()));
    return out;
}

// A list reply (425) made here, its records named "/sd/TAG_INDEX.mp4".
QByteArray listReply(int total, int begin, int end, const char *tag, int entries = -1)
{
    TQ_SDFileListHead head{};
    head.nTotal = total;
    head.nBegin = begin;
    head.nEnd = end;
    std::vector<REC_FILE_INFO> records;
    const int n = entries >= 0 ? entries : std::max(0, end - begin + 1);
    for (int i = 0; i < n; ++i) {
        REC_FILE_INFO r{};
        r.nTimeLength = 600;
        sdrec::setFieldText(r.szFileName, sizeof(r.szFileName),
                            "/sd/" + std::string(tag) + "_" + std::to_string(begin + i));
        records.push_back(r);
    }
    const std::vector<std::uint8_t> bytes = sdrec::encodeList(head, records);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

// A reply handed to the camera as its device's replies come, and what the
// panel makes of it.
bool deliverReply(TQSDCardRecordPlayer &panel, TQ_Camera *camera, const QByteArray &reply)
{
    camera->routeMessage(TQ_Camera::Route::P2P, TQ_Msg::SDFileList, reply.constData(), reply.size());
    return testsupport::waitForQueued(&panel);
}

// How the SD-card panel is driven.
enum Clicks { PanelCalls, WindowCalls, NewPanel };

QString nameOf(const REC_FILE_INFO &r)
{
    return QString::fromUtf8(sdrec::fieldText(r.szFileName, sizeof(r.szFileName)).c_str());
}

// List replies a camera received, counted as they arrive. Made after the
// panel was bound, so the panel's queued copy of a reply is on its way
// before the reply is counted.
class ListReplies {
public:
    explicit ListReplies(TQ_Camera *camera)
    {
        m_connection = QObject::connect(
            camera, &TQ_Camera::sig_recevieMsgCallBack, camera,
            [this](QString, int type, QByteArray, void *) { m_count += type == TQ_Msg::SDFileList; },
            Qt::DirectConnection);
    }
    ~ListReplies() { QObject::disconnect(m_connection); }
    int count() const { return m_count.load(); }
    // Waits for the n-th reply and lets the panel's queued copy of it in.
    bool waitFor(int n)
    {
        if (!testsupport::waitUntil([&] { return count() >= n; }))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

private:
    QMetaObject::Connection m_connection;
    std::atomic<int> m_count{0};
};

// Waits until the device has dealt with every command the camera sent
// before: it takes a session's commands in order, so the answer to one sent
// now comes after them.
bool deviceCaughtUp(TQ_Camera *camera)
{
    auto answered = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection c = QObject::connect(
        camera, &TQ_Camera::sig_recevieMsgCallBack, camera,
        [answered](QString, int type, QByteArray, void *) {
            if (type == TQ_Msg::CameraParams)
                *answered = true;
        },
        Qt::DirectConnection);
    const bool ok =
        camera->sendCommand(TQ_Msg::GetCameraParams, nullptr, 0) == 0 && waitUntil([&] { return answered->load(); });
    QObject::disconnect(c);
    return ok;
}

// Makes queued calls reach an object late, as a busy GUI thread takes them:
// each waits for `meanwhile`, which runs with the event loop turning, and
// only then goes on. A call queued while one waits passes at once. Only the
// first `count` calls wait (0: every one).
class LateCalls : public QObject {
public:
    LateCalls(QObject *target, std::function<void()> meanwhile, int count = 0)
        : m_target(target), m_meanwhile(std::move(meanwhile)), m_count(count)
    {
        m_target->installEventFilter(this);
    }
    ~LateCalls() override { m_target->removeEventFilter(this); }
    int held() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_target || event->type() != QEvent::MetaCall || m_waiting || (m_count && m_held >= m_count))
            return false;
        m_waiting = true;
        ++m_held;
        m_meanwhile();
        m_waiting = false;
        return false;
    }

private:
    QObject *m_target;
    std::function<void()> m_meanwhile;
    int m_count;
    int m_held = 0;
    bool m_waiting = false;
};

int countOf(const emulator::EmulatedDevice &device, int type)
{
    int n = 0;
    for (const emulator::ReceivedCommand &c : device.commands())
        n += c.type == type;
    return n;
}

// Frame stamps of one kind the camera handed out.
struct FrameLog {
    QMutex mutex;
    QList<QPair<int, int>> frames; // kind, stamp
    void attach(TQ_Camera *camera)
    {
        QObject::connect(
            camera, &TQ_Camera::sig_receiveOneVideoFrame, camera,
            [this](QString, int kind, QByteArray data, int, int w, int h, int stamp, int, int, int, void *) {
                QMutexLocker l(&mutex);
                frames.append({kind, stamp});
                if (kind == TQ_FrameKind::LiveI420) {
                    picture = data;
                    width = w;
                    height = h;
                }
            },
            Qt::DirectConnection);
    }
    QByteArray picture; // the last live I420 picture
    int width = 0;
    int height = 0;
    void clear()
    {
        QMutexLocker l(&mutex);
        frames.clear();
        picture.clear();
    }
    QByteArray lastPicture(int *w = nullptr, int *h = nullptr)
    {
        QMutexLocker l(&mutex);
        if (w && h) {
            *w = width;
            *h = height;
        }
        return picture;
    }
    int count(int kind, int minStamp = 0)
    {
        QMutexLocker l(&mutex);
        int n = 0;
        for (const auto &f : frames)
            n += f.first == kind && f.second >= minStamp;
        return n;
    }
    int minStamp(int kind)
    {
        QMutexLocker l(&mutex);
        int m = INT32_MAX;
        for (const auto &f : frames)
            if (f.first == kind)
                m = std::min(m, f.second);
        return m;
    }
};

} // namespace

class TestPlaybackPage : public QObject {
    Q_OBJECT

    EmulatedCamera m_cam;
    QString m_day;
    QString m_yesterday;
    QString m_folder;
    QStringList m_recordings; // newest first
    FrameLog m_frames;

    TQ_Camera *camera() { return m_cam.camera.get(); }

    QString recordSeconds(int ms)
    {
        if (camera()->startRecord(3) != 1)
            return QString();
        testsupport::runFor(ms); // the recording's length
        // A file begins at a key frame, which a slow run may still be waiting for.
        QString path;
        if (!waitUntil([&] {
                path = camera()->getRecordFilePath();
                return QFileInfo(path).size() > 1000;
            }))
            return QString();
        camera()->stopRecord();
        return path;
    }

    // The panel bound to the camera with its list of plan records shown.
    void bindPanel(TQSDCardRecordPlayer &panel, TQ_Camera *cam, int type = 1)
    {
        panel.slot_getSDFiles(type, m_day, cam);
        QVERIFY(waitUntil([&] { return panel.form()->tableWidget_sdcard->rowCount() > 0; }));
    }

    int date() const { return QString(m_day).remove(QLatin1Char('-')).toInt(); }

    // The device takes the list request `ask` sends and never answers it.
    void askUnanswered(emulator::EmulatedDevice &device, TQ_Camera *cam, const std::function<void()> &ask)
    {
        const std::size_t before = device.commands().size();
        device.refuseReplies(TQ_Msg::ListSDFiles);
        ask();
        QVERIFY(waitUntil([&] {
            const std::vector<emulator::ReceivedCommand> commands = device.commands();
            return commands.size() > before && commands.back().type == TQ_Msg::ListSDFiles;
        }));
        QVERIFY(deviceCaughtUp(cam));
        device.refuseReplies(0);
    }

    // The panel, shown and bound to `other` (started here), waits for its
    // alarm list, which the device took and never answers.
    void waitForAnUnansweredList(EmulatedCamera &other, TQSDCardRecordPlayer &panel)
    {
        QVERIFY(other.start(EmulatedCamera::config(2, 1, 15)));
        QVERIFY(showPanel(panel));
        bindPanel(panel, other.camera.get());
        askUnanswered(*other.device, other.camera.get(), [&] { panel.slot_getSDFilesByDate(2, m_day); });
    }

    // The panel shows `count` records of the card, the first of them `first`.
    static bool showsList(TQSDCardRecordPlayer &panel, int count, const std::string &first)
    {
        return waitUntil([&] {
            return static_cast<int>(panel.records().size()) == count &&
                   panel.form()->tableWidget_sdcard->rowCount() == count &&
                   nameOf(panel.records().front()) == QString::fromUtf8(first.c_str());
        });
    }

    static bool showPanel(TQSDCardRecordPlayer &panel)
    {
        panel.resize(990, 607);
        panel.show();
        return QTest::qWaitForWindowExposed(&panel);
    }

    void replayRow(TQSDCardRecordPlayer &panel, int row)
    {
        panel.slot_tableWidgetCellDoubleClicked(row, 0);
        QVERIFY(waitUntil([&] { return panel.camera()->getStatus(TQ_Camera::KindSDVideo) == 1; }));
        QVERIFY(waitUntil([&] { return m_frames.count(TQ_FrameKind::ReplayI420) > 0; }));
    }

private slots:
    void initTestCase()
    {
        // Keep Mesa's software driver loaded to the end for the leak checker.
        keepGlDriverMapped();
        TQ_AppManager *app = TQ_AppManager::getInstance();
        app->setAllowRGB(0);
        TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"),
                                                             QDir::homePath() + QStringLiteral("/records"));
        QVERIFY(m_cam.start(EmulatedCamera::config(2, 1, 15)));
        m_frames.attach(camera());
        m_day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        m_folder = camera()->getRecordDir();
        QVERIFY(!m_folder.isEmpty());

        // Three recordings of today, in different seconds.
        QVERIFY(camera()->startVideo() == 1);
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
        QVERIFY(waitUntil([&] { return !m_frames.lastPicture().isEmpty(); })); // pictures flow
        for (int i = 0; i < 3; ++i) {
            const QString path = recordSeconds(1500);
            QVERIFY2(QFileInfo(path).size() > 1000, qPrintable(path));
            m_recordings.prepend(path);
            QVERIFY(waitForNextSecond()); // file names hold the second
        }
    }

    void cleanup()
    {
        m_cam.device->sdCard().setFirstIndex(0);
        m_cam.device->setReplyDelay(0);
    }

    void cleanupTestCase()
    {
        camera()->stopVideo();
        TQ_AppManager::getInstance()->setLanguage(1);
    }

    // ---- local recordings

    void recordingListByDayAndWhatItDeletes()
    {
        // Yesterday's copy of a real recording, an older modification time.
        const QString old = m_folder + QStringLiteral("/P_%1__10-00-00.mp4").arg(m_yesterday);
        QVERIFY(QFile::copy(m_recordings.last(), old));
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        f.close();
        // Another program's file, and a link named like ours pointing outside.
        const QString outside = QDir::homePath() + QStringLiteral("/outside.mp4");
        QVERIFY(QFile::copy(m_recordings.first(), outside));
        QVERIFY(QFile::copy(m_recordings.first(), m_folder + QStringLiteral("/holiday.mp4")));
        const QString link = m_folder + QStringLiteral("/A_%1__23-59-59.mp4").arg(m_day);
        QVERIFY(QFile::link(outside, link));

        TQLocalRecordListWgt list;
        list.slot_loadFiles(camera(), m_folder, m_day);
        QStringList expected;
        for (const QString &p : m_recordings)
            expected << QFileInfo(p).completeBaseName();
        QCOMPARE(rowTexts(list.table()), expected);
        list.slot_updateTable(m_yesterday);
        QCOMPARE(rowTexts(list.table()), QStringList{QFileInfo(old).completeBaseName()});

        // Everything ticked and deleted: only the client's own file goes.
        list.slot_checkBoxSelectAllClicked(true);
        {
            ModalAnswer answer(QMessageBox::Ok);
            list.slot_btnDeleteClicked();
        }
        QVERIFY(!QFileInfo::exists(old));
        QCOMPARE(list.table()->rowCount(), 0);
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/holiday.mp4")));
        QFile::remove(link);
        list.slot_checkBoxSelectAllClicked(false);
    }

    void fileBeingWrittenIsHiddenAndKept()
    {
        QVERIFY(camera()->startRecord(3) == 1);
        const QString current = camera()->getRecordFilePath();
        // A file with pictures in it: one without any is dropped at the stop.
        QVERIFY(waitUntil([&] { return QFileInfo(current).size() > 1000; }));
        // An older file, newer on disk than the one being written.
        QFile older(m_recordings.last());
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        older.close();

        TQLocalRecordListWgt list;
        list.slot_loadFiles(camera(), m_folder, m_day);
        QStringList shown = rowTexts(list.table());
        QVERIFY(!shown.contains(QFileInfo(current).completeBaseName()));
        QCOMPARE(shown.size(), m_recordings.size());
        QCOMPARE(shown.first(), QFileInfo(m_recordings.last()).completeBaseName());

        // Listed before the recording began, it is still never deleted.
        camera()->stopRecord();
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindRecording) == 0; }));
        list.slot_loadFiles(camera(), m_folder, m_day);
        QCOMPARE(list.table()->rowCount(), m_recordings.size() + 1);
        QVERIFY(waitForNextSecond()); // a file of its own second
        QVERIFY(camera()->startRecord(3) == 1);
        const QString second = camera()->getRecordFilePath();
        QVERIFY(waitUntil([&] { return QFileInfo(second).size() > 1000; }));
        QFile::copy(second, second + QStringLiteral(".keep")); // not ours by name
        list.slot_checkBoxSelectAllClicked(true);
        QStringList ticked;
        for (int r = 0; r < list.table()->rowCount(); ++r)
            ticked << list.table()->item(r, 0)->data(Qt::UserRole).toString();
        // Only files that existed before; the current one is not among the rows.
        QVERIFY(!ticked.contains(second));
        camera()->stopRecord();
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindRecording) == 0; }));
        QFile::remove(second + QStringLiteral(".keep"));
        QVERIFY(QFileInfo::exists(current));
        m_recordings.prepend(second);
        m_recordings.prepend(current);
        // The newest first again by name order of recording.
        std::sort(m_recordings.begin(), m_recordings.end(), [](const QString &a, const QString &b) { return a > b; });
        for (const QString &p : m_recordings) {
            QFile r(p);
            QVERIFY(r.open(QIODevice::ReadWrite));
            const QDateTime t =
                QDateTime::fromString(QFileInfo(p).completeBaseName().mid(2), QStringLiteral("yyyy-MM-dd__HH-mm-ss"));
            QVERIFY(r.setFileTime(t, QFileDevice::FileModificationTime));
        }
    }

    void playerOpensOnTheThirdRow()
    {
        TQLocalRecordListWgt list;
        list.slot_loadFiles(camera(), m_folder, m_day);
        QVERIFY(list.table()->rowCount() >= 4);
        const QString third = list.table()->item(2, 0)->data(Qt::UserRole).toString();
        const double duration = ffprobeDuration(third);
        QVERIFY(duration > 0.5);
        QStringList boxes;
        QString playedFirst, playedAfterDoubleClick, totalText;
        int index = -1;
        int totalSeconds = -1;
        list.setPlayerHook([&](TQ_MP4PlayDlg *dlg) {
            QTimer::singleShot(0, dlg, [&, dlg] {
                index = dlg->currentFileIndex();
                TQ_MP4PlayerWnd *player = dlg->playerWnd();
                playedFirst = player->filePath();
                totalText = player->form()->label_total_time->text();
                totalSeconds = player->player()->fileInfo().nDurationInSecond;
                ModalAnswer answer;
                // To the first, one box; to the last, one box.
                for (int i = 0; i < 3; ++i)
                    dlg->slot_btnPreClicked();
                for (int i = 0; i < 10; ++i)
                    dlg->slot_btnNextClicked();
                boxes = answer.texts();
                QTableWidget *table = dlg->form()->tableWidget;
                dlg->slot_tableItemDoubleClicked(table->item(1, 0));
                playedAfterDoubleClick = player->filePath();
                dlg->reject();
            });
        });
        list.slot_tableItemDoubleClicked(list.table()->item(2, 0));
        QCOMPARE(index, 2);
        QCOMPARE(playedFirst, QFileInfo(third).absoluteFilePath());
        // The player's whole seconds against ffprobe's length.
        QVERIFY2(std::abs(totalSeconds - duration) < 1.0, qPrintable(QString::number(duration)));
        QCOMPARE(totalText, formatSecondsHMS(totalSeconds));
        QVERIFY(boxes.contains(QStringLiteral("Current is the first file!")));
        QVERIFY(boxes.contains(QStringLiteral("Current is the last file!")));
        QCOMPARE(playedAfterDoubleClick, list.table()->item(1, 0)->data(Qt::UserRole).toString());
    }

    // ---- snapshots saved through the camera

    void snapshotsOverTwoDays()
    {
        QStringList saved;
        for (int i = 0; i < 2; ++i) {
            const QString path = camera()->getSnapPictureFileName();
            QVERIFY(!path.isEmpty());
            // The live picture on the client's surface, saved as a tile saves it.
            m_frames.clear();
            QVERIFY(waitUntil([&] { return !m_frames.lastPicture().isEmpty(); }));
            TQ_OpenglWidget surface;
            int w = 0, h = 0;
            const QByteArray yuv = m_frames.lastPicture(&w, &h);
            surface.OnReadDataYUV(reinterpret_cast<const unsigned char *>(yuv.constData()), w, h);
            QVERIFY(surface.SaveOneImage(path));
            saved << path;
            QVERIFY(waitForNextSecond()); // file names hold the second
        }
        const QString old = m_folder + QStringLiteral("/%1__09-00-00.png").arg(m_yesterday);
        QVERIFY(QFile::copy(saved.first(), old));
        const QString broken = m_folder + QStringLiteral("/%1__09-30-00.png").arg(m_yesterday);
        QFile b(broken);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("not a picture");
        b.close();

        CPictureViewer viewer;
        viewer.resize(815, 500);
        viewer.slot_loadImages(m_folder, m_day);
        QCOMPARE(viewer.table()->rowCount(), 2);
        QCOMPARE(viewer.table()->item(0, 0)->text(), QFileInfo(saved.last()).completeBaseName());
        viewer.slot_checkBoxSelectAllClicked(true);
        viewer.slot_updateTable(m_yesterday);
        QCOMPARE(viewer.table()->rowCount(), 2);
        QCOMPARE(viewer.getSelectCount(), 2);
        viewer.slot_checkBoxSelectAllClicked(false);
        viewer.slot_updateTable(m_day);

        // The viewer on the last picture of the day; the broken one of yesterday.
        {
            TQ_ShowBigImageDlg dlg(1, viewer.dayPictures());
            QVERIFY(!dlg.form()->widget_image->image().isNull());
            dlg.slot_btnNextClicked();
            QCOMPARE(lastTip(), QStringLiteral("Current file is the last picture!"));
            dlg.slot_btnPreClicked();
            dlg.slot_btnPreClicked();
            QCOMPARE(lastTip(), QStringLiteral("Current file is the first picture!"));
            dlg.resize(720, 552);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QVERIFY(!saveScreenshot(&dlg, QStringLiteral("playback_snapshot_viewer_en")).isEmpty());
        }
        viewer.slot_updateTable(m_yesterday);
        {
            ModalAnswer answer;
            TQ_ShowBigImageDlg dlg(0, viewer.dayPictures());
            QVERIFY(answer.texts().isEmpty() || answer.texts().first().startsWith(QStringLiteral("Cannot load")));
            dlg.slot_btnNextClicked();
            dlg.slot_btnPreClicked();
            QVERIFY(waitUntil([&] { return !answer.texts().isEmpty(); }, 2000));
            QVERIFY(answer.texts().first().startsWith(QStringLiteral("Cannot load")));
        }
        QFile::remove(broken);
        QFile::remove(old);
    }

    // ---- the SD panel

    void sdPagesThroughTheCard()
    {
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        emulator::EmulatedDevice &device = *m_cam.device;
        const int before = listRequests(device, 1).size();
        bindPanel(panel, camera());
        QTableWidget *table = panel.form()->tableWidget_sdcard;
        QCOMPARE(table->rowCount(), 20);
        QCOMPARE(panel.form()->label_currentPage->text(), QStringLiteral("1/3"));
        panel.slot_btnPreClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current is the first page!"));
        panel.slot_btnNextClicked();
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("2/3"); }));
        QVERIFY(waitUntil([&] { return table->rowCount() == 20 && panel.records().front().szFileName[0]; }));
        panel.slot_btnNextClicked();
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("3/3"); }));
        QVERIFY(waitUntil([&] { return table->rowCount() == 5; }));
        panel.slot_btnNextClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current is the last page!"));
        QCOMPARE(listRequests(device, 1).mid(before), (QStringList{"0-19", "20-39", "40-44"}));
        panel.slot_btnFirstPageClicked();
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/3"); }));
        panel.slot_btnLastPageClicked();
        QVERIFY(waitUntil([&] { return table->rowCount() == 5; }));
        QCOMPARE(listRequests(device, 1).mid(before), (QStringList{"0-19", "20-39", "40-44", "0-19", "40-44"}));
        // The rows: the card's name and size, the tooltip.
        const QString name = QString::fromUtf8(
            emulator::SDCard::fileName(QString(m_day).remove(QLatin1Char('-')).toInt(), 1, 40).c_str());
        QCOMPARE(table->item(0, 0)->toolTip().section(QLatin1Char('\n'), 0, 0), QStringLiteral("File: ") + name);

        // The alarm records fit one page.
        panel.slot_getSDFilesByDate(2, m_day);
        // The label follows through a queued call, the rows after a pause.
        QVERIFY(waitUntil(
            [&] { return table->rowCount() == 7 && panel.form()->label_currentPage->text() == QLatin1String("1/1"); }));
        QCOMPARE(listRequests(device, 2).last(), QStringLiteral("0-19"));
    }

    void sdPreviousAndNextStayInAShorterList()
    {
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        QTableWidget *table = panel.form()->tableWidget_sdcard;
        QCOMPARE(table->rowCount(), 20);
        panel.slot_tableWidgetCellDoubleClicked(15, 0);
        QCOMPARE(panel.currentRow(), 15);
        // The day's alarm records: seven. The row is kept, the list is not.
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(waitUntil([&] { return table->rowCount() == 7; }));
        panel.slot_btnPlayNextClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current file is the last video!"));
        const int date = QString(m_day).remove(QLatin1Char('-')).toInt();
        for (int row : {6, 5}) {
            panel.slot_btnPlayPreClicked();
            QCOMPARE(panel.currentRow(), row);
            QCOMPARE(panel.currentFileName(), QString::fromUtf8(emulator::SDCard::fileName(date, 2, row).c_str()));
            QCOMPARE(panel.form()->label_tips_top->text(), QStringLiteral("Playing:") + panel.currentFileName());
        }
        panel.hide();
        QVERIFY(waitUntil([&] { return m_cam.device->sdCard().activeReplays() == 0; }));
    }

    void sdListOfADeviceCountingFromOne()
    {
        m_cam.device->sdCard().setFirstIndex(1);
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        auto *f = panel.form();
        panel.slot_getSDFiles(1, m_day, camera());
        QVERIFY(waitUntil([&] { return panel.records().size() == 20; }));
        QVERIFY(waitUntil([&] { return f->tableWidget_sdcard->rowCount() == 20; }));
        QVERIFY(waitUntil([&] { return f->label_currentPage->text() == QLatin1String("1/3"); }));
        const int date = QString(m_day).remove(QLatin1Char('-')).toInt();
        const QString firstName = QString::fromUtf8(emulator::SDCard::fileName(date, 1, 0).c_str());
        QCOMPARE(nameOf(panel.records().front()), firstName);

        // Two pages asked before either answer: the late answer to the
        // first is not shown as the second.
        ListReplies replies(camera());
        panel.slot_btnNextClicked();
        panel.slot_btnFirstPageClicked();
        QVERIFY(replies.waitFor(2));
        QCOMPARE(static_cast<int>(panel.records().size()), 20);
        QCOMPARE(nameOf(panel.records().front()), firstName);
        QCOMPARE(panel.page(), 0);
        QVERIFY(waitUntil([&] { return f->label_currentPage->text() == QLatin1String("1/3"); }));

        // Nothing asked: a reply is nobody's.
        QVERIFY(deliverReply(panel, camera(), listReply(45, 0, 19, "stray")));
        QCOMPARE(static_cast<int>(panel.records().size()), 20);
        QCOMPARE(nameOf(panel.records().front()), firstName);
    }

    void sdListTakesOnlyRangesAPageHolds_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("entries"); // -1: as many as the range
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("pages"); // the label
        QTest::addColumn<int>("lastBegin"); // the range Last page asks for
        QTest::addColumn<int>("lastEnd");
        QTest::newRow("held to what the day has") << 7 << 0 << 6 << -1 << true << "1/1" << 0 << 6;
        QTest::newRow("no records") << 0 << 0 << -1 << 0 << true << "1/1" << 0 << 19;
        QTest::newRow("last page counted from 1") << 45 << 26 << 45 << -1 << true << "2/3" << 40 << 44;
        QTest::newRow("end past the total") << 45 << 27 << 46 << -1 << false << "1/3" << 40 << 44;
        QTest::newRow("more than a page") << 100 << 0 << 29 << -1 << false << "1/3" << 40 << 44;
        QTest::newRow("negative begin") << 45 << -5 << 10 << 0 << false << "1/3" << 40 << 44;
        QTest::newRow("negative total") << -1 << 0 << 5 << -1 << false << "1/3" << 40 << 44;
        QTest::newRow("total near the largest int")
            << INT32_MAX << 0 << 19 << -1 << true << "1/107374183" << 2147483640 << 2147483646;
    }

    // A reply made here answers the request first, taken or refused; the
    // device's own answer, coming later (it is held back a little), finds no
    // request and is dropped.
    void sdListTakesOnlyRangesAPageHolds()
    {
        QFETCH(int, total);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, entries);
        QFETCH(bool, taken);
        QFETCH(QString, pages);
        QFETCH(int, lastBegin);
        QFETCH(int, lastEnd);
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        ListReplies replies(camera());
        m_cam.device->setReplyDelay(300);
        panel.slot_getSDFilesByDate(1, m_day);
        QVERIFY(deliverReply(panel, camera(), listReply(total, begin, end, "made", entries)));
        const int made = taken ? std::max(0, end - begin + 1) : 0;
        QCOMPARE(static_cast<int>(panel.records().size()), made);
        QVERIFY(replies.waitFor(2)); // the made one and the device's
        m_cam.device->setReplyDelay(0);
        QCOMPARE(static_cast<int>(panel.records().size()), made);
        if (made > 0)
            QCOMPARE(nameOf(panel.records().front()), QStringLiteral("/sd/made_%1").arg(begin));
        QCOMPARE(panel.total(), taken ? total : 45);
        QVERIFY(waitUntil(
            [&] { return panel.form()->tableWidget_sdcard->rowCount() == static_cast<int>(panel.records().size()); }));
        QVERIFY(testsupport::waitForQueued(&panel)); // the label
        QCOMPARE(panel.form()->label_currentPage->text(), pages);
        panel.slot_btnLastPageClicked();
        const QString lastRange = QStringLiteral("%1-%2").arg(lastBegin).arg(lastEnd);
        QVERIFY(waitUntil([&] { return listRequests(*m_cam.device, 1).last() == lastRange; }));
    }

    // ---- list requests and their answers

    // Camera A, then camera B before A's list came: A's answer goes nowhere,
    // and B's lists show, page after page.
    void sdListsShowAfterASwitchBeforeAnAnswer()
    {
        EmulatedCamera other;
        QVERIFY(other.start(EmulatedCamera::config(2, 1, 15)));
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        const int askedOfA = listRequests(*m_cam.device, 1).size();
        ListReplies fromA(camera());
        panel.slot_getSDFiles(1, m_day, camera());
        panel.slot_getSDFiles(1, m_day, other.camera.get());
        QVERIFY(fromA.waitFor(1));
        using emulator::SDCard;
        QVERIFY(showsList(panel, 20, SDCard::fileName(date(), 1, 0)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/3"); }));
        panel.slot_btnNextClicked();
        QVERIFY(showsList(panel, 20, SDCard::fileName(date(), 1, 20)));
        panel.slot_btnLastPageClicked();
        QVERIFY(showsList(panel, 5, SDCard::fileName(date(), 1, 40)));
        panel.slot_btnFirstPageClicked();
        QVERIFY(showsList(panel, 20, SDCard::fileName(date(), 1, 0)));
        QCOMPARE(panel.camera(), other.camera.get());
        QCOMPARE(listRequests(*other.device, 1), (QStringList{"0-19", "20-39", "40-44", "0-19"}));
        QCOMPARE(listRequests(*m_cam.device, 1).size(), askedOfA + 1);
    }

    // The device never answers a request. Past the bound it is given up: a
    // list asked meanwhile goes then, and one asked later goes at once.
    void sdListRequestTheDeviceNeverAnswers()
    {
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        emulator::EmulatedDevice &device = *m_cam.device;
        using emulator::SDCard;
        askUnanswered(device, camera(), [&] { panel.slot_btnNextClicked(); });
        panel.slot_btnLastPageClicked();
        camera()->advanceClockForTest(TQSDCardRecordPlayer::kListAnswerMs);
        QVERIFY(showsList(panel, 5, SDCard::fileName(date(), 1, 40)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("3/3"); }));
        QCOMPARE(listRequests(device, 1).mid(listRequests(device, 1).size() - 2), (QStringList{"20-39", "40-44"}));

        askUnanswered(device, camera(), [&] { panel.slot_getSDFilesByDate(2, m_day); });
        camera()->advanceClockForTest(TQSDCardRecordPlayer::kListAnswerMs);
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(showsList(panel, 7, SDCard::fileName(date(), 2, 0)));
    }

    // The link drops while a list waits: that request is forgotten, and once
    // the camera is back the list asked shows.
    void sdListWaitingWhenTheLinkDrops()
    {
        EmulatedCamera other;
        TQSDCardRecordPlayer panel;
        waitForAnUnansweredList(other, panel);
        other.device->closeSessions();
        QVERIFY(waitUntil([&] { return !other.camera->isOnline(); }));
        QCOMPARE(other.camera->connectToDevice(), 1);
        QVERIFY(waitUntil([&] { return other.camera->isOnline(); }));
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(showsList(panel, 7, emulator::SDCard::fileName(date(), 2, 0)));
    }

    void sdEachListAskedOnceThoughItsAnswerReachesThePanelLate_data()
    {
        QTest::addColumn<bool>("pastTheBound");
        QTest::newRow("an earlier page still owed") << false;
        QTest::newRow("an earlier page answered past the bound") << true;
    }

    // The device answers slowly, and each answer reaches the panel a while
    // after the camera took it, longer than the panel's look at a waiting
    // list (250 ms): the last page, asked while an earlier one is owed, is
    // asked once.
    void sdEachListAskedOnceThoughItsAnswerReachesThePanelLate()
    {
        QFETCH(bool, pastTheBound);
        constexpr int kLateMs = 300;
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        emulator::EmulatedDevice &device = *m_cam.device;
        const int before = listRequests(device, 1).size();
        device.setReplyDelay(2 * kLateMs);
        if (pastTheBound) {
            panel.slot_btnNextClicked();
            camera()->advanceClockForTest(TQSDCardRecordPlayer::kListAnswerMs);
        } else {
            panel.slot_btnFirstPageClicked();
        }
        panel.slot_btnLastPageClicked();
        QVERIFY(testsupport::waitForQueued(&panel)); // the page labels
        const QString asked =
            (pastTheBound ? QStringLiteral("20-39") : QStringLiteral("0-19")) + QStringLiteral(" 40-44");
        {
            LateCalls late(&panel, [] { testsupport::runFor(kLateMs); });
            using emulator::SDCard;
            QVERIFY(showsList(panel, 5, SDCard::fileName(date(), 1, 40)));
            QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("3/3"); }));
            QVERIFY(late.held() >= 2);
            QCOMPARE(listRequests(device, 1).mid(before).join(QLatin1Char(' ')), asked);
            QVERIFY(deviceCaughtUp(camera()));
            QVERIFY(testsupport::waitForQueued(&panel));
        }
        QCOMPARE(listRequests(device, 1).mid(before).join(QLatin1Char(' ')), asked);
    }

    // The link drops while a list waits; the drop's status reaches the panel
    // only after the camera was back and the list asked again: that list
    // shows.
    void sdListAskedAgainBeforeTheDropReachesThePanel()
    {
        EmulatedCamera other;
        TQSDCardRecordPlayer panel;
        waitForAnUnansweredList(other, panel);
        QVERIFY(testsupport::waitForQueued(&panel));
        bool askedAgain = false;
        LateCalls late(
            &panel,
            [&] {
                if (other.camera->isOnline() || other.camera->connectToDevice() != 1 ||
                    !waitUntil([&] { return other.camera->isOnline(); }))
                    return;
                panel.slot_getSDFilesByDate(2, m_day);
                askedAgain = true;
            },
            1);
        other.device->closeSessions();
        QVERIFY(waitUntil([&] { return late.held() == 1; }));
        QVERIFY(askedAgain);
        QVERIFY(showsList(panel, 7, emulator::SDCard::fileName(date(), 2, 0)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/1"); }));
    }

    void sdAnswerWithoutAListShowsWhatItShows_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("its head cut short") << listReply(7, 0, 6, "cut").left(10);
        QTest::newRow("a range no page holds") << listReply(7, 0, 30, "wide");
    }

    // On page 2 of the day's plan records the alarm records are asked, and
    // the answer holds no list: the panel shows an empty list and its label
    // says so, not the plan list's page; asked again, the list shows.
    void sdAnswerWithoutAListShowsWhatItShows()
    {
        QFETCH(QByteArray, reply);
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        panel.slot_btnNextClicked();
        using emulator::SDCard;
        QVERIFY(showsList(panel, 20, SDCard::fileName(date(), 1, 20)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("2/3"); }));
        ListReplies replies(camera());
        m_cam.device->setReplyDelay(300);
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(deliverReply(panel, camera(), reply));
        QVERIFY(testsupport::waitForQueued(&panel)); // the label
        QCOMPARE(static_cast<int>(panel.records().size()), 0);
        QCOMPARE(panel.form()->tableWidget_sdcard->rowCount(), 0);
        QCOMPARE(panel.form()->label_currentPage->text(), QStringLiteral("1/1"));
        // The device's own answer comes after the request was answered.
        QVERIFY(replies.waitFor(2));
        QVERIFY(testsupport::waitForQueued(&panel));
        QCOMPARE(static_cast<int>(panel.records().size()), 0);
        m_cam.device->setReplyDelay(0);
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(showsList(panel, 7, SDCard::fileName(date(), 2, 0)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/1"); }));
    }

    // Two kinds asked before either answer: the late answer to the first
    // never shows, the second's list does.
    void sdLateAnswerToAnotherKindIsNotShown()
    {
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        ListReplies replies(camera());
        panel.slot_getSDFilesByDate(1, m_day);
        panel.slot_getSDFilesByDate(2, m_day);
        QVERIFY(replies.waitFor(2));
        QVERIFY(showsList(panel, 7, emulator::SDCard::fileName(date(), 2, 0)));
        QCOMPARE(panel.total(), 7);
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/1"); }));
    }

    void sdListOfACameraShownAgain_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("the panel's calls") << int(PanelCalls);
        QTest::newRow("the playback window's calls") << int(WindowCalls);
        QTest::newRow("a panel made anew") << int(NewPanel);
    }

    // A slow camera A asked for yesterday; B was picked, the day changed and
    // A picked again before A answered (or a new panel asked A for today):
    // A's answer to yesterday is not shown as today's list, today's is, and
    // a double-click replays today's file.
    void sdListOfACameraShownAgain()
    {
        QFETCH(int, clicks);
        EmulatedCamera slow;
        QVERIFY(slow.start(EmulatedCamera::config(2, 1, 15)));
        slow.device->setReplyDelay(500);
        TQ_Camera *a = slow.camera.get();
        ListReplies fromA(a);
        TQ_PlayBackWnd page;
        TQSDCardRecordPlayer alone;
        TQSDCardRecordPlayer &panel = clicks == WindowCalls ? *page.sdPlayer() : alone;
        const QDate today = QDate::fromString(m_day, QStringLiteral("yyyy-MM-dd"));
        if (clicks == WindowCalls) {
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.form()->tabWidget_deviceList->setCurrentIndex(1); // the SD-card tab, as a click does
            page.slot_tabClicked(1);
            page.slot_radioBtnSDRecordPlanClicked(true);
            page.slot_sdRecordCalenderWidgetClicked(today.addDays(-1));
            page.slot_leftPressed_device_sd(a, nullptr);
            page.slot_leftPressed_device_sd(camera(), nullptr);
            page.slot_sdRecordCalenderWidgetClicked(today);
            page.slot_leftPressed_device_sd(a, nullptr);
        } else if (clicks == PanelCalls) {
            QVERIFY(showPanel(panel));
            panel.slot_getSDFiles(1, m_yesterday, a);
            panel.slot_getSDFiles(1, m_yesterday, camera());
            panel.slot_getSDFilesByDate(1, m_day);
            panel.slot_getSDFiles(1, m_day, a);
        } else {
            {
                TQSDCardRecordPlayer earlier;
                earlier.slot_getSDFiles(1, m_yesterday, a);
            }
            QVERIFY(showPanel(panel));
            panel.slot_getSDFiles(1, m_day, a);
        }
        QVERIFY(fromA.waitFor(2)); // yesterday's answer, then today's
        using emulator::SDCard;
        const std::string first = SDCard::fileName(date(), 1, 0);
        QVERIFY(showsList(panel, 20, first));
        QCOMPARE(panel.camera(), a);
        QCOMPARE(panel.day(), m_day);
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/3"); }));
        panel.slot_tableWidgetCellDoubleClicked(0, 0);
        const QString name = QString::fromUtf8(first.c_str());
        QCOMPARE(panel.currentFileName(), name);
        QVERIFY(waitUntil([&] { return replayStarts(*slow.device).value(0) == QStringLiteral("0 ") + name; }));
        if (clicks == WindowCalls) {
            panel.slot_btnShowListClicked();
            QVERIFY(!saveScreenshot(&page, QStringLiteral("playback_sd_camera_shown_again")).isEmpty());
        }
        panel.hide();
        QVERIFY(waitUntil([&] { return slow.device->sdCard().activeReplays() == 0; }));
    }

    void sdAnswerAfterTheBound_data()
    {
        QTest::addColumn<bool>("late"); // else never
        QTest::newRow("comes late") << true;
        QTest::newRow("is lost") << false;
    }

    // Yesterday's plan records asked; no answer within the bound; today's
    // alarm records asked at the give-up. An answer that comes late is not
    // shown as today's alarm list, one that never comes stops nothing: the
    // alarm list shows, and a new day after it.
    void sdAnswerAfterTheBound()
    {
        QFETCH(bool, late);
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        emulator::EmulatedDevice &device = *m_cam.device;
        const auto askYesterday = [&] { panel.slot_getSDFilesByDate(1, m_yesterday); };
        if (late) {
            device.setReplyDelay(700);
            askYesterday();
        } else {
            askUnanswered(device, camera(), askYesterday);
        }
        camera()->advanceClockForTest(TQSDCardRecordPlayer::kListAnswerMs);
        panel.slot_getSDFilesByDate(2, m_day);
        using emulator::SDCard;
        QVERIFY(showsList(panel, 7, SDCard::fileName(date(), 2, 0)));
        QVERIFY(waitUntil([&] { return panel.form()->label_currentPage->text() == QLatin1String("1/1"); }));
        // Whatever the device still sends is no list of another day or kind.
        QVERIFY(deviceCaughtUp(camera()));
        QVERIFY(testsupport::waitForQueued(&panel));
        QCOMPARE(static_cast<int>(panel.records().size()), 7);
        QCOMPARE(nameOf(panel.records().front()), QString::fromUtf8(SDCard::fileName(date(), 2, 0).c_str()));
        QCOMPARE(panel.total(), 7);

        device.setReplyDelay(0);
        const int yesterday = QString(m_yesterday).remove(QLatin1Char('-')).toInt();
        panel.slot_getSDFilesByDate(1, m_yesterday);
        QVERIFY(showsList(panel, 20, SDCard::fileName(yesterday, 1, 0)));
        QCOMPARE(panel.day(), m_yesterday);
    }

    void sdReplaySeekStopAndResume()
    {
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        emulator::EmulatedDevice &device = *m_cam.device;
        bindPanel(panel, camera());
        m_frames.clear();
        replayRow(panel, 0);
        auto *f = panel.form();
        const QString name0 = panel.currentFileName();
        QCOMPARE(f->label_tips_top->text(), QStringLiteral("Playing:") + name0);
        QVERIFY(waitUntil([&] {
            return replayStarts(device).value(replayStarts(device).size() - 1) == QStringLiteral("0 ") + name0;
        }));
        QCOMPARE(f->stackedWidget_video->currentIndex(), 0);
        QVERIFY(waitUntil([&] { return f->widget_opengl->pictureSize().isValid(); }));
        QCOMPARE(f->label_totalTime->text(), QStringLiteral("00:10:00"));
        QVERIFY(waitUntil([&] { return f->label_playingTime->text() >= QLatin1String("00:00:01"); }));
        QVERIFY(waitUntil([&] { return f->pushButton_play->styleSheet().contains(QLatin1String("sd_stop.png")); }));
        QCOMPARE(f->pushButton_play->toolTip(), QStringLiteral("Stop"));

        // Slider released at 300 s: the replay goes on from there.
        panel.slot_timerSliderPressed();
        QVERIFY(waitUntil([&] { return device.sdCard().activeReplays() == 0; }));
        f->horizontalSlider_time->setValue(300);
        // A time still in flight must not pull the held slider back.
        panel.slot_updateTime(5);
        QCOMPARE(f->horizontalSlider_time->value(), 300);
        m_frames.clear();
        panel.slot_timerSliderReleased();
        QVERIFY(waitUntil([&] {
            return replayStarts(device).value(replayStarts(device).size() - 1) == QStringLiteral("300 ") + name0;
        }));
        QVERIFY(waitUntil([&] { return m_frames.count(TQ_FrameKind::ReplayI420, 301000) > 0; }));
        QVERIFY(m_frames.minStamp(TQ_FrameKind::ReplayI420) >= 300000);
        QVERIFY(waitUntil([&] { return panel.position() >= 301; }));

        // Play stops; Play again resumes at the last second shown.
        panel.slot_btnPlayClicked();
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 0; }));
        QVERIFY(waitUntil([&] { return device.sdCard().activeReplays() == 0; }));
        QVERIFY(waitUntil([&] { return f->pushButton_play->styleSheet().contains(QLatin1String("sd_start.png")); }));
        const int shown = panel.position();
        panel.slot_btnPlayClicked();
        QVERIFY(waitUntil([&] {
            return replayStarts(device).value(replayStarts(device).size() - 1) ==
                   QStringLiteral("%1 %2").arg(shown).arg(name0);
        }));
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 1; }));

        // Previous and next record.
        panel.slot_btnPlayPreClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current file is the first video!"));
        panel.slot_btnPlayNextClicked();
        QCOMPARE(panel.currentRow(), 1);
        const QString name1 = panel.currentFileName();
        QVERIFY(name1 != name0);
        QVERIFY(waitUntil([&] {
            return replayStarts(device).value(replayStarts(device).size() - 1) == QStringLiteral("0 ") + name1;
        }));
        QCOMPARE(f->label_tips_top->text(), QStringLiteral("Playing:") + name1);
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 1; }));

        // A snapshot during the replay.
        QVERIFY(waitUntil([&] { return f->widget_opengl->pictureSize().isValid(); }));
        const QStringList before = QDir(m_folder).entryList({QStringLiteral("*.png")});
        QVERIFY(waitForNextSecond()); // a new second for the snapshot's name
        panel.slot_btnSnapClicked();
        QCOMPARE(lastTip(), QStringLiteral("Save snap photos successfully!"));
        const QStringList after = QDir(m_folder).entryList({QStringLiteral("*.png")});
        QCOMPARE(after.size(), before.size() + 1);

        // Screenshots with the list shown, in English and Chinese.
        panel.slot_btnShowListClicked();
        QVERIFY(!saveScreenshot(&panel, QStringLiteral("playback_sd_panel_en")).isEmpty());
        TQ_AppManager::getInstance()->setLanguage(0);
        QVERIFY(testsupport::waitForQueued(&panel)); // the posted language change
        QVERIFY(!saveScreenshot(&panel, QStringLiteral("playback_sd_panel_cn")).isEmpty());
        TQ_AppManager::getInstance()->setLanguage(1);

        // The end of the file: the button shows Play again.
        panel.slot_timerSliderPressed();
        f->horizontalSlider_time->setValue(599);
        panel.slot_timerSliderReleased();
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 1; }));
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 0; }));
        QVERIFY(waitUntil([&] { return f->pushButton_play->styleSheet().contains(QLatin1String("sd_start.png")); }));
        QVERIFY(!panel.isReplayRunning());
        QVERIFY(waitUntil([&] { return device.sdCard().activeReplays() == 0; }));
        m_frames.clear();
        replayRow(panel, 0);
        QVERIFY(waitUntil([&] { return device.sdCard().activeReplays() == 1; }));

        // Hiding the panel stops the replay.
        const int stopsBefore = countOf(device, TQ_Msg::StopSDReplay);
        panel.hide();
        QVERIFY(countOf(device, TQ_Msg::StopSDReplay) > stopsBefore);
        QVERIFY(waitUntil([&] { return device.sdCard().activeReplays() == 0; }));
        QVERIFY(waitUntil([&] { return camera()->getStatus(TQ_Camera::KindSDVideo) == 0; }));
    }

    void bindingAnotherCameraStopsTheReplay()
    {
        EmulatedCamera other;
        QVERIFY(other.start(EmulatedCamera::config(2, 1, 15)));
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        m_frames.clear();
        replayRow(panel, 2);
        QVERIFY(waitUntil([&] { return m_cam.device->sdCard().activeReplays() == 1; }));
        bindPanel(panel, other.camera.get());
        QVERIFY(waitUntil([&] { return m_cam.device->sdCard().activeReplays() == 0; }));
        QCOMPARE(camera()->getStatus(TQ_Camera::KindSDVideo), 0);
        QCOMPARE(panel.camera(), other.camera.get());
        panel.hide();
    }

    void rgbSettingShowsTheImagePage()
    {
        TQ_AppManager::getInstance()->setAllowRGB(1);
        TQSDCardRecordPlayer panel;
        QVERIFY(showPanel(panel));
        bindPanel(panel, camera());
        m_frames.clear();
        panel.slot_tableWidgetCellDoubleClicked(3, 0);
        QVERIFY(waitUntil([&] { return m_frames.count(TQ_FrameKind::ReplayRGB24) > 0; }));
        QVERIFY(waitUntil([&] { return panel.form()->stackedWidget_video->currentIndex() == 1; }));
        QVERIFY(waitUntil([&] { return !panel.form()->widget_image->image().isNull(); }));
        panel.hide();
        TQ_AppManager::getInstance()->setAllowRGB(0);
        QVERIFY(waitUntil([&] { return m_cam.device->sdCard().activeReplays() == 0; }));
    }

    // ---- the lists in both languages

    void listScreenshots_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("English") << 1 << "en";
        QTest::newRow("Chinese") << 0 << "cn";
    }

    void listScreenshots()
    {
        QFETCH(int, language);
        QFETCH(QString, suffix);
        TQ_AppManager::getInstance()->setLanguage(language);
        CPictureViewer viewer;
        viewer.resize(815, 500);
        viewer.slot_loadImages(m_folder, m_day);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(viewer.table()->rowCount() >= 2);
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("playback_snapshot_list_") + suffix).isEmpty());
        TQLocalRecordListWgt list;
        list.resize(815, 500);
        list.slot_loadFiles(camera(), m_folder, m_day);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.table()->rowCount() >= 3);
        QVERIFY(!saveScreenshot(&list, QStringLiteral("playback_recording_list_") + suffix).isEmpty());
        TQ_ShowBigImageDlg dlg(0, viewer.dayPictures());
        dlg.resize(720, 552);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!saveScreenshot(&dlg, QStringLiteral("playback_snapshot_viewer_") + suffix).isEmpty());
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(TestPlaybackPage, "playback-page")
#include "tst_playbackpage.moc"
