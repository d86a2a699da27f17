#include "platform/disk.h"
#include "platform/instance.h"
#include "platform/lock.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

unsigned long addOne(void *arg)
{
    static_cast<std::atomic<int> *>(arg)->fetch_add(1);
    return 7;
}

unsigned long waitForEvent(void *arg)
{
    static_cast<platform::Event *>(arg)->wait();
    return 0;
}

struct SharedWait {
    platform::Event go;
    std::promise<void> done;
};

unsigned long waitShared(void *arg)
{
    auto *owned = static_cast<std::shared_ptr<SharedWait> *>(arg);
    std::shared_ptr<SharedWait> ctx = *owned;
    delete owned;
    ctx->go.wait();
    ctx->done.set_value();
    return 0;
}

} // namespace

TEST(PlatformThread, RunsRoutineAndJoinsWithExitCode)
{
    std::atomic<int> n{0};
    std::uint64_t tid = 0;
    platform::ThreadHandle *h = platform::startThread(addOne, &n, &tid);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(tid, 0u);
    EXPECT_NE(tid, platform::currentThreadId());
    EXPECT_TRUE(h->join());
    EXPECT_TRUE(h->finished());
    EXPECT_EQ(h->exitCode(), 7u);
    EXPECT_EQ(n.load(), 1);
    platform::closeThread(h);
}

TEST(PlatformThread, JoinTimesOutWhileThreadBlocks)
{
    platform::Event ev;
    platform::ThreadHandle *h = platform::startThread(waitForEvent, &ev);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->join(50));
    ev.set();
    EXPECT_TRUE(h->join(5000));
    platform::closeThread(h);
}

TEST(PlatformThread, ClosingHandleBeforeThreadEndsIsSafe)
{
    // The routine shares its state, so the test can wait for it without the closed handle.
    auto ctx = std::make_shared<SharedWait>();
    std::future<void> finished = ctx->done.get_future();
    platform::ThreadHandle *h = platform::startThread(waitShared, new std::shared_ptr<SharedWait>(ctx));
    ASSERT_NE(h, nullptr);
    platform::closeThread(h); // the thread still holds its state
    ctx->go.set();
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(PlatformThread, NullRoutineFails)
{
    EXPECT_EQ(platform::startThread(nullptr, nullptr), nullptr);
}

TEST(PlatformLock, CriticalSectionIsRecursive)
{
    platform::CriticalSection cs;
    platform::Locker a(cs);
    EXPECT_TRUE(cs.tryEnter());
    cs.leave();
}

TEST(PlatformLock, AutoResetEventWakesOnce)
{
    platform::Event ev(false, true);
    EXPECT_TRUE(ev.wait(0));
    EXPECT_FALSE(ev.wait(10));
    platform::Event manual(true, true);
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.wait(0));
}

TEST(PlatformTime, MonotonicClockAdvancesWithSleep)
{
    const auto t0 = platform::monotonicMs();
    platform::sleepMs(30);
    const auto t1 = platform::monotonicMs();
    EXPECT_GE(t1 - t0, 29u);
    EXPECT_GT(platform::wallClockMs(), 1600000000000ull);
}

// What the sleeper meets: a set replaces the earlier one (later or sooner),
// a ring that came before the sleep is kept, and a set of 0 rings at once.
TEST(PlatformTime, AnAlarmRingsAtItsLastSetTime)
{
    platform::Alarm alarm;
    ASSERT_TRUE(alarm.valid());
    using Clock = std::chrono::steady_clock;
    auto sleptMs = [&] {
        const auto start = Clock::now();
        EXPECT_TRUE(alarm.sleepUntilRing());
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };

    alarm.setIn(5000);
    alarm.setIn(30); // moved sooner
    const auto sooner = sleptMs();
    EXPECT_GE(sooner, 29);
    EXPECT_LT(sooner, 2000);

    alarm.setIn(1);
    alarm.setIn(60); // moved later: the first time does not ring
    EXPECT_GE(sleptMs(), 59);

    alarm.setIn(0);
    platform::sleepMs(20); // rang before anyone slept
    EXPECT_LT(sleptMs(), 1000);

    // Moved from another thread while the owner sleeps.
    alarm.setIn(5000);
    std::thread mover([&] {
        platform::sleepMs(20);
        alarm.setIn(0);
    });
    EXPECT_LT(sleptMs(), 2000);
    mover.join();
}

TEST(PlatformDisk, ReportsSpaceOfExistingPathAndRefusesMissing)
{
    platform::DiskSpace ds;
    ASSERT_TRUE(platform::diskSpace("/", &ds));
    EXPECT_GT(ds.totalBytes, 0u);
    EXPECT_LE(ds.freeBytes, ds.totalBytes);
    EXPECT_FALSE(platform::diskSpace("/no/such/dir/anywhere", &ds));
    EXPECT_FALSE(platform::diskSpace("", &ds));
    EXPECT_FALSE(platform::diskSpace("/", nullptr));
}

TEST(PlatformRandom, FillsTheWholeBuffer)
{
    std::vector<unsigned char> a(300000, 0);
    std::vector<unsigned char> b(300000, 0);
    ASSERT_TRUE(platform::randomBytes(a.data(), a.size()));
    ASSERT_TRUE(platform::randomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
    // The tail is filled too, not just the first chunk the kernel hands out.
    const std::vector<unsigned char> zeros(64, 0);
    EXPECT_NE(std::vector<unsigned char>(a.end() - 64, a.end()), zeros);
    EXPECT_TRUE(platform::randomBytes(a.data(), 0));
}

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/lock-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_path = m_dir + "/app.lock";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string holder() const
    {
        std::ifstream in(m_path);
        std::string line;
        std::getline(in, line);
        return line;
    }

    std::string m_dir;
    std::string m_path;
};

TEST_F(InstanceLockTest, OneHolderAtATimeNamedInTheFile)
{
    using Result = platform::InstanceLock::Result;
    platform::InstanceLock first(m_path);
    platform::InstanceLock second(m_path);
    EXPECT_EQ(first.acquire(), Result::Acquired);
    EXPECT_TRUE(first.isHeld());
    EXPECT_EQ(first.acquire(), Result::Acquired); // again: still its own
    EXPECT_EQ(holder(), std::to_string(::getpid()));
    EXPECT_EQ(second.acquire(), Result::AlreadyRunning);
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_EQ(second.acquire(), Result::Acquired);
    EXPECT_EQ(first.acquire(), Result::AlreadyRunning);

    int error = 0;
    platform::InstanceLock nowhere(m_dir + "/missing/app.lock");
    EXPECT_EQ(nowhere.acquire(&error), Result::Failed);
    EXPECT_EQ(error, ENOENT);
}

// A holder killed outright leaves its file, but not its lock; and a program
// it started, which may outlive it, holds nothing.
TEST_F(InstanceLockTest, AKilledHolderLeavesNothingHeld)
{
    using Result = platform::InstanceLock::Result;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock lock(m_path);
        if (lock.acquire() != Result::Acquired)
            ::_exit(3);
        pid_t started = 0;
        char sleepFor[] = "60";
        char sleepName[] = "sleep";
        char *argv[] = {sleepName, sleepFor, nullptr};
        if (::posix_spawn(&started, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
            ::_exit(4);
        if (::write(ready[1], &started, sizeof started) != sizeof started)
            ::_exit(5);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    pid_t started = 0;
    ASSERT_EQ(::read(ready[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ::close(ready[0]);

    platform::InstanceLock other(m_path);
    EXPECT_EQ(other.acquire(), Result::AlreadyRunning);
    EXPECT_EQ(holder(), std::to_string(child));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(std::filesystem::exists(m_path));
    EXPECT_EQ(::kill(started, 0), 0); // the started program lives on
    EXPECT_EQ(other.acquire(), Result::Acquired);
    EXPECT_EQ(holder(), std::to_string(::getpid()));
    ::kill(started, SIGKILL);
    ::waitpid(started, &status, 0);
}

// The lock is its holder's alone: a child forked without exec (a library's
// helper, a launcher's go-between) holds none of it, neither while its
// parent lives nor after it was killed.
TEST_F(InstanceLockTest, AForkedChildHoldsNothing)
{
    using Result = platform::InstanceLock::Result;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holderPid = ::fork();
    ASSERT_GE(holderPid, 0);
    if (holderPid == 0) {
        platform::InstanceLock lock(m_path);
        if (lock.acquire() != Result::Acquired)
            ::_exit(3);
        const pid_t helper = ::fork();
        if (helper < 0)
            ::_exit(4);
        if (helper == 0) {
            for (;;)
                ::pause();
        }
        if (::write(ready[1], &helper, sizeof helper) != sizeof helper)
            ::_exit(5);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    pid_t helper = 0;
    ASSERT_EQ(::read(ready[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
    ::close(ready[0]);

    platform::InstanceLock other(m_path);
    EXPECT_EQ(other.acquire(), Result::AlreadyRunning);
    ASSERT_EQ(::kill(holderPid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holderPid, &status, 0), holderPid);
    EXPECT_EQ(::kill(helper, 0), 0); // the helper lives on, with the holder's descriptor
    EXPECT_EQ(other.acquire(), Result::Acquired);
    ::kill(helper, SIGKILL);

    // Held here: a forked child finds it held, and letting go of its copy
    // leaves the parent's lock and file alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock again(m_path);
        int code = 0;
        if (other.isHeld())
            code |= 1;
        if (again.acquire() != Result::AlreadyRunning)
            code |= 2;
        other.release();
        ::_exit(code);
    }
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the copy says it holds the lock, 2: the child took it too";
    EXPECT_TRUE(other.isHeld());
    EXPECT_TRUE(std::filesystem::exists(m_path));
    platform::InstanceLock third(m_path);
    EXPECT_EQ(third.acquire(), Result::AlreadyRunning);
}

// One folder for every process of the user, whatever its environment says:
// $XDG_RUNTIME_DIR set by the session, unset under cron, another value, a
// shared folder; $HOME, $TMPDIR and $XDG_STATE_HOME of another session.
TEST(PlatformInstanceLock, TheFolderIsTheSameWhateverTheEnvironment)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-env-" + std::to_string(::getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "/shared");
    std::filesystem::create_directories(base + "/home");
    std::filesystem::create_directories(base + "/run");
    ::chmod((base + "/run").c_str(), 0700);
    std::filesystem::create_directories(base + "/open");
    ::chmod((base + "/open").c_str(), 01777);
    const std::vector<const char *> names = {"XDG_RUNTIME_DIR", "HOME", "TMPDIR", "XDG_STATE_HOME"};
    std::vector<std::pair<bool, std::string>> saved;
    for (const char *name : names) {
        const char *was = std::getenv(name);
        saved.emplace_back(was != nullptr, was ? was : "");
    }
    const std::string expected = base + "/home/.local/state/app/" + platform::machineName();
    const std::vector<const char *> runtimes = {nullptr, "/run", "/open", "/missing"};
    for (const char *runtime : runtimes) {
        for (const char *name : names) {
            if (runtime)
                ::setenv(name, (base + runtime).c_str(), 1);
            else
                ::unsetenv(name);
        }
        const platform::UserLockFolder folder = platform::userLockFolder("app", base + "/home");
        EXPECT_EQ(folder.path, expected) << (runtime ? runtime : "unset");
        EXPECT_EQ(folder.refused, "");
    }
    struct stat st {};
    ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (saved[i].first)
            ::setenv(names[i], saved[i].second.c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
    std::filesystem::remove_all(base);
}

// Without a home given, the home is the one of the user database, whatever
// $HOME says, and the folder lies in its state folder: not in /tmp, where a
// cleaner ages it, another user makes it first or a sandbox shows another,
// and not in ~/.cache, which cleaners empty.
TEST(PlatformInstanceLock, TheFolderIsInTheStateFolderOfTheUsersHome)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    ASSERT_EQ(::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found), 0);
    ASSERT_NE(found, nullptr);
    const std::string home = found->pw_dir;
    struct stat st {};
    if (::stat(home.c_str(), &st) != 0 || ::access(home.c_str(), W_OK) != 0)
        GTEST_SKIP() << "the user's home " << home << " is not there to write in";
    const std::string name = "veldanor-lock-test-" + std::to_string(::getpid());
    const char *was = std::getenv("HOME");
    const std::string saved = was ? was : "";
    const std::string elsewhere =
        std::filesystem::temp_directory_path().string() + "/lock-home-" + std::to_string(::getpid());
    std::filesystem::create_directories(elsewhere);
    ::setenv("HOME", elsewhere.c_str(), 1);
    const platform::UserLockFolder folder = platform::userLockFolder(name);
    if (was)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(folder.path, home + "/.local/state/" + name + "/" + platform::machineName());
    EXPECT_EQ(folder.refused, "");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path));
    std::filesystem::remove_all(home + "/.local/state/" + name);
    std::filesystem::remove_all(elsewhere);
}

// The folder and the folder of its machine are used only when they are the
// user's own, mode 0700 and no link; otherwise there is no folder, never a
// shared one, and the reason names it.
TEST(PlatformInstanceLock, AFolderNotTheUsersOwnIsRefusedAndSaid)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-own-" + std::to_string(::getpid());
    const uid_t other = ::geteuid() == 0 ? 65534 : 0; // nobody, or root for a user
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        const char *why;
    };
    const std::vector<Case> cases = {
        {"another user's",
         [&](const std::string &p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chown(p.c_str(), other, static_cast<gid_t>(-1)), 0);
         },
         "it belongs to another user"},
        {"open to others",
         [](const std::string &p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
         },
         "its mode is 0777, not 0700"},
        {"a link to a folder of ours",
         [&](const std::string &p) {
             std::filesystem::create_directories(base + "/ours");
             ::chmod((base + "/ours").c_str(), 0700);
             ASSERT_EQ(::symlink((base + "/ours").c_str(), p.c_str()), 0);
         },
         "it is a link"},
        {"a file", [](const std::string &p) { std::ofstream(p) << "x"; }, "it is not a folder"},
    };
    const std::string state = base + "/home/.local/state";
    for (const std::string &taken : {state + "/app", state + "/app/this-machine"}) {
        for (const Case &c : cases) {
            if (::geteuid() != 0 && std::string(c.name) == "another user's")
                continue; // only root can give a folder away
            std::filesystem::remove_all(base);
            std::filesystem::create_directories(base + "/home");
            ASSERT_EQ(platform::userLockFolder("app", base + "/home", "this-machine").path,
                      state + "/app/this-machine");
            std::filesystem::remove_all(taken);
            c.make(taken);
            const platform::UserLockFolder folder = platform::userLockFolder("app", base + "/home", "this-machine");
            EXPECT_EQ(folder.path, "") << c.name << " " << taken;
            EXPECT_EQ(folder.refused, taken + ": " + c.why) << c.name;
        }
    }
    std::filesystem::remove_all(base);
}

// What stops the folder is named: a missing home, a home that is a file,
// and parts that cannot be made in a home the user cannot write (not
// "No such file or directory" from a folder below them).
TEST(PlatformInstanceLock, TheReasonSaysWhatIsWrong)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-why-" + std::to_string(::getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "/locked/.local");
    std::ofstream(base + "/file") << "x";
    EXPECT_EQ(platform::userLockFolder("app", base + "/missing").refused,
              base + "/missing: the home folder is missing");
    EXPECT_EQ(platform::userLockFolder("app", base + "/file").refused, base + "/file: the home folder is not a folder");
    EXPECT_EQ(platform::userLockFolder("app", "relative").refused, "the user database gives no home folder");

    // Not writable: as another user than root, who may write anywhere.
    ::chmod((base + "/locked/.local").c_str(), 0555);
    ::chmod((base + "/locked").c_str(), 0555);
    std::filesystem::create_directories(base + "/bare");
    ::chmod((base + "/bare").c_str(), 0555);
    ::chmod(base.c_str(), 0755);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        std::string said = platform::userLockFolder("app", base + "/bare").refused + "\n" +
                           platform::userLockFolder("app", base + "/locked").refused + "\n";
        ::_exit(::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 4);
    }
    ::close(out[1]);
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(said, base + "/bare/.local: it cannot be made (Permission denied)\n" + base +
                        "/locked/.local/state: it cannot be made (Permission denied)\n");
    ::chmod((base + "/locked/.local").c_str(), 0755);
    ::chmod((base + "/locked").c_str(), 0755);
    ::chmod((base + "/bare").c_str(), 0755);
    std::filesystem::remove_all(base);
}

// The folder is named by machine: a home shared by several machines keeps
// out only this machine's copy, and every start of one machine meets the same.
TEST(PlatformInstanceLock, AHomeSharedByMachinesKeepsOutOnlyThisMachinesCopy)
{
    using Result = platform::InstanceLock::Result;
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-machines-" + std::to_string(::getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "/home");
    const std::string here = platform::userLockFolder("app", base + "/home").path;
    EXPECT_EQ(here, base + "/home/.local/state/app/" + platform::machineName());
    EXPECT_EQ(platform::userLockFolder("app", base + "/home", platform::machineName()).path, here);
    const std::string there = platform::userLockFolder("app", base + "/home", "another-machine").path;
    EXPECT_EQ(there, base + "/home/.local/state/app/another-machine");
    platform::InstanceLock ours(here + "/copy.lock");
    platform::InstanceLock again(here + "/copy.lock");
    platform::InstanceLock theirs(there + "/copy.lock");
    EXPECT_EQ(ours.acquire(), Result::Acquired);
    EXPECT_EQ(again.acquire(), Result::AlreadyRunning);
    EXPECT_EQ(theirs.acquire(), Result::Acquired);
    ours.release();
    theirs.release();
    std::filesystem::remove_all(base);
}

// The machine's name is its id when the file holds one, else its host name;
// the file is read without waiting on a pipe, and a link is followed to a
// regular file only.
TEST(PlatformInstanceLock, TheMachineIsNamedByItsIdElseItsHostName)
{
    const std::string base = std::filesystem::temp_directory_path().string() + "/lock-id-" + std::to_string(::getpid());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string byHost = "host-";
    for (const char *c = host; *c; ++c)
        byHost += (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.' || *c == '_') ? *c : '_';
    const std::string id = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char *name;
        std::string text; // the file's text; "-": no file
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"an id and a line end", id + "\n", id},
        {"an id", id, id},
        {"no file", "-", byHost},
        {"empty", "", byHost},
        {"not yet made at boot", "uninitialized\n", byHost},
        {"too short", id.substr(1) + "\n", byHost},
        {"upper case", "0123456789ABCDEF0123456789ABCDEF\n", byHost},
        {"more after it", id + "\n" + id + "\n", byHost},
    };
    for (const Case &c : cases) {
        const std::string path = base + "/id";
        std::filesystem::remove(path);
        if (c.text != "-")
            std::ofstream(path) << c.text;
        EXPECT_EQ(platform::machineName(path), c.expected) << c.name;
    }
    std::ofstream(base + "/real") << id << "\n";
    ASSERT_EQ(::mkfifo((base + "/pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(base + "/folder");
    std::filesystem::remove(base + "/id");
    ASSERT_EQ(::mkfifo((base + "/id").c_str(), 0600), 0);
    EXPECT_EQ(platform::machineName(base + "/id"), byHost) << "a pipe";
    // Read-only roots make the id a link to a file elsewhere.
    const std::vector<std::pair<std::string, std::string>> links = {
        {base + "/real", id},     {"real", id},          {base + "/pipe", byHost}, {base + "/folder", byHost},
        {base + "/gone", byHost}, {"/dev/zero", byHost},
    };
    for (const auto &link : links) {
        std::filesystem::remove(base + "/id");
        ASSERT_EQ(::symlink(link.first.c_str(), (base + "/id").c_str()), 0);
        EXPECT_EQ(platform::machineName(base + "/id"), link.second) << "a link to " << link.first;
    }
    std::filesystem::remove_all(base);
}

// Two locks taken in one order, let go when the second is held elsewhere:
// the one that lost holds nothing; a lock that cannot be made keeps the rest.
TEST_F(InstanceLockTest, AllOrNoneOfSeveralLocks)
{
    using Result = platform::InstanceLock::Result;
    platform::InstanceLock holder(m_dir + "/b.lock");
    ASSERT_EQ(holder.acquire(), Result::Acquired);
    platform::InstanceLock a(m_dir + "/a.lock");
    platform::InstanceLock b(m_dir + "/b.lock");
    EXPECT_EQ(platform::acquireAll({&a, &b}), Result::AlreadyRunning);
    EXPECT_FALSE(a.isHeld());
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/a.lock"));
    platform::InstanceLock aElsewhere(m_dir + "/a.lock");
    EXPECT_EQ(aElsewhere.acquire(), Result::Acquired);
    aElsewhere.release();
    holder.release();
    EXPECT_EQ(platform::acquireAll({&a, &b}), Result::Acquired);
    EXPECT_TRUE(a.isHeld() && b.isHeld());
    a.release();
    b.release();

    platform::InstanceLock nowhere(m_dir + "/missing/c.lock");
    int error = 0;
    std::size_t failedAt = 9;
    EXPECT_EQ(platform::acquireAll({&a, &nowhere, &b}, &error, &failedAt), Result::Failed);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(failedAt, 1u);
    EXPECT_TRUE(a.isHeld() && b.isHeld());
}

// A copy of a program in a process of its own: it takes "copy.lock" in each
// place userLockPlaces gives it, all or none, as the user `uid` when the test
// runs as root, and holds what it took until end() is called.
class PlaceCopy {
public:
    PlaceCopy(const platform::UserLockRoots &roots, uid_t uid)
    {
        int said[2], end[2];
        if (::pipe(said) != 0 || ::pipe(end) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(said[0]);
            ::close(end[1]);
            if (::geteuid() == 0 && uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(3);
            const platform::UserLockPlaces places = platform::userLockPlaces("app", roots);
            std::vector<std::unique_ptr<platform::InstanceLock>> locks;
            std::vector<platform::InstanceLock *> order;
            for (const std::string &folder : places.folders()) {
                locks.push_back(std::make_unique<platform::InstanceLock>(folder + "/copy.lock"));
                order.push_back(locks.back().get());
            }
            using Result = platform::InstanceLock::Result;
            const Result r = platform::acquireAll(order);
            std::string text = order.empty()                 ? "N"
                               : r == Result::Acquired       ? "A"
                               : r == Result::AlreadyRunning ? "R"
                                                             : "F";
            text += "\n" + places.home.refused + "\n" + places.refused() + "\n";
            for (const std::string &folder : places.folders())
                text += folder + "\n";
            if (::write(said[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                ::_exit(4);
            ::close(said[1]);
            char byte = 0;
            while (::read(end[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(said[1]);
        ::close(end[0]);
        m_end = end[1];
        std::string text;
        char chunk[512];
        for (ssize_t got; (got = ::read(said[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(got));
        ::close(said[0]);
        std::istringstream lines(text);
        std::getline(lines, result);
        std::getline(lines, homeRefused);
        std::getline(lines, refused);
        for (std::string line; std::getline(lines, line);)
            folders.push_back(line);
    }
    ~PlaceCopy() { end(); }
    PlaceCopy(const PlaceCopy &) = delete;
    PlaceCopy &operator=(const PlaceCopy &) = delete;

    // Lets the copy end; true when it ended as it should.
    bool end()
    {
        if (m_end >= 0)
            ::close(m_end);
        m_end = -1;
        int status = 0;
        const bool ok =
            m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m_pid = -1;
        return ok;
    }

    std::string result; // A: all taken, R: kept out, F: failed, N: no place; empty: the copy broke
    std::string homeRefused;
    std::string refused;
    std::vector<std::string> folders;

private:
    pid_t m_pid = -1;
    int m_end = -1;
};

// The folders a user's copy is given: the home, the runtime folder and the
// shared one under `base`, each made for the user `uid` (who the copies run
// as) by a parent that may be root.
struct PlaceRoots {
    std::string base;
    uid_t uid;
    platform::UserLockRoots roots() const
    {
        platform::UserLockRoots r;
        r.home = base + "/home";
        r.runtime = base + "/run";
        r.shared = base + "/tmp";
        r.machine = "this-machine";
        return r;
    }
    void folder(const std::string &path, mode_t mode, uid_t owner) const
    {
        ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
        }
    }
    void link(const std::string &target, const std::string &path) const
    {
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0);
        }
    }
};

// Whatever state the home is in (left to root by a program run through sudo,
// not writable, a dangling link, a lock folder that is a link or open to
// others, missing), a second copy stays out: the runtime folder holds the
// lock where the home cannot, and where there is none either the user's
// folder in /tmp does. Without any place, the copy is told so.
TEST(PlatformInstanceLock, EveryHomeStateKeepsASecondCopyOut)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-places-" + std::to_string(::getpid());
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid(); // the copies run as nobody when the test is root's
    const PlaceRoots at{base, user};
    const std::string state = base + "/home/.local/state";
    struct Case {
        const char *name;
        bool needsRoot; // another user's folder
        std::function<void()> make;
        std::string homeWhy; // "": the home is used
        std::vector<std::string> folders;
    };
    const std::string home = state + "/app/this-machine", runtime = base + "/run/app",
                      shared = base + "/tmp/app-" + std::to_string(user);
    const auto usableRuntime = [&] { at.folder(base + "/run", 0700, user); };
    const auto bareHome = [&](mode_t mode) { at.folder(base + "/home", mode, user); };
    const std::vector<Case> cases = {
        {"a usable home",
         false,
         [&] {
             bareHome(0755);
             usableRuntime();
         },
         "",
         {home, runtime}},
        {"~/.local left to root",
         true,
         [&] {
             bareHome(0755);
             at.folder(base + "/home/.local", 0755, 0);
             usableRuntime();
         },
         state + ": it cannot be made (Permission denied)",
         {runtime, shared}},
        {"~/.local/state left to root",
         true,
         [&] {
             bareHome(0755);
             at.folder(base + "/home/.local", 0700, user);
             at.folder(state, 0755, 0);
             usableRuntime();
         },
         state + "/app: it cannot be made (Permission denied)",
         {runtime, shared}},
        {"a home that is not writable",
         false,
         [&] {
             bareHome(0555);
             usableRuntime();
         },
         base + "/home/.local: it cannot be made (Permission denied)",
         {runtime, shared}},
        {"a dangling state link",
         false,
         [&] {
             bareHome(0755);
             at.folder(base + "/home/.local", 0700, user);
             at.link(base + "/gone", state);
             usableRuntime();
         },
         state + "/app: it cannot be made (No such file or directory)",
         {runtime, shared}},
        {"the lock folder a link",
         false,
         [&] {
             bareHome(0755);
             at.folder(base + "/home/.local", 0700, user);
             at.folder(state, 0700, user);
             at.folder(base + "/ours", 0700, user);
             at.link(base + "/ours", state + "/app");
             usableRuntime();
         },
         state + "/app: it is a link",
         {runtime, shared}},
        {"the lock folder of mode 0755",
         false,
         [&] {
             bareHome(0755);
             at.folder(base + "/home/.local", 0700, user);
             at.folder(state, 0700, user);
             at.folder(state + "/app", 0755, user);
             usableRuntime();
         },
         state + "/app: its mode is 0755, not 0700",
         {runtime, shared}},
        {"no home", false, usableRuntime, base + "/home: the home folder is missing", {runtime, shared}},
        {"a usable home, no runtime folder", false, [&] { bareHome(0755); }, "", {home}},
        {"a usable home, a runtime folder open to others",
         false,
         [&] {
             bareHome(0755);
             at.folder(base + "/run", 0755, user);
         },
         "",
         {home}},
        {"a usable home, another user's runtime folder",
         true,
         [&] {
             bareHome(0755);
             at.folder(base + "/run", 0700, 0);
         },
         "",
         {home}},
        {"neither a home nor a runtime folder", false, [] {}, base + "/home: the home folder is missing", {shared}},
        {"no place at all",
         false,
         [&] {
             at.folder(base + "/elsewhere", 0700, user);
             at.link(base + "/elsewhere", shared);
         },
         base + "/home: the home folder is missing",
         {}},
    };
    for (const Case &c : cases) {
        if (c.needsRoot && !root)
            continue; // only root can give a folder away
        std::filesystem::remove_all(base);
        at.folder(base, 0755, 0);
        at.folder(base + "/tmp", 01777, 0);
        c.make();
        PlaceCopy first(at.roots(), user);
        EXPECT_EQ(first.result, c.folders.empty() ? "N" : "A") << c.name << ": " << first.refused;
        EXPECT_EQ(first.homeRefused, c.homeWhy) << c.name;
        EXPECT_EQ(first.folders, c.folders) << c.name;
        PlaceCopy second(at.roots(), user);
        EXPECT_EQ(second.result, c.folders.empty() ? "N" : "R") << c.name;
        EXPECT_TRUE(second.end()) << c.name;
        EXPECT_TRUE(first.end()) << c.name;
        if (c.folders.empty()) {
            EXPECT_EQ(first.refused, base + "/home: the home folder is missing; " + base +
                                         "/run: the runtime folder is missing; " + shared + ": it is a link");
        }
    }
    std::filesystem::remove_all(base);
}

// A copy whose home went bad after the first one started, or that names the
// machine otherwise (an id made anew after a clone, "uninitialized" at first
// boot), meets the first in the runtime folder; with only the folder in /tmp
// left, one without a home meets one whose runtime folder it does not share.
TEST(PlatformInstanceLock, ACopyMeetsTheFirstWhereverTheirPlacesMeet)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-meet-" + std::to_string(::getpid());
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const PlaceRoots at{base, user};
    const auto fresh = [&] {
        std::filesystem::remove_all(base);
        at.folder(base, 0755, 0);
        at.folder(base + "/tmp", 01777, 0);
        at.folder(base + "/home", 0755, user);
        at.folder(base + "/run", 0700, user);
    };

    fresh();
    {
        PlaceCopy first(at.roots(), user);
        ASSERT_EQ(first.result, "A");
        // The lock folder left open to others, as a careless chmod -R does.
        ASSERT_EQ(::chmod((base + "/home/.local/state/app").c_str(), 0755), 0);
        PlaceCopy second(at.roots(), user);
        EXPECT_NE(second.homeRefused, "");
        EXPECT_EQ(second.result, "R") << "the home gone bad since";
    }
    fresh();
    {
        PlaceCopy first(at.roots(), user);
        ASSERT_EQ(first.result, "A");
        platform::UserLockRoots renamed = at.roots();
        renamed.machine = "host-after-a-clone";
        PlaceCopy second(renamed, user);
        EXPECT_EQ(second.result, "R") << "another machine name";
    }
    fresh();
    {
        std::filesystem::remove_all(base + "/home");
        platform::UserLockRoots noSession = at.roots();
        noSession.runtime = base + "/no-session";
        PlaceCopy first(noSession, user);
        ASSERT_EQ(first.result, "A");
        PlaceCopy second(at.roots(), user);
        EXPECT_EQ(second.result, "R") << "one started without a login session, one inside it";
    }
    std::filesystem::remove_all(base);
}

// Two processes started together whose lock lists share a file (the same
// path, the same folder, or both): in every round one gets all and the other
// none; never both, never neither.
TEST_F(InstanceLockTest, OfTwoStartedTogetherExactlyOneRuns)
{
    using Result = platform::InstanceLock::Result;
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {{"path-x", "folder-1"}, {"path-x", "folder-2"}}, // a folder put in place of another
        {{"path-x", "folder-1"}, {"path-y", "folder-1"}}, // a bind mount
        {{"path-x", "folder-1"}, {"path-x", "folder-1"}}, // the same folder
    };
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        const auto &pair = pairs[static_cast<std::size_t>(round) % pairs.size()];
        int go[2], said[2], end[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(said), 0);
        ASSERT_EQ(::pipe(end), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            const std::vector<std::string> &names = i == 0 ? pair.first : pair.second;
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(go[1]);
                ::close(said[0]);
                ::close(end[1]);
                platform::InstanceLock first(m_dir + "/" + names[0] + ".lock");
                platform::InstanceLock second(m_dir + "/" + names[1] + ".lock");
                char byte = 0;
                if (::read(go[0], &byte, 1) != 0) // all start when the pipe closes
                    ::_exit(3);
                const Result r = platform::acquireAll({&first, &second});
                byte = r == Result::Acquired ? 'A' : r == Result::AlreadyRunning ? 'R' : 'F';
                if (::write(said[1], &byte, 1) != 1)
                    ::_exit(4);
                while (::read(end[0], &byte, 1) > 0) {
                }
                ::_exit(0);
            }
        }
        ::close(go[0]);
        ::close(said[1]);
        ::close(end[0]);
        ::close(go[1]);
        std::string results;
        char byte = 0;
        while (results.size() < 2 && ::read(said[0], &byte, 1) == 1)
            results += byte;
        ::close(end[1]);
        ::close(said[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::sort(results.begin(), results.end());
        ASSERT_EQ(results, "AR") << "round " << round;
    }
}

} // namespace
