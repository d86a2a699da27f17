// camera-emulator and session-probe as programs: the whole road from the
// command line, on loopback.
#include "platform/socket.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BuildPaths.h"
#include "TestWait.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; spawn() copies the variables from it.
extern char **environ;

namespace {

// A plain handle to a process made by spawn(): copies share the same pid and descriptors, and
// destroying one neither ends the process nor closes a pipe. Call wait() once for each child,
// since that collects its exit status.
struct Child {
    pid_t pid = -1;
    int out = -1; // the child's standard output
    int in = -1;  // the child's standard input
    // Output that was read but not yet handed out by waitLine().
    std::string buffer;

    // Reads until a line containing `needle` arrived; returns that line.
    std::string waitLine(const std::string &needle, int timeoutMs)
    {
        // One deadline for the whole call, so output that keeps arriving without a match cannot
        // extend it.
        const std::uint64_t end = platform::monotonicMs() + static_cast<std::uint64_t>(timeoutMs);
        for (;;) {
            std::size_t start = 0;
            // Only lines ended by a newline are compared; an unfinished one stays in the buffer
            // until the rest arrives.
            for (std::size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1) {
                const std::string line = buffer.substr(start, nl - start);
                if (line.find(needle) != std::string::npos) {
                    // Drops the match and everything before it, so successive waits must follow
                    // the order of the output; a line that was passed over cannot be found later.
                    buffer.erase(0, nl + 1);
                    return line;
                }
            }
            const std::uint64_t now = platform::monotonicMs();
            if (now >= end)
                return "";
            pollfd p{out, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the buffer and the
            // deadline decide.
            if (::poll(&p, 1, static_cast<int>(end - now)) <= 0)
                continue;
            char b[4096];
            const ssize_t n = ::read(out, b, sizeof(b));
            // End of output or a read error. What was read stays in the buffer, and readAll()
            // relies on that.
            if (n <= 0)
                return "";
            buffer.append(b, static_cast<std::size_t>(n));
        }
    }
    // Waits for the exit; -1 when it did not end in time (it is then killed).
    int wait(int timeoutMs)
    {
        int status = 0;
        // With WNOHANG waitpid gives 0 while the child is running, so any other result ends the
        // wait.
        if (!testsupport::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, timeoutMs)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        // Death by a signal also gives -1, so no exit code can be mistaken for it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string readAll(int timeoutMs)
    {
        // The needle starts with a control character that the programs are not expected to print,
        // so the whole output stays in the buffer. Output left in the pipe can still be read after
        // the child has exited.
        waitLine("\x01never", timeoutMs); // reads until end of output or time
        return buffer;
    }
};

// Starts a program with its standard input and output on pipes; standard error stays that of the
// test. args[0] must be a path, as posix_spawn does not search PATH. The extra variables are added
// to the test's own environment.
Child spawn(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv = {})
{
    int outPipe[2], inPipe[2];
    // Close-on-exec keeps these ends out of every child, including ones started later. The copies
    // made by dup2 as descriptors 0 and 1 do not carry the flag, so those survive the exec.
    EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Filled completely before pointers into it are taken: a vector that grows moves its strings,
    // and the pointers would dangle.
    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e)
        envStore.push_back(*e);
    for (const auto &e : extraEnv)
        envStore.push_back(e);
    std::vector<char *> envp;
    for (auto &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
    // The parent closes the child's ends next. If it kept the write end of the output pipe,
    // reading would never reach end of output after the child exits.
    posix_spawn_file_actions_destroy(&fa);
    ::close(outPipe[1]);
    ::close(inPipe[0]);
    c.out = outPipe[0];
    c.in = inPipe[1];
    return c;
}

std::string writeConfig()
{
    const char *tmp = std::getenv("VELDANOR_TEST_TMP");
    // The process id keeps test processes that run side by side from sharing a file. The caller
    // removes it.
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/cli-emulator-" + std::to_string(::getpid()) + ".conf";
    std::ofstream f(path);
    f << "[device porch]\n"
         "user = admin:porch-pw:1\n"
         "series = L\n"
         "resolution = 0\n"
         "fps = 10\n"
         "key_interval = 5\n";
    // The stream closes on return, so the file is complete before the emulator is started on it.
    return path;
}

} // namespace

TEST(ToolsCli, EmulatorAndProbeShowTheWholeRoad)
{
    const std::string config = writeConfig();
    // Control port 0 lets the system choose a free port, so the test has to read the number from
    // the output.
    Child emu = spawn({EMULATOR_BIN, "--config", config, "--control-port", "0"});
    const std::string listening = emu.waitLine("device porch listening on 127.0.0.1:", 10000);
    ASSERT_FALSE(listening.empty());
    const std::string port = listening.substr(listening.rfind(':') + 1);
    const std::string control = emu.waitLine("control on 127.0.0.1:", 5000);
    ASSERT_FALSE(control.empty());
    ASSERT_FALSE(emu.waitLine("ready", 5000).empty());

    // Get 288: the status road, the AV record and 116 bytes.
    Child probe = spawn(
        {PROBE_BIN, "--address", "127.0.0.1", "--port", port, "--user", "admin", "--request", "288", "--stream", "1"},
        {"VELDANOR_PROBE_PASSWORD=porch-pw"});
    const int rc = probe.wait(20000);
    const std::string out = probe.readAll(500);
    EXPECT_EQ(rc, 0) << out;
    const std::size_t s1 = out.find("status 1 Connecting"), s2 = out.find("status 2 Initializing"),
                      s11 = out.find("status 11 Connected");
    ASSERT_NE(s1, std::string::npos) << out;
    ASSERT_NE(s2, std::string::npos) << out;
    ASSERT_NE(s11, std::string::npos) << out;
    EXPECT_LT(s1, s2);
    EXPECT_LT(s2, s11);
    EXPECT_NE(out.find("av video_codec=2 audio_codec=258"), std::string::npos) << out;
    EXPECT_NE(out.find("reply 289: 116 bytes"), std::string::npos) << out;
    // The newline makes this match a count of exactly zero, which must not appear since a stream
    // was requested.
    EXPECT_EQ(out.find("frames 0\n"), std::string::npos) << out;

    // Set 290 (flip both, mask 0x80) and see the change through the control port.
    std::string set(116 * 2, '0');
    // Two digits a byte, so byte 28 starts at character 56 and the mask at byte 52 starts at
    // character 104. Everything else is zero, and only what the mask selects is applied.
    set.replace(28 * 2, 2, "03");
    set.replace(52 * 2, 2, "80");
    Child setter = spawn(
        {PROBE_BIN, "--address", "127.0.0.1", "--port", port, "--user", "admin", "--request", "290", "--record", set},
        {"VELDANOR_PROBE_PASSWORD=porch-pw"});
    EXPECT_EQ(setter.wait(20000), 0);
    EXPECT_NE(setter.readAll(500).find("reply 291: 4 bytes\n00000000"), std::string::npos);

    platform::TcpSocket ctl;
    ASSERT_EQ(
        ctl.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(control.substr(control.rfind(':') + 1))), 5000),
        platform::IoResult::Ok);
    const std::string cmd = "dump porch 289\n";
    ASSERT_EQ(ctl.sendAll(cmd.data(), cmd.size(), 2000), platform::IoResult::Ok);
    std::string dump;
    char c;
    // Read one byte at a time so as to stop right at the "ok" line. A timeout or a closed
    // connection ends the loop too, and the checks below then fail on the short text.
    while (dump.find("ok\n") == std::string::npos && ctl.recvAll(&c, 1, 5000) == platform::IoResult::Ok)
        dump += c;
    // Characters 56 and 57 are needed next; substr throws if the text ends before its start
    // position.
    ASSERT_GE(dump.size(), 64u);
    EXPECT_EQ(dump.substr(28 * 2, 2), "03") << dump;

    // A wrong password: bad-login status, exit code 1, never online.
    Child bad = spawn({PROBE_BIN, "--address", "127.0.0.1", "--port", port, "--user", "admin"},
                      {"VELDANOR_PROBE_PASSWORD=guess"});
    // The emulator is still running, so this exit code comes from the refused login and not from a
    // failed connection.
    EXPECT_EQ(bad.wait(20000), 1);
    const std::string badOut = bad.readAll(500);
    EXPECT_NE(badOut.find("status 8 Username or password error"), std::string::npos) << badOut;
    EXPECT_EQ(badOut.find("status 11"), std::string::npos);

    // "quit" on standard input ends the emulator.
    ASSERT_EQ(::write(emu.in, "quit\n", 5), 5);
    EXPECT_EQ(emu.wait(10000), 0);
    ::unlink(config.c_str());
}

TEST(ToolsCli, BadArgumentsAndConfigsAreRefused)
{
    Child noConfig = spawn({EMULATOR_BIN});
    // Code 2 is for a command line that cannot be used, code 1 for a configuration file that
    // cannot be read.
    EXPECT_EQ(noConfig.wait(10000), 2);
    Child missing = spawn({EMULATOR_BIN, "--config", "/nonexistent/x.conf", "--no-stdin"});
    EXPECT_EQ(missing.wait(10000), 1);
    Child noPassword = spawn({PROBE_BIN, "--address", "127.0.0.1", "--port", "1", "--user", "admin", "--password-env",
                              "VELDANOR_NO_SUCH_VARIABLE"});
    // Code 2 and not 1, the code of the refused login above: a password variable that is not set
    // counts as a bad command line.
    EXPECT_EQ(noPassword.wait(10000), 2);
}
