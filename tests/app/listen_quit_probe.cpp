// Listens to a camera and quits, then leaves main so the process's static
// objects go. A test runs it again and again: a fault at the end of the
// process shows as a crash, an abort, a sanitizer report or a Qt warning.
//
//   listen_quit_probe            the client with one stored camera: listens,
//                                then its main window is closed (the question
//                                answered) as a user quits
//   listen_quit_probe --output-past-the-application
//                                a sound output still written by its thread as
//                                the application object goes, and after
//
// Prints "listened <frames>" once the sound played, and exits 0 when the end
// went as it should.
#include "EntryTestSwitches.h"
#include "KeepGlDriver.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "app/TQ_ClientMain.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/stream/TQ_PcmPlayback.h"
#include "emulator/device.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kFramesToHear = 25; // a second of the device's sound
constexpr int kListenWithinMs = 20000;
// A stream that stops moving for this long is stuck; a slow one is not.
constexpr int kStuckAfterMs = 20000;

// The sound output of a player that still plays as the application goes: it
// needs no application, so it plays on, and it ends after it cleanly.
int outputPastTheApplication(int argc, char **argv)
{
    auto *app = new QCoreApplication(argc, argv);
    std::atomic<bool> stop{false};
    std::atomic<long long> queued{0};
    std::thread writer([&] {
        TQ_PcmOutput output(8000);
        if (!output.isOpen())
            return;
        // A 1 kHz tone in 20 ms pieces.
        std::vector<qint16> tone(160);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 8000));
        const auto *bytes = reinterpret_cast<const char *>(tone.data());
        const int length = static_cast<int>(tone.size() * sizeof(qint16));
        while (!stop.load()) {
            queued += output.write(bytes, length, TQ_PcmOutput::kWriteWaitMs, [&] { return !stop.load(); });
        }
    });
    // A second of sound went to the output (half of it still queued).
    const bool played = testsupport::waitUntil([&] { return queued.load() >= 16000; }, kListenWithinMs);
    if (played)
        std::printf("listened %lld\n", queued.load() / 320);
    std::fflush(stdout);
    delete app;
    // A tenth of a second more is taken after the application went.
    const long long whenGone = queued.load();
    const bool playsOn = !played || testsupport::waitUntil([&] { return queued.load() >= whenGone + 1600; }, 3000);
    stop = true;
    writer.join();
    if (!played)
        return 20;
    return playsOn ? 0 : 21;
}

// The client's start-up, with one stored camera reached by address on loopback.
struct StoredCamera {
    std::unique_ptr<emulator::EmulatedDevice> device;
    bool listening = false;
    int lastStart = 0; // the last start of the live stream's result
    bool heard = false;
};

void storeCameraAndListen(StoredCamera &stored)
{
    emulator::DeviceConfig c;
    c.name = "listened";
    c.users = {{"admin", "pw-admin", 1}};
    c.audioCodec = 258;
    c.fps = 25;
    stored.device = std::make_unique<emulator::EmulatedDevice>(c);
    if (!stored.device->start()) {
        std::fprintf(stderr, "listen_quit_probe: the device did not start\n");
        QCoreApplication::exit(30);
        return;
    }
    TQ_DeviceInfo rec;
    rec.isp2p = 0;
    rec.name = QStringLiteral("listened");
    rec.did = QStringLiteral("127.0.0.1");
    rec.port = stored.device->port();
    rec.user = QStringLiteral("admin");
    rec.pwd = QStringLiteral("pw-admin");
    rec.dev_group_id = GROUP_ID_DEFAULT_IP;
    TQ_AppManager::getDBManager()->insertDevice(&rec);

    // Once the main window is up and the camera online: listen as a tile
    // does, and when the sound plays, quit as a user does. A busy machine
    // only slows the way there, so the run gives up only when nothing moved
    // for a while.
    auto *poll = new QTimer(qApp);
    auto sinceMove = std::make_shared<QElapsedTimer>();
    sinceMove->start();
    auto lastMark = std::make_shared<long long>(-1);
    QObject::connect(poll, &QTimer::timeout, [poll, sinceMove, lastMark, &stored] {
        TQ_Camera *camera = nullptr;
        if (TQ_DeviceManger::hasInstance() && !TQ_DeviceManger::getInstance()->getDeviceList().isEmpty())
            camera = TQ_DeviceManger::getInstance()->getDeviceList().front();
        const bool online = camera && camera->isOnline();
        const TQ_Camera::StreamStats stats = camera ? camera->streamStats() : TQ_Camera::StreamStats();
        const long long mark = (camera ? 1 : 0) + (online ? 1 : 0) + (stored.listening ? 1 : 0) + stats.blocksQueued +
                               stats.framesTaken + stats.audioFramesPlayed;
        if (mark != *lastMark) {
            *lastMark = mark;
            sinceMove->restart();
        } else if (sinceMove->elapsed() > testsupport::scaledMs(kStuckAfterMs)) {
            poll->stop();
            std::fprintf(
                stderr,
                "listen_quit_probe: no sound, and nothing moved for %d ms (online %d, listening %d, last start %d, "
                "blocks %lld, frames %lld, sound frames played %lld)\n",
                testsupport::scaledMs(kStuckAfterMs), online, stored.listening, stored.lastStart, stats.blocksQueued,
                stats.framesTaken, stats.audioFramesPlayed);
            QCoreApplication::exit(31);
            return;
        }
        if (!online)
            return;
        if (!stored.listening) {
            // A request the device did not answer in time is asked again,
            // as a user would click again.
            stored.lastStart = camera->startVideo();
            if (stored.lastStart != 1)
                return;
            stored.listening = true;
            camera->startAudio();
            return;
        }
        const long long frames = stats.audioFramesPlayed;
        if (frames < kFramesToHear)
            return;
        poll->stop();
        stored.heard = true;
        std::printf("listened %lld\n", frames);
        std::fflush(stdout);
        if (QWidget *main = TQ_AppManager::getMainWidget())
            main->close();
    });
    poll->start(50);
}

} // namespace

int main(int argc, char **argv)
{
#if defined(__SANITIZE_ADDRESS__)
    keepGlDriverMapped();
#endif
    const QString home = useTemporaryHome("listen-quit-probe");
    if (argc > 1 && std::strcmp(argv[1], "--output-past-the-application") == 0)
        return outputPastTheApplication(argc, argv);

    // The single-copy lock goes into this run's home; the sound server is
    // still found where it was.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        qputenv("PULSE_SERVER", "unix:" + runtime + "/pulse/native");
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home));
    qputenv("VELDANOR_TEST_LOCK_HOME", QFile::encodeName(home));
    // The question before quitting is answered yes.
    qputenv("VELDANOR_TEST_ANSWER_BOX", "ok");

    StoredCamera stored;
    const int status = runClient(argc, argv, [&stored] {
        installEntryTestSwitches();
        storeCameraAndListen(stored);
    });
    // The cameras went with the client's registry; the device goes after them.
    stored.device.reset();
    if (status != 0)
        return status;
    return stored.heard ? 0 : 32;
}
