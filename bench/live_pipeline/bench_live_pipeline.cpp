// N cameras of the client watching N emulated 1080p H.264 devices at 25 fps
// through the whole live pipeline (session, stream buffers, decode threads,
// picture delivery to the video surfaces), next to FFmpeg decoding the same
// stream alone on one thread.
//
// Usage: bench_live_pipeline [seconds=30] [N ...=1 4 16 36]
// Each N runs in a process of its own (so peak memory is its own), with the
// emulated devices in a further process (so their cost is not counted).
// The surfaces take every picture (the copy the renderer keeps) but are not
// drawn: drawing is the GL driver's work, which under Xvfb is software.
#include "TQ_Camera.h"
#include "TQ_OpenglWidget.h"
#include "app/TQ_AppManager.h"
#include "emulator/emulator.h"
#include "emulator/frame_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kResolution1080p = 6;
constexpr int kFps = 25;
constexpr int kKeyInterval = 50;

double cpuSeconds(const rusage &r)
{
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

long peakRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

long currentRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

emulator::DeviceConfig deviceConfig(int i)
{
    emulator::DeviceConfig c;
    c.name = "cam" + std::to_string(i);
    c.family = "rq";
    c.users.push_back({"admin", "bench-pw", 1});
    c.series = 'X';
    c.videoCodec = 2;
    c.resolution = kResolution1080p;
    c.fps = kFps;
    c.keyInterval = kKeyInterval;
    c.audioCodec = 0;
    c.maxSessions = 2;
    return c;
}

// Child process: plays n devices until the parent closes the pipe.
[[noreturn]] void runDevices(int n, int portsFd, int quitFd)
{
    std::vector<emulator::DeviceConfig> configs;
    for (int i = 0; i < n; ++i)
        configs.push_back(deviceConfig(i));
    emulator::Emulator emu;
    std::string error;
    std::vector<int> ports;
    if (emu.start(configs, &error))
        for (int i = 0; i < n; ++i)
            ports.push_back(emu.device(static_cast<std::size_t>(i))->port());
    const int count = static_cast<int>(ports.size());
    if (write(portsFd, &count, sizeof(count)) < 0 ||
        (count > 0 && write(portsFd, ports.data(), sizeof(int) * ports.size()) < 0))
        _exit(1);
    close(portsFd);
    char c;
    while (read(quitFd, &c, 1) > 0) {
    }
    emu.stop();
    _exit(0);
}

struct RunResult {
    double cpuPerFrameMs = 0;
    long long decoded = 0, expected = 0, overflowed = 0, replaced = 0, waitKey = 0;
    double memPerCameraMb = 0;
    long peakMb = 0;
};

// Child process: the client side for n cameras.
int runClient(int n, int seconds, double ffmpegMs, int argc, char **argv)
{
    int portsPipe[2], quitPipe[2];
    if (pipe(portsPipe) != 0 || pipe(quitPipe) != 0)
        return 1;
    const pid_t devices = fork();
    if (devices == 0) {
        close(portsPipe[0]);
        close(quitPipe[1]);
        runDevices(n, portsPipe[1], quitPipe[0]);
    }
    close(portsPipe[1]);
    close(quitPipe[0]);
    int count = 0;
    std::vector<int> ports;
    if (read(portsPipe[0], &count, sizeof(count)) == sizeof(count) && count == n) {
        ports.resize(static_cast<std::size_t>(n));
        if (read(portsPipe[0], ports.data(), sizeof(int) * ports.size()) != static_cast<ssize_t>(sizeof(int) * n))
            ports.clear();
    }
    if (static_cast<int>(ports.size()) != n) {
        std::fprintf(stderr, "the emulated devices did not start\n");
        return 1;
    }

    QApplication app(argc, argv);
    TQ_AppManager::getInstance()->setAllowRGB(0);
    const long baseRssKb = currentRssKb();
    std::vector<std::unique_ptr<TQ_Camera>> cameras;
    std::vector<std::unique_ptr<TQ_OpenglWidget>> surfaces;
    for (int i = 0; i < n; ++i) {
        TQ_DeviceInfo rec;
        rec.did = QStringLiteral("127.0.0.1");
        rec.port = ports[static_cast<std::size_t>(i)];
        rec.isp2p = 0;
        rec.user = QStringLiteral("admin");
        rec.pwd = QStringLiteral("bench-pw");
        auto cam = std::make_unique<TQ_Camera>(rec);
        auto surface = std::make_unique<TQ_OpenglWidget>();
        TQ_OpenglWidget *s = surface.get();
        QObject::connect(cam.get(), &TQ_Camera::sig_receiveOneVideoFrame, s,
                         [s](QString, int kind, QByteArray data, int, int w, int h, int, int, int, int, void *) {
                             if (kind == TQ_FrameKind::LiveI420)
                                 s->OnReadDataYUV(reinterpret_cast<const unsigned char *>(data.constData()), w, h);
                         });
        cam->connectToDevice();
        cameras.push_back(std::move(cam));
        surfaces.push_back(std::move(surface));
    }
    QElapsedTimer wait;
    wait.start();
    auto allOnline = [&] {
        for (auto &c : cameras)
            if (!c->isOnline())
                return false;
        return true;
    };
    while (!allOnline() && wait.elapsed() < 20000)
        app.processEvents(QEventLoop::AllEvents, 20);
    if (!allOnline()) {
        std::fprintf(stderr, "not every camera came online\n");
        return 1;
    }
    for (auto &c : cameras)
        c->startVideo();
    // Settle: every stream past its first key frame and the decoders warm.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        app.processEvents(QEventLoop::AllEvents, 20);

    std::vector<TQ_Camera::StreamStats> before;
    for (auto &c : cameras)
        before.push_back(c->streamStats());
    rusage r0{};
    getrusage(RUSAGE_SELF, &r0);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    rusage r1{};
    getrusage(RUSAGE_SELF, &r1);

    RunResult res;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto after = cameras[i]->streamStats();
        res.decoded += after.picturesDecoded - before[i].picturesDecoded;
        res.overflowed += after.blocksOverflowed - before[i].blocksOverflowed;
        res.replaced += after.picturesReplaced - before[i].picturesReplaced;
        res.waitKey += after.blocksWaitingKey - before[i].blocksWaitingKey;
    }
    res.expected = static_cast<long long>(n) * kFps * seconds;
    res.cpuPerFrameMs =
        res.decoded > 0 ? (cpuSeconds(r1) - cpuSeconds(r0)) * 1000.0 / static_cast<double>(res.decoded) : 0;
    res.peakMb = peakRssKb() / 1024;
    res.memPerCameraMb = static_cast<double>(peakRssKb() - baseRssKb) / 1024.0 / n;
    for (auto &c : cameras)
        c->stopVideo();
    cameras.clear();
    surfaces.clear();
    close(quitPipe[1]);
    waitpid(devices, nullptr, 0);

    const long long dropped = res.overflowed + res.replaced;
    std::printf("N=%-3d  decoded %7lld of %7lld expected (%5.1f%%)  CPU/frame %6.2f ms  blocks lost %lld  "
                "pictures superseded %lld  frames held for a key %lld  peak RSS %ld MB  per camera %.1f MB\n",
                n, res.decoded, res.expected,
                100.0 * static_cast<double>(res.decoded) / static_cast<double>(res.expected), res.cpuPerFrameMs,
                res.overflowed, res.replaced, res.waitKey, res.peakMb, res.memPerCameraMb);
    if (ffmpegMs > 0)
        std::printf("       CPU per frame against FFmpeg alone: %.2f (aim at most 1.25); frames dropped %lld (aim 0 at "
                    "N=16); memory per camera %.1f MB (aim under 40)\n",
                    res.cpuPerFrameMs / ffmpegMs, dropped, res.memPerCameraMb);
    std::fflush(stdout);
    return 0;
}

// FFmpeg alone: the same 1080p loop, decoded on one thread, CPU per frame in ms.
double ffmpegAlone(int repeat)
{
    auto loop = emulator::defaultFrameSource()->video(2, kResolution1080p, kFps, kKeyInterval);
    if (!loop)
        return -1;
    char path[] = "/tmp/bench_live_pipeline_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    long long frames = 0;
    for (int r = 0; r < repeat; ++r)
        for (const auto &f : loop->frames) {
            if (write(fd, f.data.data(), f.data.size()) < 0) {
                close(fd);
                unlink(path);
                return -1;
            }
            ++frames;
        }
    close(fd);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-threads", "1", "-f", "h264", "-i", path, "-f", "null", "-",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    unlink(path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return cpuSeconds(ru) * 1000.0 / static_cast<double>(frames);
}

} // namespace

int main(int argc, char **argv)
{
    int seconds = 30;
    std::vector<int> counts;
    if (argc > 1)
        seconds = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {1, 4, 16, 36};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");

    std::printf("live pipeline: %d s per run, 1920x1080 H.264 at %d fps, key frame every %d\n", seconds, kFps,
                kKeyInterval);
    std::fflush(stdout);
    const double ff = ffmpegAlone(4);
    std::printf("FFmpeg alone (-threads 1, same stream): CPU/frame %.2f ms\n", ff);
    std::fflush(stdout);
    for (int n : counts) {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(runClient(n, seconds, ff, argc, argv));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("N=%d failed\n", n);
    }
    return 0;
}
