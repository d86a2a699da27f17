// The player window and the local record player dialog on recordings the
// client made from an emulated camera: frame count, size and length against
// ffprobe, the position, play, pause, seek, replay after the end, the sound
// on the null sink, the dialog's previous and next, and screenshots.
#include "../device/EmulatedCamera.h"
#include "KeepGlDriver.h"
#include "ModalAnswer.h"
#include "PlaybackFiles.h"
#include "PlaybackTestSupport.h"
#include "SoundServer.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/stream/TQ_SoundStream.h"
#include "playback/KMP4Player.h"
#include "playback/TQ_MP4PlayDlg.h"
#include "playback/TQ_MP4PlayerWnd.h"
#include "store/TQ_DBManager.h"
#include "ui/framework/KTipsDialog.h"
#include "ui_TQ_MP4PlayDlg.h"
#include "ui_TQ_MP4PlayerWnd.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <random>

namespace {

// Plays at a speed the test sets. On a busy machine the whole recording
// could otherwise pass before the test's first press lands, and a press
// after the end starts it again instead of pausing.
class PacedClock : public KMP4Clock {
public:
    PacedClock() { m_timer.start(); }
    void setSpeed(double speed)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        advance();
        m_speed = speed;
    }
    std::int64_t nowMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        advance();
        return static_cast<std::int64_t>(m_now);
    }
    bool waitUntil(std::int64_t dueMs, const std::function<bool()> &running) override
    {
        while (running()) {
            if (nowMs() >= dueMs)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

private:
    void advance()
    {
        const qint64 real = m_timer.elapsed();
        m_now += static_cast<double>(real - m_real) * m_speed;
        m_real = real;
    }

    std::mutex m_mutex;
    QElapsedTimer m_timer;
    qint64 m_real = 0;
    double m_now = 0;
    double m_speed = 1;
};

struct Probe {
    int frames = -1;
    int width = 0;
    int height = 0;
    double duration = 0;
    double lastPicture = 0; // seconds of the last video frame after the first
    double lastSound = 0;   // the same of the last audio frame
};

Probe ffprobe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=nb_read_frames,width,height:format=duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1"), path});
    Probe r;
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return r;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("nb_read_frames=")))
            r.frames = value.toInt();
        else if (line.startsWith(QLatin1String("width=")))
            r.width = value.toInt();
        else if (line.startsWith(QLatin1String("height=")))
            r.height = value.toInt();
        else if (line.startsWith(QLatin1String("duration=")))
            r.duration = value.toDouble();
    }
    for (double *last : {&r.lastPicture, &r.lastSound}) {
        QProcess packets;
        packets.start(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                       last == &r.lastPicture ? QStringLiteral("v:0") : QStringLiteral("a:0"),
                       QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"), QStringLiteral("-of"),
                       QStringLiteral("csv=p=0"), path});
        if (packets.waitForFinished(20000))
            for (const QString &line : QString::fromUtf8(packets.readAllStandardOutput()).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    *last = std::max(*last, line.toDouble());
    }
    return r;
}

// Records a few seconds of an emulated camera into the client's record folder.
QString recordFromEmulator(int audioCodec, int seconds)
{
    const QString dir = QDir::homePath() + QStringLiteral("/rec-%1").arg(audioCodec);
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), dir);
    emulator::DeviceConfig config = EmulatedCamera::config(2, 1, 15);
    config.audioCodec = audioCodec;
    EmulatedCamera cam;
    if (!cam.start(config))
        return QString();
    TQ_Camera *camera = cam.camera.get();
    int frames = 0;
    QObject counter;
    QObject::connect(
        camera, &TQ_Camera::sig_receiveOneVideoFrame, &counter, [&frames] { ++frames; }, Qt::QueuedConnection);
    if (camera->startVideo() != 1 || !waitUntil([&] { return camera->getStatus(TQ_Camera::KindLiveVideo) == 1; }))
        return QString();
    if (!waitUntil([&] { return frames > 0; })) // pictures flow
        return QString();
    if (camera->startRecord(3) != 1)
        return QString();
    testsupport::runFor(seconds * 1000); // the recording's length
    // A file begins at a key frame, which a slow run may still be waiting for.
    QString path;
    if (!waitUntil([&] {
            path = camera->getRecordFilePath();
            return QFileInfo(path).size() > 1000;
        }))
        return QString();
    camera->stopRecord();
    camera->stopVideo();
    return path;
}

QString positionText(TQ_MP4PlayerWnd &w)
{
    return w.form()->label_current_time->text();
}

// The sound output opens, or gives up, within the sound server's own limits:
// an answer, then the stream.
constexpr int kSoundOpensMs = 2 * TQ_SoundStream::kOpenWaitMs + 2000;

// Whether the sound button shows sound on, or off.
bool soundShownOn(TQ_MP4PlayerWnd &w)
{
    return w.form()->pushButton_audio->styleSheet().contains(QLatin1String("audio_open_30.png"));
}
bool soundShownOff(TQ_MP4PlayerWnd &w)
{
    return w.form()->pushButton_audio->styleSheet().contains(QLatin1String("audio_close_30.png"));
}

} // namespace

class TestMP4PlayerWnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void playsARecordingWhole_data();
    void playsARecordingWhole();
    void pauseSeekAndReplay();
    void soundReachesTheSink();
    void soundButtonShowsWhatPlays();
    void soundButtonCountsEveryClick();
    void failedStartTips();
    void pageFollowsCodecAndRgbSetting_data();
    void pageFollowsCodecAndRgbSetting();
    void dialogStepsThroughTheList();
    void dialogScreenshots();

private:
    QString m_alaw;
    QString m_aac;
};

void TestMP4PlayerWnd::initTestCase()
{
    keepGlDriverMapped();
    TQ_AppManager::getInstance()->setAllowRGB(0);
    m_alaw = recordFromEmulator(258, 4);
    m_aac = recordFromEmulator(259, 3);
    QVERIFY2(QFileInfo(m_alaw).size() > 1000, qPrintable(m_alaw));
    QVERIFY2(QFileInfo(m_aac).size() > 1000, qPrintable(m_aac));
}

void TestMP4PlayerWnd::playsARecordingWhole_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("H.264 with A-law") << "alaw";
    QTest::newRow("H.264 with AAC") << "aac";
}

void TestMP4PlayerWnd::playsARecordingWhole()
{
    QFETCH(QString, which);
    const QString path = which == QLatin1String("alaw") ? m_alaw : m_aac;
    const Probe probe = ffprobe(path);
    QVERIFY(probe.frames > 0);

    TQ_MP4PlayerWnd w;
    w.resize(753, 535);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.playFile(path.toUtf8().constData()));
    QCOMPARE(w.form()->label_top_left->text(), QFileInfo(path).fileName());
    QCOMPARE(w.form()->stackedWidget_middle->currentIndex(), 1);
    const TQ_MP4FileInfo &info = w.player()->fileInfo();
    QCOMPARE(info.nVideoWidth, probe.width);
    QCOMPARE(info.nVideoHeight, probe.height);
    // The file's length in whole seconds, rounded. The reader takes the end
    // of the track that ends last, which can differ from ffprobe's length by
    // a few ms and so round the other way near a half second.
    QVERIFY2(std::abs(info.nDurationInSecond - probe.duration) <= 0.55,
             qPrintable(QStringLiteral("%1 s against %2 s").arg(info.nDurationInSecond).arg(probe.duration)));
    QCOMPARE(w.form()->horizontalSlider->maximum(), info.nDurationInSecond);
    QCOMPARE(w.form()->label_total_time->text(), formatSecondsHMS(info.nDurationInSecond));

    QSignalSpy progress(&w, &TQ_MP4PlayerWnd::sig_updateTimeProgress);
    QVERIFY(waitUntil([&] { return !progress.isEmpty(); }));
    // A busy window may see the first pictures replaced by later ones.
    QVERIFY(progress.first().at(0).toInt() == 0 || w.player()->picturesReplaced() > 0);
    QVERIFY(waitUntil([&] { return w.player()->isEndOfFile() && !w.player()->IsVideoPlaying(); },
                      (info.nDurationInSecond + 4) * 1000));
    KMP4Player *p = w.player();
    QCOMPARE(static_cast<int>(p->picturesShown() + p->picturesReplaced()), probe.frames);
    // The last picture's second; the file's length counts its last frame's
    // time too, and the sound after the last picture: on a busy machine the
    // pictures reach the recording later than the sound, and its last
    // second holds sound only.
    QCOMPARE(progress.last().at(0).toInt(), static_cast<int>(probe.lastPicture));
    const double soundAfterPictures = std::max(0.0, probe.lastSound - probe.lastPicture);
    QVERIFY2(info.nDurationInSecond - progress.last().at(0).toInt() <= 1 + soundAfterPictures,
             qPrintable(QStringLiteral("%1 s, the last picture at %2 s, the last sound at %3 s")
                            .arg(info.nDurationInSecond)
                            .arg(probe.lastPicture)
                            .arg(probe.lastSound)));
    QCOMPARE(positionText(w), formatSecondsHMS(static_cast<int>(probe.lastPicture)));
    QVERIFY(w.grab().save(screenshotPath(QStringLiteral("mp4player_%1.png").arg(which))));
}

void TestMP4PlayerWnd::pauseSeekAndReplay()
{
    TQ_MP4PlayerWnd w;
    w.resize(753, 535);
    w.show();
    KMP4Player *p = w.player();
    auto clock = std::make_shared<PacedClock>();
    clock->setSpeed(0.1); // the four seconds last forty until the seek has landed
    p->setClock(clock);
    QVERIFY(w.playFile(m_alaw.toUtf8().constData()));
    QSignalSpy progress(&w, &TQ_MP4PlayerWnd::sig_updateTimeProgress);
    QVERIFY(waitUntil([&] { return !progress.isEmpty(); }));

    // Start button: pause, then resume.
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(p->isPaused());
    QVERIFY(w.isPauseToggled());
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(!p->isPaused());

    // Pressing the slider pauses; releasing it seeks to its value and resumes.
    QSlider *slider = w.form()->horizontalSlider;
    emit slider->sliderPressed();
    QVERIFY(p->isPaused());
    const int middle = slider->maximum() / 2;
    slider->setValue(middle);
    // Pictures decoded before the pause land once the video thread found it.
    QVERIFY(waitUntil([&] { return p->isPauseHeld(); }));
    QVERIFY(testsupport::waitForQueued(p));
    // A picture decoded before the pause lands while the slider is held: it
    // must not pull the slider back, or the release seeks to the old place.
    emit w.sig_updateTimeProgress(0);
    QCOMPARE(slider->value(), middle);
    progress.clear();
    emit slider->sliderReleased();
    QVERIFY(!p->isPaused());
    // The seek lands on the key frame before the middle: a jump, not the
    // second of playing (15 pictures) it would take to get there. A picture
    // decoded before the pause may still come first.
    const auto landed = [&] {
        for (int i = 0; i < progress.size(); ++i)
            if (std::abs(progress.at(i).at(0).toInt() - middle) <= 1)
                return i;
        return -1;
    };
    QVERIFY(waitUntil([&] { return landed() >= 0; }));
    QVERIFY2(landed() < 4, qPrintable(QString::number(landed())));

    // After the end, Play starts the file again from its beginning.
    clock->setSpeed(4);
    QVERIFY(waitUntil([&] { return p->isEndOfFile() && !p->IsVideoPlaying(); }, 8000));
    // Played again at its own pace: at four times it, a busy machine that
    // holds this thread a quarter second sees the first second's pictures
    // replaced by later ones before they are shown.
    clock->setSpeed(1);
    progress.clear();
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(p->IsVideoPlaying());
    QVERIFY(waitUntil([&] { return !progress.isEmpty(); }));
    QCOMPARE(progress.first().at(0).toInt(), 0);
    w.stopPlay();
    QVERIFY(!p->IsVideoPlaying());
}

void TestMP4PlayerWnd::soundReachesTheSink()
{
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    TQ_MP4PlayerWnd w;
    w.show();
    QVERIFY(w.playFile(m_alaw.toUtf8().constData()));
    // Held at its start while the sound opens and the recorder listens.
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(w.player()->isPaused());
    QTest::mousePress(w.form()->pushButton_audio, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return w.player()->IsAudioPlaying() == 1; }));
    QProcess rec;
    rec.start(QStringLiteral("parecord"),
              {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
               QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
    QVERIFY(rec.waitForStarted(scaledMs(20000)));                 // returns once it runs
    QVERIFY(waitUntil([&] { return rec.bytesAvailable() > 0; })); // the recorder listens
    const qint64 heardBefore = rec.bytesAvailable();
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(!w.player()->isPaused());
    QVERIFY(
        waitUntil([&] { return w.player()->isEndOfFile(); }, (w.player()->fileInfo().nDurationInSecond + 4) * 1000));
    // The sink plays out what it holds: the recorder hears, by the sink's
    // own clock, the file's length and a second more.
    const qint64 heard = heardBefore + (w.player()->fileInfo().nDurationInSecond + 1) * 8000 * 2;
    QVERIFY(waitUntil([&] { return rec.bytesAvailable() >= heard; }, 10000));
    rec.terminate();
    QVERIFY(rec.waitForFinished(scaledMs(20000)));
    QTest::mousePress(w.form()->pushButton_audio, Qt::LeftButton);
    QCOMPARE(w.player()->IsAudioPlaying(), 0);
    w.stopPlay();

    // The loudest half second of what the sink played.
    const QByteArray raw = rec.readAllStandardOutput();
    const int total = raw.size() / 2;
    QVERIFY2(total >= 8000, qPrintable(QString::number(raw.size())));
    std::vector<qint16> all(static_cast<std::size_t>(total));
    std::memcpy(all.data(), raw.constData(), all.size() * 2);
    std::size_t best = 0;
    double bestEnergy = -1;
    for (std::size_t at = 0; at + 4000 <= all.size(); at += 400) {
        double e = 0;
        for (std::size_t i = at; i < at + 4000; ++i)
            e += double(all[i]) * all[i];
        if (e > bestEnergy)
            bestEnergy = e, best = at;
    }
    const std::vector<qint16> samples(all.begin() + static_cast<std::ptrdiff_t>(best),
                                      all.begin() + static_cast<std::ptrdiff_t>(best + 4000));
    const auto peak =
        std::max_element(samples.begin(), samples.end(), [](qint16 a, qint16 b) { return std::abs(a) < std::abs(b); });
    QVERIFY2(std::abs(*peak) > 1000, "the sink played silence");
    const double f = dominantFrequency(samples, 8000);
    QVERIFY2(std::abs(f - 1000.0) <= 20.0, qPrintable(QString::number(f)));
}

// The sound button shows what plays: a lost sound server, or none at all,
// shows off, and the next click plays again once a server answers.
void TestMP4PlayerWnd::soundButtonShowsWhatPlays()
{
    if (!PrivateSoundServer::available())
        QSKIP("no sound server program (the test scripts install one)");
    TQ_MP4PlayerWnd w;
    w.resize(753, 535);
    w.show();
    KMP4Player *p = w.player();
    // Slowed, and held between the steps, so the file outlasts the servers'
    // comings and goings on a busy machine (its sound starts a moment after
    // its first picture).
    auto clock = std::make_shared<PacedClock>();
    clock->setSpeed(0.1);
    p->setClock(clock);
    QPushButton *sound = w.form()->pushButton_audio;
    QPushButton *start = w.form()->pushButton_start;
    QVERIFY(w.playFile(m_alaw.toUtf8().constData()));
    QTest::mousePress(start, Qt::LeftButton);
    QVERIFY(p->isPaused());
    const auto playFromTheStart = [&] {
        p->Seek(0);
        QTest::mousePress(start, Qt::LeftButton);
        return !p->isPaused();
    };
    const auto pause = [&] {
        QTest::mousePress(start, Qt::LeftButton);
        return p->isPaused();
    };

    {
        PrivateSoundServer first;
        QVERIFY(first.start());
        ServerAddress address(first.address());
        QTest::mousePress(sound, Qt::LeftButton);
        QVERIFY(soundShownOn(w));
        QVERIFY(waitUntil([&] { return p->IsAudioPlaying() == 1; }, kSoundOpensMs));
        QVERIFY(playFromTheStart());
        QVERIFY(waitUntil([&] { return p->audioFramesPlayed() > 0; }, kSoundOpensMs));
        // Held: only the sound's own report can turn the button off now.
        QVERIFY(pause());
        first.kill();
        QVERIFY(waitUntil([&] { return soundShownOff(w); }, kSoundOpensMs));
        QCOMPARE(p->IsAudioPlaying(), 0);
        QVERIFY(w.grab().save(screenshotPath(QStringLiteral("mp4player_sound_lost.png"))));
    }

    {
        PrivateSoundServer second;
        QVERIFY(second.start());
        ServerAddress address(second.address());
        const long long played = p->audioFramesPlayed();
        QTest::mousePress(sound, Qt::LeftButton);
        QVERIFY(soundShownOn(w));
        QVERIFY(waitUntil([&] { return p->IsAudioPlaying() == 1; }, kSoundOpensMs));
        QVERIFY(playFromTheStart());
        QVERIFY(waitUntil([&] { return p->audioFramesPlayed() > played; }, kSoundOpensMs));
        QVERIFY(soundShownOn(w));
        QVERIFY(pause());
        QTest::mousePress(sound, Qt::LeftButton);
        QVERIFY(soundShownOff(w));
        QCOMPARE(p->IsAudioPlaying(), 0);
    }

    // No server at all: on while the output opens, then off.
    StandInServer missing(StandInServer::Kind::Missing);
    QVERIFY(missing.ready());
    QTest::mousePress(sound, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return soundShownOff(w); }, kSoundOpensMs));
    QCOMPARE(p->IsAudioPlaying(), 0);
    w.stopPlay();
    QVERIFY(soundShownOff(w));
}

// Clicks on the sound button as fast as a user makes them each count, from
// off and from on: an odd number of them turns the sound over, and the
// button ends as the engine is. A stopped run's last reports, still queued
// when the next click started the sound again, turned the button off while
// the sound started, and the click after that was refused.
void TestMP4PlayerWnd::soundButtonCountsEveryClick()
{
    if (!PrivateSoundServer::available())
        QSKIP("no sound server program (the test scripts install one)");
    PrivateSoundServer server;
    QVERIFY(server.start());
    ServerAddress address(server.address());
    TQ_MP4PlayerWnd w;
    w.show();
    KMP4Player *p = w.player();
    QVERIFY(w.playFile(m_alaw.toUtf8().constData()));
    QTest::mousePress(w.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(p->isPaused());
    QPushButton *sound = w.form()->pushButton_audio;

    // A start comes at once after the stop before it, before the stopped
    // run's reports are told; the window catches up after each start.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> gapMs(1, 24);
    bool on = false;
    for (const int clicks : {7, 9, 11, 13, 15, 7, 9, 11, 13, 15}) {
        for (int i = 0; i < clicks; ++i) {
            QTest::mousePress(sound, Qt::LeftButton);
            QTest::mouseRelease(sound, Qt::LeftButton);
            on = !on;
            if (!on)
                continue;
            testsupport::runFor(gapMs(random));
            QVERIFY(testsupport::waitForQueued(&w));
            QVERIFY2(soundShownOn(w), qPrintable(QStringLiteral("click %1 of %2 to on").arg(i + 1).arg(clicks)));
        }
        const QString round = QStringLiteral("%1 clicks to %2").arg(clicks).arg(on ? "on" : "off");
        if (on) {
            QVERIFY2(waitUntil([&] { return p->IsAudioPlaying() == 1; }, kSoundOpensMs), qPrintable(round));
            QVERIFY(testsupport::waitForQueued(&w)); // its report that it plays
        }
        QVERIFY2(on ? soundShownOn(w) : soundShownOff(w), qPrintable(round));
        QCOMPARE(p->IsAudioPlaying(), on ? 1 : 0);
    }
    w.stopPlay();
}

void TestMP4PlayerWnd::failedStartTips()
{
    TQ_MP4PlayerWnd w;
    QVERIFY(w.playFile(m_alaw.toUtf8().constData()));
    w.stopPlay();
    const int range = w.form()->horizontalSlider->maximum();
    QVERIFY(!w.playFile(QByteArray(QDir::homePath().toUtf8() + "/absent.mp4").constData()));
    QCOMPARE(TQ_AppManager::getInstance()->tipsDialog()->text(), QStringLiteral("Play video failed!"));
    QCOMPARE(w.form()->label_top_left->text(), QFileInfo(m_alaw).fileName());
    QCOMPARE(w.form()->horizontalSlider->maximum(), range);
    // Before any file ended, Play only flips the pause toggle.
    TQ_MP4PlayerWnd fresh;
    QTest::mousePress(fresh.form()->pushButton_start, Qt::LeftButton);
    QVERIFY(fresh.isPauseToggled());
    QVERIFY(!fresh.player()->IsVideoPlaying());
}

void TestMP4PlayerWnd::pageFollowsCodecAndRgbSetting_data()
{
    QTest::addColumn<bool>("jpeg");
    QTest::addColumn<bool>("rgb");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("shot");
    QTest::newRow("H.264") << false << false << 1 << QString();
    QTest::newRow("H.264, RGB setting on") << false << true << 0 << "mp4player_rgb.png";
    QTest::newRow("JPEG") << true << false << 0 << "mp4player_jpeg.png";
    QTest::newRow("JPEG, RGB setting on") << true << true << 0 << QString();
}

void TestMP4PlayerWnd::pageFollowsCodecAndRgbSetting()
{
    QFETCH(bool, jpeg);
    QFETCH(bool, rgb);
    QFETCH(int, page);
    QFETCH(QString, shot);
    QString path = m_alaw;
    if (jpeg) {
        path = QDir::homePath() + QStringLiteral("/jpeg-recording.mp4");
        RecordingSpec spec;
        spec.videoCodec = TQ_CODEC_JPEG;
        spec.frames = 40;
        QCOMPARE(writeRecording(path, spec), 40);
    }
    TQ_AppManager::getInstance()->setAllowRGB(rgb ? 1 : 0);
    TQ_MP4PlayerWnd w;
    w.resize(753, 535);
    w.show();
    // Counted from the start; pictures the window is too slow to take are replaced (see the dialog's screenshots).
    QSignalSpy progress(&w, &TQ_MP4PlayerWnd::sig_updateTimeProgress);
    QVERIFY(w.playFile(path.toUtf8().constData()));
    QCOMPARE(w.form()->stackedWidget_middle->currentIndex(), page);
    QVERIFY(waitUntil([&] { return !progress.isEmpty(); }));
    if (page == 0)
        QVERIFY(!w.form()->label_center_bg->pixmap(Qt::ReturnByValue).isNull());
    if (!shot.isEmpty())
        QVERIFY(w.grab().save(screenshotPath(shot)));
    w.stopPlay();
    TQ_AppManager::getInstance()->setAllowRGB(0);
}

void TestMP4PlayerWnd::dialogStepsThroughTheList()
{
    const QList<QFileInfo> files{QFileInfo(m_aac), QFileInfo(m_alaw)};
    TQ_MP4PlayDlg dlg;
    dlg.setCurrentFileIndex(0);
    dlg.setFileList(files);
    dlg.playFile(m_aac.toUtf8().constData());
    QTableWidget *table = dlg.form()->tableWidget;
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QFileInfo(m_aac).completeBaseName());
    QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toString(), QFileInfo(m_aac).absoluteFilePath());
    const QStringList tip = table->item(1, 0)->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(tip.size(), 4);
    QCOMPARE(tip.at(0), QStringLiteral("Directory: ") + QDir::toNativeSeparators(QFileInfo(m_alaw).absolutePath()));
    QCOMPARE(tip.at(1), QStringLiteral("File: ") + QFileInfo(m_alaw).fileName());
    QCOMPARE(tip.at(2), QStringLiteral("File@2x: <None>"));
    QCOMPARE(tip.at(3), QStringLiteral("Size: 0x0"));

    TQ_MP4PlayerWnd *player = dlg.playerWnd();
    ModalAnswer answer;
    QTest::mousePress(player->form()->pushButton_pre, Qt::LeftButton);
    QCOMPARE(answer.texts(), QStringList{QStringLiteral("Current is the first file!")});
    QCOMPARE(dlg.currentFileIndex(), 0);
    QTest::mousePress(player->form()->pushButton_next, Qt::LeftButton);
    QCOMPARE(dlg.currentFileIndex(), 1);
    QCOMPARE(player->filePath(), QFileInfo(m_alaw).absoluteFilePath());
    QTest::mousePress(player->form()->pushButton_next, Qt::LeftButton);
    QCOMPARE(answer.texts().last(), QStringLiteral("Current is the last file!"));
    QCOMPARE(dlg.currentFileIndex(), 1);

    // A single click moves the index without playing; the buttons count from there.
    dlg.slot_tableItemClicked(table->item(0, 0));
    QCOMPARE(dlg.currentFileIndex(), 0);
    QCOMPARE(player->filePath(), QFileInfo(m_alaw).absoluteFilePath());
    dlg.slot_tableItemDoubleClicked(table->item(0, 0));
    QCOMPARE(player->filePath(), QFileInfo(m_aac).absoluteFilePath());
    QTest::mousePress(player->form()->pushButton_next, Qt::LeftButton);
    QCOMPARE(dlg.currentFileIndex(), 1);
    QCOMPARE(answer.texts().size(), 2);
    player->stopPlay();
}

void TestMP4PlayerWnd::dialogScreenshots()
{
    const QList<QFileInfo> files{QFileInfo(m_aac), QFileInfo(m_alaw)};
    for (const int language : {1, 0}) {
        QVERIFY(TQ_AppManager::getInstance()->setLanguage(language));
        TQ_MP4PlayDlg dlg;
        dlg.setFileList(files);
        // Counted from the start, and one picture is enough for the screenshot:
        // the player replaces a picture the window has not taken yet by the
        // next one, so a slow window may take only a few of the file's
        // pictures, the first one late.
        QSignalSpy progress(dlg.playerWnd(), &TQ_MP4PlayerWnd::sig_updateTimeProgress);
        dlg.playFile(m_alaw.toUtf8().constData());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(waitUntil([&] { return !progress.isEmpty(); }));
        // The position text may have just arrived; lay it out before the grab.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString name = language == 0 ? QStringLiteral("cn") : QStringLiteral("en");
        if (language == 1)
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Local Record Player"));
        QVERIFY(dlg.grab().save(screenshotPath(QStringLiteral("mp4play_dialog_%1.png").arg(name))));
        dlg.playerWnd()->stopPlay();
    }
    TQ_AppManager::getInstance()->setLanguage(1);
}

VELDANOR_QTEST_MAIN(TestMP4PlayerWnd, "mp4playerwnd")
#include "tst_mp4playerwnd.moc"
