// Playing one recording of 1080p25 H.264 with A-law sound, made by our own
// writer: the client's player engine (wall time for the whole file, late
// frames, CPU seconds, peak memory, time from a seek to the first picture at
// the new place) next to mpv and ffplay on the same file in the same run.
//
// Usage: bench_playback [seconds=60] [file=bench-playback-<seconds>s.mp4]
// Each player runs in a process of its own, so its peak memory is its own.
// run.sh beside this file installs the peers and provides the display.
#include "../support/bench_process.h"
#include "app/TQ_AppManager.h"
#include "device/stream/TQ_FramePath.h"
#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "playback/KMP4Player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 25;
// Serves two purposes: the encoder gets a key frame every 2 * 25 = 50 frames, and runOurs()
// accepts a picture up to this many seconds before a seek target. Raising it for the file alone
// would loosen the seek check too.
constexpr int kKeySeconds = 2;
// Seek targets in tenths of the file, far apart from one to the next.
const int kSeekTenths[] = {5, 1, 8, 3, 7, 2, 9, 4, 6, 1};
// A picture this much after its time (one frame interval) counts as late.
constexpr double kLateSeconds = 1.0 / kFps;

// Seconds on a clock that never steps back. Its zero point is arbitrary, so only differences
// between two calls mean something.
double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool makeRecording(const std::string &path, int seconds)
{
    // A file that is already there and not empty is used as it is, whatever its length or content.
    // Delete it after changing the constants above, or the old recording is measured again.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
        return true;
    std::printf("making %s (%d s of %dx%d at %d fps)...\n", path.c_str(), seconds, kWidth, kHeight, kFps);
    std::fflush(stdout);
    media::VideoEncoder encoder;
    media::VideoEncoderConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.fps = kFps;
    config.keyInterval = kKeySeconds * kFps;
    if (!encoder.open(config))
        return false;
    int writer = 0, audio = 0;
    KVMP4Write_Create(&writer);
    KVAudio_Create(KVAUDIO_G711A, &audio);
    if (KVMP4Write_OpenMp4File(writer, path.c_str(), kWidth, kHeight, 2, 8000, 1, 258) < 0)
        return false;
    // One and a half bytes per pixel, 3,110,400 for 1920x1080: full-size brightness and two
    // quarter-size colour planes. The frame buffer starts empty because the encoder fills it.
    std::vector<std::uint8_t> picture(kWidth * kHeight * 3 / 2), frame;
    // The sound that lasts as long as one picture: 8000 / 25 = 320 samples, or 40 ms. A-law takes
    // one byte per sample, so 320 bytes fit easily in the 4096 below.
    std::vector<std::int16_t> pcm(8000 / kFps);
    std::vector<char> alaw(4096);
    double phase = 0;
    for (int i = 0; i < seconds * kFps; ++i) {
        // Milliseconds, 40 apart at 25 fps, so picture 25 has stamp 5001000. The integer division
        // is exact only for rates that divide 1000; at 30 fps each step would be 33 ms and the
        // file would run short.
        const int stamp = 5000000 + i * (1000 / kFps); // a device's uptime, as recordings keep it
        media::fillTestPattern(picture.data(), kWidth, kHeight, i);
        bool key = false;
        if (!encoder.encode(picture.data(), picture.size(), frame, key))
            return false;
        KVMP4Write_WriteVideoFrame(writer, reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size()),
                                   stamp, key ? 1 : 0);
        media::fillTone(pcm.data(), pcm.size(), 8000, 1000.0, 12000.0, &phase);
        // Set again on each turn because it is passed by address: it goes in as the room in the
        // buffer. The length written to the file is the return value, not this.
        int out = static_cast<int>(alaw.size());
        const int n = KVAudio_Encode(audio, reinterpret_cast<const char *>(pcm.data()),
                                     static_cast<int>(pcm.size() * 2), alaw.data(), &out);
        if (n > 0)
            KVMP4Write_WriteAudioFrame(writer, alaw.data(), n, stamp);
    }
    KVMP4Write_CloseMp4File(writer);
    KVMP4Write_Release(&writer);
    KVAudio_Destroy(&audio);
    return true;
}

// Our engine, in this (child) process.
int runOurs(const std::string &path)
{
    // Must come before the QApplication below, which picks its platform plugin while it is
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are locals
    // that outlive it.
    int argc = 1;
    char name[] = "bench_playback";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TQ_AppManager::getInstance()->setAllowRGB(0);

    KMP4Player player;
    // Position of the latest picture, in seconds. The picture handler writes it; the seek loop
    // below sets it to -1 and waits for it to reach the target.
    int lastPosition = -1;
    // Lateness against the first picture's wall time and stamp.
    double firstWall = -1;
    std::uint32_t firstStamp = 0;
    int late = 0;
    // With the application object as context the handler runs in this thread, even if the signal
    // comes from another one. So the variables it shares with this function need no lock, but it
    // then runs only while events are processed.
    QObject::connect(&player, &KMP4Player::sig_oneFrameYUV, &app, [&](QByteArray, int, int, int, int stamp) {
        lastPosition = player.positionOf(stamp);
        const double now = nowSeconds();
        // The first picture sets the reference. If it has stamp 5000000 and appears at 10.00 s,
        // the picture with stamp 5001000 is due at 11.00 s and counts as late after 11.04 s. The
        // difference is taken unsigned, so it stays right if the stamps wrap around.
        if (firstWall < 0) {
            firstWall = now;
            firstStamp = static_cast<std::uint32_t>(stamp);
        } else if (now > firstWall + (static_cast<std::uint32_t>(stamp) - firstStamp) / 1000.0 + kLateSeconds) {
            ++late;
        }
    });

    rusage before{}, after{};
    // Taken after the application and the player exist, so the CPU figure leaves out their
    // construction. Peak memory has no such baseline and covers the whole process.
    getrusage(RUSAGE_SELF, &before);
    QEventLoop loop;
    // Connected before StartVideo(), so the end of the file cannot be signalled while nobody
    // listens.
    QObject::connect(&player, &KMP4Player::sig_videoStreamFinished, &loop, &QEventLoop::quit);
    const double t0 = nowSeconds();
    if (!player.StartVideo(path.c_str())) {
        std::printf("ours: the file does not start\n");
        return 1;
    }
    loop.exec();
    const double wall = nowSeconds() - t0;
    getrusage(RUSAGE_SELF, &after);
    player.StopVideo();
    const long long pictures = player.picturesShown() + player.picturesReplaced();
    // Printed before the seeks, during which the handler keeps adding to the late count. The
    // percentage compares wall time with the file's length: 60.6 s for a 60 s file gives +1.00 %.
    // The max() avoids dividing by zero when the length is 0.
    std::printf("ours   whole file: wall %.2f s (file %d s, %+.2f %%), pictures %lld (%lld replaced), late frames %d, "
                "cpu %.2f s, peak rss %ld MiB\n",
                wall, player.fileInfo().nDurationInSecond,
                100.0 * (wall - player.fileInfo().nDurationInSecond) / std::max(1, player.fileInfo().nDurationInSecond),
                pictures, player.picturesReplaced(), late, cpuSeconds(after) - cpuSeconds(before), peakRssKb() / 1024);

    // Seeks: from Seek to the first picture at the new second.
    player.StartVideo(path.c_str());
    // Half a second of normal playback, with events processed, keeps the cost of starting out of
    // the first seek's time.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        app.processEvents(QEventLoop::AllEvents, 10);
    std::vector<double> ms;
    for (const int tenth : kSeekTenths) {
        const int target = player.fileInfo().nDurationInSecond * tenth / 10;
        // Forgets the position from before the seek. In a 60 s file the first target is 30, and a
        // picture from second 28 to 31 ends the wait; the targets lie far enough apart that a
        // picture left over from the previous place falls outside that range.
        lastPosition = -1;
        const double s0 = nowSeconds();
        player.Seek(target);
        QElapsedTimer limit;
        limit.start();
        // The reader lands on the key frame at or before the second.
        while (!(lastPosition >= target - kKeySeconds && lastPosition <= target + 1) && limit.elapsed() < 20000)
            app.processEvents(QEventLoop::AllEvents, 1);
        // A seek that reaches its 20 s limit is still recorded, at about 20000 ms, so it shows up
        // in the worst figure instead of vanishing.
        ms.push_back((nowSeconds() - s0) * 1000);
    }
    player.StopVideo();
    // The median and the worst are read by index, so the order matters. Of ten values, the median
    // is the sixth smallest.
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        std::printf("ours   seek: %zu seeks, median %.1f ms, worst %.1f ms\n", ms.size(), ms[ms.size() / 2], ms.back());
    return 0;
}

// The defaults describe a run that could not be forked or waited for, which printPeer() reports
// just like a missing program. A status of -1 means the process was ended by a signal.
struct PeerRun {
    bool started = false;
    int status = 0;
    double wall = 0;
    double cpu = 0;
    long rssKb = 0;
};

PeerRun runPeer(std::vector<std::string> args)
{
    PeerRun r;
    // execvp() wants writable, null-terminated pointers. They point into this function's own copy
    // of the arguments, which must not change once they are taken.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const double t0 = nowSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // ffplay plays its sound through SDL; the dummy driver lets it run without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execvp(argv[0], argv.data());
        // Reached only if execvp() failed; 127 is what the shell uses for a command not found.
        // _exit() does not flush the stdio buffers copied from the parent, so nothing is printed
        // twice.
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    // wait4() returns the usage of this one child, while RUSAGE_CHILDREN would mix in the players
    // that ran before it. The figures include the program's start-up, unlike the wall and CPU
    // times of our engine.
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0)
        return r;
    r.wall = nowSeconds() - t0;
    r.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.cpu = cpuSeconds(ru);
    r.rssKb = ru.ru_maxrss;
    return r;
}

void printPeer(const char *name, const PeerRun &r)
{
    if (!r.started) {
        std::printf("%-6s missing (not installed): no figures\n", name);
        return;
    }
    std::printf("%-6s whole file: wall %.2f s, cpu %.2f s, peak rss %ld MiB%s\n", name, r.wall, r.cpu, r.rssKb / 1024,
                r.status == 0 ? "" : " (exit status not 0)");
}

// mpv's seeks through its IPC socket, each timed to its playback-restart event.
void mpvSeeks(const std::string &path, int duration)
{
    const std::string socketPath = "/tmp/bench-playback-mpv-" + std::to_string(getpid());
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const std::string ipc = "--input-ipc-server=" + socketPath;
        // keep-open stops mpv from exiting at the end of the file, so it is still there for later
        // seeks.
        execlp("mpv", "mpv", "--vo=null", "--ao=null", "--no-config", "--keep-open=yes", ipc.c_str(), path.c_str(),
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int fd = -1;
    // Tries for about 3 s, every 10 ms, until mpv has created its socket. Each try uses a new
    // socket, as one whose connect() failed is not reliably reusable.
    for (int i = 0; i < 300 && fd < 0; ++i) {
        usleep(10000);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        if (connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            fd = s;
        else
            close(s);
    }
    std::vector<double> ms;
    if (fd >= 0) {
        usleep(500000);
        // Holds the end of a read that stopped in the middle of a line, until the next read
        // completes it.
        std::string pending;
        for (const int tenth : kSeekTenths) {
            const int target = duration * tenth / 10;
            const std::string cmd = "{\"command\":[\"seek\"," + std::to_string(target) + ",\"absolute\"]}\n";
            const double s0 = nowSeconds();
            if (write(fd, cmd.data(), cmd.size()) != static_cast<ssize_t>(cmd.size()))
                break;
            bool restarted = false;
            while (!restarted && nowSeconds() - s0 < 5) {
                char buf[4096];
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                pending.append(buf, static_cast<std::size_t>(n));
                std::size_t eol;
                while ((eol = pending.find('\n')) != std::string::npos) {
                    // The whole line must match; command replies and other events are dropped.
                    if (pending.compare(0, eol, "{\"event\":\"playback-restart\"}") == 0)
                        restarted = true;
                    pending.erase(0, eol + 1);
                }
            }
            ms.push_back((nowSeconds() - s0) * 1000);
        }
        // The length below leaves out the string's closing NUL, which is not part of the JSON
        // line.
        const char quit[] = "{\"command\":[\"quit\"]}\n";
        (void)!write(fd, quit, sizeof quit - 1);
        close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(socketPath.c_str());
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        std::printf("mpv    seek: not measured (no IPC socket)\n");
    else
        std::printf("mpv    seek: %zu seeks, median %.1f ms, worst %.1f ms\n", ms.size(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number gives 0, which is raised to 5 like any shorter length.
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    const std::string path = argc > 2 ? argv[2] : "bench-playback-" + std::to_string(seconds) + "s.mp4";
    if (!makeRecording(path, seconds)) {
        std::printf("cannot make %s\n", path.c_str());
        return 1;
    }
    std::printf("file %s\n", path.c_str());
    // Empties the buffer before the fork; otherwise the child would inherit the text and print it
    // a second time when output goes to a pipe or file.
    std::fflush(stdout);

    const pid_t ours = fork();
    if (ours == 0) {
        const int rc = runOurs(path);
        // Needed because _exit() would discard what runOurs() has printed but not yet written.
        std::fflush(stdout);
        _exit(rc);
    }
    int status = 0;
    waitpid(ours, &status, 0);

    printPeer("mpv", runPeer({"mpv", "--vo=null", "--ao=null", "--no-config", path}));
    printPeer("ffplay", runPeer({"ffplay", "-autoexit", "-loglevel", "quiet", path}));
    // Asking for the version ends at once and shows whether mpv can be started. The seek targets
    // for mpv come from the seconds argument, ours from the file's own length, so they agree only
    // if the argument matches the file.
    if (runPeer({"mpv", "--version"}).started)
        mpvSeeks(path, seconds);
    else
        std::printf("mpv    seek: missing (not installed)\n");
    return 0;
}
