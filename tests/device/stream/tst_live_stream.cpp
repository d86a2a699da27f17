// The live stream threads against the camera emulator: frame kinds, the
// frame-rate report, pacing of bursty delivery, JPEG streams and listening,
// also through an output that stalls, a sound server that goes away or
// never answers.
#include "../EmulatedCamera.h"
#include "QtMessageWatch.h"
#include "SoundServer.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct FrameSeen {
    int kind;
    qint64 atMs;
    int length;
    int width;
    int height;
    int timeStamp;
    int fps;
};

// Listening to an emulated camera through a sound server of the test's own.
struct PrivateListening {
    PrivateSoundServer server;
    std::unique_ptr<ServerAddress> address;
    EmulatedCamera ec;
    TQ_Camera *cam = nullptr;
    std::vector<int> audioStatuses;
    QObject receiver; // goes before what its slots record

    ~PrivateListening()
    {
        if (cam) {
            cam->closeAudio();
            cam->stopVideo();
        }
    }
    // Started, on, and a second of the device's sound played.
    bool start()
    {
        if (!server.start())
            return false;
        address = std::make_unique<ServerAddress>(server.address());
        if (!ec.start(EmulatedCamera::config(2, 1, 25)))
            return false;
        cam = ec.camera.get();
        QObject::connect(cam, &TQ_Camera::sig_deviceStatusChange, &receiver,
                         [this](QString, int kind, int status, void *) {
                             if (kind == TQ_Camera::KindLiveAudio)
                                 audioStatuses.push_back(status);
                         });
        return cam->startAudio() == 1 && cam->startVideo() == 1 && testsupport::waitUntil([this] {
                   return cam->getStatus(TQ_Camera::KindLiveAudio) == 1 && framesPlayed() >= 25;
               });
    }
    long long framesPlayed() const { return cam->streamStats().audioFramesPlayed; }
};

} // namespace

// Seven seconds of a bursty H.264 stream, recorded once; the checks of its
// frames, pacing and rate reports each read the recording, and the RGB mode
// and the stop continue the same stream.
struct H264Run {
    EmulatedCamera ec;
    QElapsedTimer clock;
    std::vector<FrameSeen> frames;
    std::vector<std::pair<qint64, int>> fpsReports;
    std::vector<int> videoStates;
    // The first seven seconds, as they stood at their end.
    std::vector<FrameSeen> recording;
    std::vector<std::pair<qint64, int>> recordedReports;
    long long recordedReplaced = 0;
    qint64 span = 0;
    bool recorded = false;
    QObject receiver; // goes before what its slots record

    TQ_Camera *camera() const { return ec.camera.get(); }
    void listen()
    {
        TQ_Camera *cam = camera();
        clock.start();
        QObject::connect(
            cam, &TQ_Camera::sig_receiveOneVideoFrame, &receiver,
            [this](QString, int kind, QByteArray data, int length, int w, int h, int ts, int, int, int fps, void *) {
                QCOMPARE(data.size(), length);
                frames.push_back({kind, clock.elapsed(), length, w, h, ts, fps});
            });
        QObject::connect(cam, &TQ_Camera::sig_receiveFPSValue, &receiver, [this](QString, int codec, int fps, void *) {
            QCOMPARE(codec, 2);
            fpsReports.emplace_back(clock.elapsed(), fps);
        });
        QObject::connect(cam, &TQ_Camera::sig_deviceStatusChange, &receiver,
                         [this](QString, int kind, int status, void *) {
                             if (kind == TQ_Camera::KindLiveVideo)
                                 videoStates.push_back(status);
                         });
    }
};

class TestLiveStream : public QObject {
    Q_OBJECT

    std::unique_ptr<H264Run> m_run;

private slots:
    void initTestCase() { TQ_AppManager::getInstance()->setAllowRGB(0); }
    void cleanupTestCase()
    {
        m_run.reset();
        TQ_AppManager::getInstance()->setAllowRGB(0);
    }

    void h264StreamStartsOnceAndRuns()
    {
        m_run = std::make_unique<H264Run>();
        QVERIFY(m_run->ec.start(EmulatedCamera::config(2, 1, 25)));
        m_run->ec.device->setVideoBurst(5); // 200 ms of video at once
        TQ_Camera *cam = m_run->camera();
        m_run->listen();

        QCOMPARE(cam->startVideo(), 1);
        // A second start while the stream runs: the state is 1 from the start on.
        QCOMPARE(cam->startVideo(), TQ_Camera::kPrecondition);
        QTRY_COMPARE_WITH_TIMEOUT(cam->getStatus(TQ_Camera::KindLiveVideo), 1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_run->frames.empty(), 5000);
        const qint64 firstAt = m_run->frames.front().atMs;
        testsupport::runFor(7000); // the recording's length
        m_run->span = m_run->clock.elapsed() - firstAt;
        m_run->recording = m_run->frames;
        m_run->recordedReports = m_run->fpsReports;
        m_run->recordedReplaced = cam->streamStats().picturesReplaced;
        m_run->recorded = true;
    }

    void h264FramesAtTheDevicesRateWithoutRgb()
    {
        QVERIFY2(m_run && m_run->recorded, "no stream was recorded");
        // Encoded frames and pictures at the device's rate, no RGB with RGB off.
        int k1 = 0, k2 = 0, k3 = 0;
        for (const FrameSeen &f : m_run->recording) {
            k1 += f.kind == TQ_FrameKind::LiveH264;
            k3 += f.kind == TQ_FrameKind::LiveRGB24;
            if (f.kind == TQ_FrameKind::LiveI420) {
                ++k2;
                QCOMPARE(f.width, 320);
                QCOMPARE(f.height, 240);
                QCOMPARE(f.length, 320 * 240 * 3 / 2);
            }
        }
        const double expected = 25.0 * static_cast<double>(m_run->span) / 1000.0;
        // Frames the GUI thread had not taken in time wait, a few at most; past
        // that the oldest are superseded.
        const long long replaced = m_run->recordedReplaced;
        qInfo() << "frames" << k1 << k2 << "expected about" << expected << "superseded" << replaced;
        QVERIFY2(k1 + replaced >= 0.6 * expected && k1 <= 1.1 * expected + 5, qPrintable(QString::number(k1)));
        QVERIFY(k2 + replaced >= 0.6 * expected);
        QCOMPARE(k3, 0);
    }

    void h264PicturesPacedThoughTheyArriveInBursts()
    {
        QVERIFY2(m_run && m_run->recorded, "no stream was recorded");
        // Pictures paced about 40 ms apart although they arrive 5 at a time.
        std::vector<qint64> pictureTimes;
        for (const FrameSeen &f : m_run->recording)
            if (f.kind == TQ_FrameKind::LiveI420)
                pictureTimes.push_back(f.atMs);
        QVERIFY(pictureTimes.size() >= 2);
        std::vector<qint64> gaps;
        for (std::size_t i = 1; i < pictureTimes.size(); ++i)
            gaps.push_back(pictureTimes[i] - pictureTimes[i - 1]);
        std::vector<qint64> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const qint64 median = sorted[sorted.size() / 2];
        const auto close = std::count_if(gaps.begin(), gaps.end(), [](qint64 g) { return g < 15; });
        qInfo() << "picture gaps: median" << median << "under 15 ms" << close << "of" << gaps.size();
        QVERIFY2(median >= 30 && median <= 90, qPrintable(QString::number(median)));
        QVERIFY2(close <= static_cast<long>(gaps.size() / 4), qPrintable(QString::number(close)));
    }

    void h264FrameRateReportedEveryThreeSeconds()
    {
        QVERIFY2(m_run && m_run->recorded, "no stream was recorded");
        // The frames of each window over three. A device that falls behind
        // skips frames, so the value itself is loose.
        const auto &reports = m_run->recordedReports;
        QVERIFY2(reports.size() >= 2, qPrintable(QString::number(reports.size())));
        for (std::size_t i = 0; i < reports.size(); ++i) {
            QVERIFY2(reports[i].second >= 12 && reports[i].second <= 26,
                     qPrintable(QString::number(reports[i].second)));
            if (i > 0) {
                const qint64 apart = reports[i].first - reports[i - 1].first;
                QVERIFY2(apart > 2500 && apart < 3600, qPrintable(QString::number(apart)));
            }
        }
    }

    void h264FrameRateCountsOneWholeWindow()
    {
        QVERIFY2(m_run && m_run->recorded, "no stream was recorded");
        // Between two closing frames lies one whole window (the closing frame
        // belongs to none); checkable when no frame was superseded.
        if (m_run->recordedReplaced != 0)
            QSKIP("frames were superseded: the windows cannot be counted");
        const std::vector<FrameSeen> &frames = m_run->recording;
        std::vector<std::size_t> closing;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].kind == TQ_FrameKind::LiveH264 && frames[i].fps > 0)
                closing.push_back(i);
        QVERIFY(closing.size() >= 2);
        for (std::size_t c = 1; c < closing.size(); ++c) {
            int inWindow = 0;
            for (std::size_t i = closing[c - 1] + 1; i < closing[c]; ++i)
                inWindow += frames[i].kind == TQ_FrameKind::LiveH264;
            QCOMPARE(frames[closing[c]].fps, inWindow / 3);
        }
    }

    void h264RgbModeAddsAnRgbPictureToEachFrame()
    {
        QVERIFY2(m_run && m_run->recorded, "no stream was recorded");
        // Encoded, I420 and RGB per frame, in that order.
        const std::vector<FrameSeen> &frames = m_run->frames;
        TQ_AppManager::getInstance()->setAllowRGB(1);
        const std::size_t mark = frames.size();
        const auto rgbSinceMark = [&] {
            return std::count_if(frames.begin() + static_cast<std::ptrdiff_t>(std::min(mark + 2, frames.size())),
                                 frames.end(), [](const FrameSeen &f) { return f.kind == TQ_FrameKind::LiveRGB24; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(rgbSinceMark() >= 8, 5000);
        TQ_AppManager::getInstance()->setAllowRGB(0);
        int rgb = 0;
        for (std::size_t i = mark + 2; i < frames.size(); ++i) {
            if (frames[i].kind != TQ_FrameKind::LiveRGB24)
                continue;
            ++rgb;
            QCOMPARE(frames[i - 1].kind, int(TQ_FrameKind::LiveI420));
            QCOMPARE(frames[i - 2].kind, int(TQ_FrameKind::LiveH264));
            QCOMPARE(frames[i - 1].timeStamp, frames[i].timeStamp);
            QCOMPARE(frames[i].length, 320 * 240 * 3);
        }
        QVERIFY2(rgb >= 8, qPrintable(QString::number(rgb)));
    }

    void h264StopEndsTheStreamAndItsPictures()
    {
        // The stream ends with this check, whatever it finds.
        const std::unique_ptr<H264Run> run = std::move(m_run);
        QVERIFY2(run && run->recorded, "no stream was recorded");
        TQ_Camera *cam = run->camera();
        const std::vector<int> &videoStates = run->videoStates;
        QCOMPARE(cam->stopVideo(), 1);
        QCOMPARE(cam->getStatus(TQ_Camera::KindLiveVideo), 0);
        QCOMPARE(cam->stopVideo(), 0);
        QVERIFY(videoStates.size() >= 2);
        QCOMPARE(videoStates.front(), 1);
        QCOMPARE(videoStates.back(), 0);
        QCOMPARE(cam->streamStats().blocksMalformed, 0LL);
        // After the stop no more pictures come, once those on their way have.
        testsupport::runFor(200);
        const std::size_t after = run->frames.size();
        testsupport::runFor(300);
        QCOMPARE(run->frames.size(), after);
    }

    void jpegStreamGivesKindFourAndPictures()
    {
        EmulatedCamera ec;
        QVERIFY(ec.start(EmulatedCamera::config(1, 1, 10)));
        TQ_Camera *cam = ec.camera.get();
        int kind4 = 0, others = 0, images = 0;
        QSize imageSize;
        QObject receiver; // goes before what its slots record
        connect(cam, &TQ_Camera::sig_receiveOneVideoFrame, &receiver,
                [&](QString, int kind, QByteArray, int, int, int, int, int, int, int, void *) {
                    (kind == TQ_FrameKind::LiveJpeg ? kind4 : others)++;
                });
        connect(cam,
                qOverload<QString, QImage, int, QByteArray, int, int, int, int, int, int, int, void *>(
                    &TQ_Camera::sig_getOneImage),
                &receiver,
                [&](QString, QImage image, int kind, QByteArray data, int, int w, int h, int, int, int, int, void *) {
                    QCOMPARE(kind, int(TQ_FrameKind::LiveJpeg));
                    QCOMPARE(w, 0);
                    QCOMPARE(h, 0);
                    QVERIFY(data.startsWith("\xff\xd8"));
                    ++images;
                    imageSize = image.size();
                });
        QCOMPARE(cam->startVideo(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(images >= 5, 5000);
        QCOMPARE(cam->stopVideo(), 1);
        QCOMPARE(others, 0);
        QVERIFY(kind4 >= images);
        QCOMPARE(imageSize, QSize(320, 240));
        QCOMPARE(cam->lastJpegImage().size(), QSize(320, 240));
    }

    void stopRightAfterStartEndsTheThreads()
    {
        EmulatedCamera ec;
        QVERIFY(ec.start(EmulatedCamera::config(2, 1, 25)));
        TQ_Camera *cam = ec.camera.get();
        std::vector<int> video;
        QObject receiver; // goes before what its slots record
        connect(cam, &TQ_Camera::sig_deviceStatusChange, &receiver, [&](QString, int kind, int status, void *) {
            if (kind == TQ_Camera::KindLiveVideo)
                video.push_back(status);
        });
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(cam->startVideo(), 1);
            QCOMPARE(cam->stopVideo(), 1); // also when the thread has not reported yet
            QCOMPARE(cam->getStatus(TQ_Camera::KindLiveVideo), 0);
            QCOMPARE(cam->startAudio(), 1);
            QCOMPARE(cam->closeAudio(), 1);
            QCOMPARE(cam->getStatus(TQ_Camera::KindLiveAudio), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!video.empty() && video.back() == 0, 3000);
        // And no late report turns it on again.
        testsupport::runFor(100);
        QCOMPARE(video.back(), 0);
    }

    void listeningPlaysTheDeviceTone()
    {
        if (!soundServerAnswers())
            QSKIP("no sound server answers (the test scripts start one)");
        // The output's timers run on a thread with an event loop: Qt has nothing to say about them.
        QtMessageWatch timers(QStringLiteral("Timers can"));

        EmulatedCamera ec;
        QVERIFY(ec.start(EmulatedCamera::config(2, 1, 25)));
        TQ_Camera *cam = ec.camera.get();
        QCOMPARE(cam->startAudio(), 1);
        QCOMPARE(cam->startAudio(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(cam->getStatus(TQ_Camera::KindLiveAudio), 1, 3000);
        QCOMPARE(cam->startVideo(), 1); // asks the device for its sound as well

        QProcess rec;
        rec.start(QStringLiteral("parecord"), {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                                               QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                               QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
        QVERIFY(rec.waitForStarted(3000));
        // Three seconds of what the sink plays, 8000 two-byte samples a second.
        QTRY_VERIFY_WITH_TIMEOUT(rec.bytesAvailable() >= 3 * 2 * 8000, 10000);
        rec.terminate();
        QVERIFY(rec.waitForFinished(3000));
        const QByteArray raw = rec.readAllStandardOutput();
        QVERIFY(cam->streamStats().audioFramesPlayed > 25);
        QCOMPARE(cam->stopAudio(), 1);
        QCOMPARE(cam->getStatus(TQ_Camera::KindLiveAudio), 0);
        cam->stopVideo();

        // The last second of what the sink played.
        QVERIFY2(raw.size() >= 2 * 8000, qPrintable(QString::number(raw.size())));
        std::vector<qint16> samples(8000);
        std::memcpy(samples.data(), raw.constData() + raw.size() - 2 * 8000, 2 * 8000);
        const auto peak = std::max_element(samples.begin(), samples.end(),
                                           [](qint16 a, qint16 b) { return std::abs(a) < std::abs(b); });
        QVERIFY2(std::abs(*peak) > 1000, "the sink played silence");
        const double f = dominantFrequency(samples, 8000);
        qInfo() << "dominant frequency" << f << "peak" << *peak;
        QVERIFY2(std::abs(f - 1000.0) <= 20.0, qPrintable(QString::number(f)));
        QVERIFY2(timers.seen().isEmpty(), qPrintable(timers.seen().join(QLatin1Char('\n'))));
    }

    // The output takes what fits and the rest is dropped: a stall never
    // queues the device's sound behind it, so once the output plays again
    // the sound is as close behind the device as before.
    void listeningKeepsUpWithTheDeviceThroughAnOutputStall()
    {
        if (!PrivateSoundServer::available())
            QSKIP("no sound server program (the test scripts install one)");
        PrivateListening l;
        QVERIFY(l.start());
        QVERIFY(l.server.suspendSink(true));
        // Twenty-five frames a second come; the stalled output takes none.
        const long long before = l.framesPlayed();
        QVERIFY2(testsupport::waitUntil([&] { return l.framesPlayed() - before >= 40; }, 3000),
                 qPrintable(QString::number(l.framesPlayed() - before)));
        QVERIFY(l.server.suspendSink(false));
        int latency = -1;
        QVERIFY2(testsupport::waitUntil(
                     [&] {
                         latency = l.server.playbackLatencyMs();
                         return latency >= 0 && latency <= 200;
                     },
                     1000),
                 qPrintable(QString::number(latency)));
        QCOMPARE(l.cam->getStatus(TQ_Camera::KindLiveAudio), 1);
    }

    // With nothing else playing, the sink plays a decoded frame within
    // 150 ms: what the stream holds ahead of the output and the sink's own
    // delay. (An idle sink first plays out what it had made ready before
    // the stream came, so the figures are read after two seconds.)
    void listeningFollowsItsPicturesClosely()
    {
        if (!PrivateSoundServer::available())
            QSKIP("no sound server program (the test scripts install one)");
        PrivateListening l;
        QVERIFY(l.start());
        QVERIFY(testsupport::waitUntil([&] { return l.framesPlayed() >= 50; }));
        std::vector<int> latencies;
        for (int i = 0; i < 9; ++i) {
            latencies.push_back(l.server.playbackLatencyMs());
            QVERIFY(latencies.back() >= 0);
            testsupport::runFor(100);
        }
        std::sort(latencies.begin(), latencies.end());
        QString all;
        for (int ms : latencies)
            all += QString::number(ms) + QLatin1Char(' ');
        qInfo() << "ms from a decoded frame to the sink:" << all;
        QVERIFY2(latencies[latencies.size() / 2] <= 150, qPrintable(all));
    }

    // A sound server that goes away ends listening as one that was never
    // there does: the speaker shows off, and listening can start again.
    void aLostSoundServerEndsListening()
    {
        if (!PrivateSoundServer::available())
            QSKIP("no sound server program (the test scripts install one)");
        PrivateListening l;
        QVERIFY(l.start());
        l.server.kill();
        QVERIFY(testsupport::waitUntil([&] { return l.cam->getStatus(TQ_Camera::KindLiveAudio) == 0; }, 3000));
        QVERIFY(testsupport::waitUntil([&] { return !l.audioStatuses.empty() && l.audioStatuses.back() == 0; }));
        // Listening again once the server is back takes one click, as the
        // speaker shows off.
        QVERIFY(l.server.start());
        QCOMPARE(l.cam->startAudio(), 1);
        QVERIFY(testsupport::waitUntil([&] { return l.cam->getStatus(TQ_Camera::KindLiveAudio) == 1; }));
    }

    // Stopping does not wait for a sound server that never answers.
    void aStopEndsAnOpenThatWaitsForTheSoundServer()
    {
        StandInServer silent(StandInServer::Kind::Silent);
        QVERIFY(silent.ready());
        EmulatedCamera ec;
        QVERIFY(ec.start(EmulatedCamera::config(2, 1, 25)));
        TQ_Camera *cam = ec.camera.get();
        QCOMPARE(cam->startAudio(), 1);
        testsupport::runFor(200); // the thread waits for the server's answer
        QElapsedTimer stop;
        stop.start();
        QCOMPARE(cam->closeAudio(), 1);
        QVERIFY2(stop.elapsed() < testsupport::scaledMs(1000), qPrintable(QString::number(stop.elapsed())));
        QCOMPARE(cam->getStatus(TQ_Camera::KindLiveAudio), 0);
    }
};

VELDANOR_QTEST_MAIN(TestLiveStream, "live-stream")
#include "tst_live_stream.moc"
