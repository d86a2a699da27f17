// Sound servers for tests: whether the shared one answers (listening tests
// need one: scripts/test.sh starts one with a null sink; `ctest` by hand may
// run without), and servers a test points its process at: none, one that
// never answers, and one of its own that it can stall or end.
#pragma once

#include "TestWait.h"

#include "platform/udp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

inline bool soundServerAnswers()
{
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return probe.waitForFinished(3000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Dominant frequency of 16-bit mono samples by a plain DFT scan, coarse then fine.
inline double dominantFrequency(const std::vector<qint16> &s, int rate)
{
    auto power = [&](double f) {
        double re = 0, im = 0;
        const double w = 2 * M_PI * f / rate;
        for (std::size_t i = 0; i < s.size(); ++i) {
            re += s[i] * std::cos(w * static_cast<double>(i));
            im += s[i] * std::sin(w * static_cast<double>(i));
        }
        return re * re + im * im;
    };
    double best = 0, bestPower = -1;
    for (double f = 100; f < rate / 2.0 - 50; f += 10)
        if (const double p = power(f); p > bestPower)
            bestPower = p, best = f;
    const double coarse = best;
    for (double f = coarse - 10; f <= coarse + 10; f += 0.5)
        if (const double p = power(f); p > bestPower)
            bestPower = p, best = f;
    return best;
}

// Sets an environment variable while it lives, and puts back what was there.
class EnvironmentValue {
public:
    EnvironmentValue(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue &) = delete;
    EnvironmentValue &operator=(const EnvironmentValue &) = delete;

private:
    const char *m_name;
    std::string m_old;
    bool m_had = false;
};

// Points the sound client of this process at another server while it lives.
class ServerAddress {
public:
    explicit ServerAddress(const QString &address) : m_value("PULSE_SERVER", address.toLocal8Bit().toStdString()) {}

private:
    EnvironmentValue m_value;
};

// A local socket that takes connections into its backlog and never answers.
class SilentServer {
public:
    explicit SilentServer(const QString &path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(address.sun_path, p.constData(), std::min<std::size_t>(p.size(), sizeof address.sun_path - 1));
        m_listening = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      listen(m_fd, 8) == 0;
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

// Points this process, while it lives, at a server that is missing or at
// one that takes the connection and never answers.
class StandInServer {
public:
    enum class Kind { Missing, Silent };
    explicit StandInServer(Kind kind)
        : m_path(m_dir.filePath(QStringLiteral("native"))),
          m_silent(kind == Kind::Silent ? std::make_unique<SilentServer>(m_path) : nullptr),
          m_address(QStringLiteral("unix:") + m_path)
    {
    }
    bool ready() const { return m_dir.isValid() && (!m_silent || m_silent->listening()); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<SilentServer> m_silent;
    ServerAddress m_address;
};

// A sound server of the test's own, with one null sink and one null source,
// so a test can stall, watch or end it without touching the shared one.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer() { kill(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Whether the server program is installed (the test scripts install it).
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }
    // Starts it and waits until it answers.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socketPath(),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=private_sink"),
                         QStringLiteral("-L"), QStringLiteral("module-null-source source_name=private_mic")});
        if (!m_process.waitForStarted(3000))
            return false;
        return testsupport::waitUntil([&] { return pactl({QStringLiteral("info")}).has_value(); }, 5000);
    }
    QString address() const { return QStringLiteral("unix:") + socketPath(); }
    // pactl's output, or nothing when it failed.
    std::optional<QByteArray> pactl(QStringList args) const
    {
        QProcess p;
        args.prepend(address());
        args.prepend(QStringLiteral("-s"));
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(3000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    // Stops the sink playing (true) or lets it go on (false).
    bool suspendSink(bool suspend) const
    {
        return pactl({QStringLiteral("suspend-sink"), QStringLiteral("private_sink"),
                      suspend ? QStringLiteral("1") : QStringLiteral("0")})
            .has_value();
    }
    // How far behind its writer this process's playback stream plays, in ms
    // (what it holds plus the sink's own delay); -1 without such a stream.
    int playbackLatencyMs() const
    {
        const auto listing = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        if (!listing)
            return -1;
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
        for (const QByteArray &input : listing->split('#')) {
            if (!input.contains("application.process.id = \"" + pid + "\""))
                continue;
            const auto usec = [&](const QByteArray &key) -> long long {
                const int at = input.indexOf(key);
                return at < 0 ? -1 : input.mid(at + key.size()).trimmed().split(' ').value(0).toLongLong();
            };
            const long long buffer = usec("Buffer Latency:"), sink = usec("Sink Latency:");
            if (buffer >= 0 && sink >= 0)
                return static_cast<int>((buffer + sink) / 1000);
        }
        return -1;
    }
    // Ends it as a crash would.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }

    QTemporaryDir m_dir;
    QProcess m_process;
};

// Records what a private server's sink plays (8000 Hz mono), noting when
// each part came: a suspended sink's monitor records nothing, so the
// recording's own length is no clock. Read on the thread that made it.
class SinkRecorder {
public:
    static constexpr int kRate = 8000;
    static constexpr int kWindow = kRate / 100; // 10 ms of samples

    explicit SinkRecorder(const PrivateSoundServer &server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server.address());
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral("parecord"),
                        {QStringLiteral("--device=private_sink.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    }
    ~SinkRecorder()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    SinkRecorder(const SinkRecorder &) = delete;
    SinkRecorder &operator=(const SinkRecorder &) = delete;

    // Waits until the recording runs; its position 0 is then, and the clock starts.
    bool start()
    {
        if (!m_process.waitForStarted(3000))
            return false;
        QByteArray first;
        const bool running = testsupport::waitUntil([&] {
            first += m_process.readAllStandardOutput();
            return !first.isEmpty();
        });
        m_clock.start();
        return running;
    }
    // Keeps recording for ms.
    void pump(int ms)
    {
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < ms) {
            testsupport::runFor(5);
            const QByteArray more = m_process.readAllStandardOutput();
            if (!more.isEmpty()) {
                m_raw += more;
                m_arrived.emplace_back(m_clock.elapsed(), m_raw.size());
            }
        }
    }
    // Milliseconds since start().
    qint64 nowMs() const { return m_clock.elapsed(); }
    const QByteArray &raw() const { return m_raw; }
    // The 10 ms windows of the recording: true where sound plays.
    std::vector<bool> sounding() const
    {
        std::vector<bool> out;
        const auto *s = reinterpret_cast<const qint16 *>(m_raw.constData());
        const int n = m_raw.size() / 2;
        for (int at = 0; at + kWindow <= n; at += kWindow) {
            int peak = 0;
            for (int i = at; i < at + kWindow; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            out.push_back(peak > 1000);
        }
        return out;
    }
    // When the window that ends before window index end came, in ms since start(); -1 not yet.
    double windowArrivalMs(std::size_t end) const
    {
        const int bytes = static_cast<int>(end) * kWindow * 2;
        const auto it = std::lower_bound(m_arrived.begin(), m_arrived.end(), bytes,
                                         [](const std::pair<qint64, int> &a, int b) { return a.second < b; });
        return it == m_arrived.end() ? -1.0 : static_cast<double>(it->first);
    }

    // The sound between the first and the last window that plays: how
    // much plays, its silent stretches (gaps) and when it ended.
    struct Heard {
        int soundMs = 0;
        int gaps = 0;
        int gapMs = 0;
        double endMs = -1;                           // when the last window that plays came
        std::vector<std::pair<double, int>> gapList; // when each gap ended, its length
    };
    Heard heard() const
    {
        Heard h;
        const std::vector<bool> on = sounding();
        const auto first = std::find(on.begin(), on.end(), true);
        const auto last = std::find(on.rbegin(), on.rend(), true);
        if (first == on.end() || last == on.rend())
            return h;
        const std::size_t begin = static_cast<std::size_t>(first - on.begin());
        const std::size_t end = on.size() - static_cast<std::size_t>(last - on.rbegin()); // one past
        int silent = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (!on[i]) {
                ++silent;
                continue;
            }
            h.soundMs += 10;
            if (silent > 0) {
                ++h.gaps;
                h.gapMs += silent * 10;
                h.gapList.emplace_back(windowArrivalMs(i), silent * 10);
            }
            silent = 0;
        }
        h.endMs = windowArrivalMs(end);
        return h;
    }

private:
    QProcess m_process;
    QByteArray m_raw;
    QElapsedTimer m_clock;
    std::vector<std::pair<qint64, int>> m_arrived; // ms, bytes so far
};

// A way to a private server along which what this process's sound clients
// send can be held up for a while, as a busy server reads it late while its
// sink plays on. Clients of this process point at it while it lives, and
// share no memory with the server then: everything goes along the socket.
class HeldLink {
public:
    explicit HeldLink(const PrivateSoundServer &server)
        : m_serverPath(server.address().mid(QStringLiteral("unix:").size()).toLocal8Bit())
    {
        const QString config = m_dir.filePath(QStringLiteral("client.conf"));
        QFile file(config);
        const bool configured = file.open(QIODevice::WriteOnly) && file.write("enable-shm = no\n") > 0;
        file.close();
        m_config = std::make_unique<EnvironmentValue>("PULSE_CLIENTCONFIG", config.toLocal8Bit().toStdString());
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un at = addressOf(m_dir.filePath(QStringLiteral("held")).toLocal8Bit());
        if (!configured || m_listen < 0 || bind(m_listen, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
            listen(m_listen, 8) != 0 || !m_waker.valid())
            return;
        m_address = std::make_unique<ServerAddress>(QStringLiteral("unix:") + QString::fromLocal8Bit(at.sun_path));
        m_thread = std::thread([this] { run(); });
    }
    ~HeldLink()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_waker.wake();
            m_thread.join();
        }
        if (m_listen >= 0)
            close(m_listen);
    }
    HeldLink(const HeldLink &) = delete;
    HeldLink &operator=(const HeldLink &) = delete;

    bool ready() const { return m_thread.joinable(); }
    // Nothing the clients send from now on reaches the server for ms.
    void hold(int ms)
    {
        m_heldUntil =
            std::chrono::steady_clock::now().time_since_epoch().count() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::milliseconds(ms)).count();
        m_waker.wake();
    }

private:
    static sockaddr_un addressOf(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min<std::size_t>(static_cast<std::size_t>(path.size()), sizeof address.sun_path - 1));
        return address;
    }
    // Moves what one end has to the other; false once either end is gone.
    static bool pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        for (ssize_t done = 0; n > 0 && done < n;) {
            // An end that went away is an end, not a signal that ends the test.
            const ssize_t w = ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            done += w;
        }
        return n > 0;
    }
    void run()
    {
        struct Pair {
            int client, server;
        };
        std::vector<Pair> pairs;
        while (!m_stop) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            const long long heldFor = m_heldUntil.load() - now;
            const bool held = heldFor > 0;
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_waker.fd(), POLLIN, 0}};
            for (const Pair &p : pairs) {
                fds.push_back({p.client, static_cast<short>(held ? 0 : POLLIN), 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            const int timeoutMs = held ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              std::chrono::steady_clock::duration(heldFor))
                                                              .count()) +
                                             1
                                       : -1;
            if (poll(fds.data(), fds.size(), timeoutMs) < 0)
                continue;
            if (fds[1].revents)
                m_waker.reset();
            const std::size_t polled = pairs.size();
            if (fds[0].revents & POLLIN) {
                const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_un at = addressOf(m_serverPath);
                if (client >= 0 && server >= 0 &&
                    ::connect(server, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0) {
                    pairs.push_back({client, server});
                } else {
                    for (int fd : {client, server})
                        if (fd >= 0)
                            close(fd);
                }
            }
            for (std::size_t i = 0; i < polled; ++i) {
                const pollfd &c = fds[2 + 2 * i], &v = fds[3 + 2 * i];
                const bool open = (!c.revents || pass(pairs[i].client, pairs[i].server)) &&
                                  (!v.revents || pass(pairs[i].server, pairs[i].client));
                if (!open) {
                    close(pairs[i].client);
                    close(pairs[i].server);
                    pairs[i].client = pairs[i].server = -1;
                }
            }
            pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair &p) { return p.client < 0; }),
                        pairs.end());
        }
        for (const Pair &p : pairs) {
            close(p.client);
            close(p.server);
        }
    }

    QTemporaryDir m_dir;
    QByteArray m_serverPath;
    std::unique_ptr<EnvironmentValue> m_config;
    std::unique_ptr<ServerAddress> m_address;
    int m_listen = -1;
    platform::Waker m_waker;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_heldUntil{0};
    std::thread m_thread;
};
