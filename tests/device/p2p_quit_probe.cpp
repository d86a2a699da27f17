// Quits as the client does with peer-to-peer cameras online and streaming,
// others still connecting and one camera reached by address, then leaves main
// so the process's static objects go. A test runs it many times: a fault at
// the end of the process shows as a crash, a sanitizer report, or exit code 16
// when a session of the library is still open as the statics go.
//
//   p2p_quit_probe [--keep-sessions]
//
// --keep-sessions leaves main with the cameras and their sessions still there
// and the devices still streaming: the session layer ends them at exit.
// The devices and the servers run in a process of their own (this program with
// --devices), as they would on their own machines; the client's library is
// then the only one in this process.
#include "P2PTestBed.h"
#include "TestHome.h"
#include "TestWait.h"
#include "device_fixture.h"

#include "TQ_Camera.h"
#include "TQ_DeviceManger.h"
#include "TQ_SessionSdkBackend.h"
#include "app/core/TQ_DeviceSdk.h"
#include "emulator/device.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include "library_state.h"
#include "session.h"
#include "tessline/tessline_api.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kOnline = 3;
// Logged in and gone: the servers still send connects their way, and those
// wait for an answer that never comes.
constexpr int kGone = 3;
constexpr char kKey[] = "probe-key";
// Where the devices' side finds its ends of the two pipes.
constexpr int kReadyFd = 3;
constexpr int kHoldFd = 4;
constexpr int kReadyWaitMs = 15000; // stretched by the waits themselves

std::string did(const char *kind, int i)
{
    char text[32];
    std::snprintf(text, sizeof(text), "VLDN-%06d-%s", i, kind);
    return text;
}

bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The devices' side: the servers and the devices, until the client closes its
// end of the hold pipe (also when it dies).
int runDevices(int readyFd, int holdFd)
{
    std::vector<std::string> dids;
    for (int i = 0; i < kOnline; ++i)
        dids.push_back(did("ONLIN", i));
    for (int i = 0; i < kGone; ++i)
        dids.push_back(did("GONED", i));
    p2ptest::TestServers servers(dids, kKey);
    if (!servers.start())
        return 3;
    // The client runs on the real clock; so does its devices' side.
    tessline::setTimeScale(1);
    std::vector<std::unique_ptr<emulator::EmulatedDevice>> devices;
    // The gone ones first: stopping a device breaks every listen of the process.
    const auto startDevices = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            emulator::DeviceConfig c;
            c.name = dids[i];
            c.users = {{"admin", "pw-admin", 1}};
            c.resolution = 1;
            c.fps = 25;
            c.keyInterval = 10;
            p2ptest::makeP2P(&c, dids[i], kKey, servers.servers());
            devices.push_back(std::make_unique<emulator::EmulatedDevice>(c));
            if (!devices.back()->start())
                return false;
        }
        return testsupport::waitUntil(
            [&] {
                for (std::size_t i = from; i < to; ++i)
                    if (!servers.server().deviceOnline(dids[i]))
                        return false;
                return true;
            },
            kReadyWaitMs);
    };
    if (!startDevices(kOnline, kOnline + kGone))
        return 4;
    devices.clear();
    if (!startDevices(0, kOnline))
        return 4;
    // And one reached by address, whose sessions end the same way.
    emulator::DeviceConfig byAddress;
    byAddress.name = "by-address";
    byAddress.users = {{"admin", "pw-admin", 1}};
    devices.push_back(std::make_unique<emulator::EmulatedDevice>(byAddress));
    if (!devices.back()->start())
        return 4;
    if (!writeAll(readyFd, servers.servers() + " " + std::to_string(devices.back()->port()) + "\n"))
        return 5;
    char c;
    while (::read(holdFd, &c, 1) > 0) {
    }
    devices.clear();
    return 0;
}

// Runs after the exit handlers registered later, the session layer's among
// them, and before the static objects made before it go: by then no session of
// the library may be open and no connect may run.
void checkLibraryIdleAtExit()
{
    for (int h = 0; h < tessline::kSessionCount; ++h) {
        if (tessline::isOpen(h)) {
            std::fprintf(stderr, "p2p_quit_probe: library session %d still open at exit\n", h);
            std::_Exit(16);
        }
    }
    if (tessline::library().activeCalls.load() != 0) {
        std::fprintf(stderr, "p2p_quit_probe: a connect still runs at exit\n");
        std::_Exit(16);
    }
}

std::string readLine(int fd)
{
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void addCamera(TQ_DBManager *db, const std::string &id)
{
    TQ_DeviceInfo r = devtest::p2pRecord(QString::fromStdString(id));
    db->insertDevice(&r);
}

} // namespace

int main(int argc, char **argv)
{
    // The devices' side: started below as a program of its own, since a forked
    // copy would share the library's wake-up descriptors with this process.
    if (argc > 1 && std::strcmp(argv[1], "--devices") == 0)
        return runDevices(kReadyFd, kHoldFd);
    const bool keepSessions = argc > 1 && std::strcmp(argv[1], "--keep-sessions") == 0;
    int ready[2], hold[2];
    // Closed on exec; the two ends the devices use are copied to fixed numbers.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
        return 10;
    const pid_t child = ::fork();
    if (child < 0)
        return 10;
    if (child == 0) {
        if (::dup2(ready[1], kReadyFd) < 0 || ::dup2(hold[0], kHoldFd) < 0)
            ::_exit(10);
        ::execl("/proc/self/exe", argv[0], "--devices", static_cast<char *>(nullptr));
        ::_exit(10);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    const std::string line = readLine(ready[0]);
    const std::string servers = line.substr(0, line.find(' '));
    const int port = line.find(' ') == std::string::npos ? 0 : std::atoi(line.c_str() + line.find(' ') + 1);
    if (servers.empty() || port <= 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fprintf(stderr, "p2p_quit_probe: the devices did not start (%d)\n",
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return 11;
    }

    std::atexit(checkLibraryIdleAtExit);
    const QString home = useTemporaryHome("p2p-quit-probe");
    // Left to the end of the process when the sessions are kept, as the
    // client leaves its main window.
    auto *app = new QCoreApplication(argc, argv);
    auto *db = new TQ_DBManager(home + QStringLiteral("/Data"));
    if (Tessline_Initialize(servers.c_str()) != 0)
        return 12;
    installDeviceSdkBackend();
    if (initDeviceSdk() != 0)
        return 12;
    for (int i = 0; i < kOnline; ++i)
        addCamera(db, did("ONLIN", i));
    for (int i = 0; i < kGone; ++i)
        addCamera(db, did("GONED", i));
    addCamera(db, did("NOONE", 0));
    TQ_DeviceInfo byAddress;
    byAddress.name = QStringLiteral("by-address");
    byAddress.did = QStringLiteral("127.0.0.1");
    byAddress.port = port;
    byAddress.user = QStringLiteral("admin");
    byAddress.pwd = QStringLiteral("pw-admin");
    byAddress.dev_group_id = GROUP_ID_DEFAULT_IP;
    db->insertDevice(&byAddress);

    TQ_DeviceManger::Environment env;
    env.db = db;
    env.sysConfigFile = home + QStringLiteral("/files/sysconfig.ini");
    env.defaultRecordDir = [home] { return home + QStringLiteral("/records"); };
    auto *registry = new TQ_DeviceManger(env);
    const QList<TQ_Camera *> cameras = registry->getDeviceList();
    const auto online = [&] {
        int n = 0;
        for (TQ_Camera *cam : cameras)
            n += cam->isOnline() && cam->getDeviceInfo().isp2p ? 1 : 0;
        return n;
    };
    if (!testsupport::waitUntil([&] { return online() == kOnline; }, kReadyWaitMs)) {
        std::fprintf(stderr, "p2p_quit_probe: %d of %d cameras online:", online(), kOnline);
        for (TQ_Camera *cam : cameras)
            std::fprintf(stderr, " %s %d", qUtf8Printable(cam->getDid()), cam->getStatus(TQ_Camera::KindConnection));
        std::fprintf(stderr, "\n");
        return 13;
    }
    for (TQ_Camera *cam : cameras)
        if (cam->isOnline())
            cam->startVideo();
    int connecting = 0;
    for (TQ_Camera *cam : cameras)
        connecting += cam->getDid().endsWith(QLatin1String("GONED")) &&
                      cam->getStatus(TQ_Camera::KindConnection) == SESSION_STATUS_CONNECTING;
    if (connecting != kGone) {
        std::fprintf(stderr, "p2p_quit_probe: %d of %d cameras still connecting\n", connecting, kGone);
        return 15;
    }
    // Quit at a different moment of the streams each run.
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    testsupport::runFor(50 + static_cast<int>(random() % 400));

    // The devices stay up until this process has gone.
    if (keepSessions)
        return 0;
    delete registry;
    delete db;
    delete app;
    ::close(hold[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 14;
}
