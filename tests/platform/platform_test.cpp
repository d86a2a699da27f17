#include "platform/disk.h"
#include "platform/instance.h"
#include "platform/lock.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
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

// One folder for every process of the user, whatever $XDG_RUNTIME_DIR says:
// set by the session, unset under cron, another value, a shared folder.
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
    const char *was = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = was ? was : "";
    const std::string expected = base + "/shared/app-" + std::to_string(::geteuid());
    const std::vector<const char *> runtimes = {nullptr, "/run", "/open", "/missing"};
    for (const char *runtime : runtimes) {
        if (runtime)
            ::setenv("XDG_RUNTIME_DIR", (base + runtime).c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        const platform::UserLockFolder folder = platform::userLockFolder("app", base + "/shared", base + "/home");
        EXPECT_EQ(folder.path, expected) << (runtime ? runtime : "unset");
        EXPECT_EQ(folder.refused, "");
    }
    struct stat st {};
    ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    if (was)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(base);
}

// A folder of the lock's name that is not the user's own, 0700 and no link
// is passed over for the user's own in the home folder, and said; with
// neither there is no folder, never a shared one.
TEST(PlatformInstanceLock, AFolderNotTheUsersOwnIsPassedOverAndSaid)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-own-" + std::to_string(::getpid());
    const std::string uid = std::to_string(::geteuid());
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
             ASSERT_EQ(::symlink((base + "/ours").c_str(), p.c_str()), 0);
         },
         "it is a link"},
        {"a file", [](const std::string &p) { std::ofstream(p) << "x"; }, "it is not a folder"},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/shared");
        std::filesystem::create_directories(base + "/home");
        const std::string taken = base + "/shared/app-" + uid;
        if (::geteuid() != 0 && std::string(c.name) == "another user's")
            continue; // only root can give a folder away
        c.make(taken);
        platform::UserLockFolder folder = platform::userLockFolder("app", base + "/shared", base + "/home");
        EXPECT_EQ(folder.path, base + "/home/.cache/app-" + uid) << c.name;
        EXPECT_EQ(folder.refused, taken + ": " + c.why) << c.name;
        struct stat st {};
        ASSERT_EQ(::lstat(folder.path.c_str(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;

        // The home's taken as well: no folder rather than one another can hold.
        std::filesystem::remove_all(folder.path);
        c.make(base + "/home/.cache/app-" + uid);
        folder = platform::userLockFolder("app", base + "/shared", base + "/home");
        EXPECT_EQ(folder.path, "") << c.name;
        EXPECT_EQ(folder.refused, taken + ": " + c.why + "; " + base + "/home/.cache/app-" + uid + ": " + c.why)
            << c.name;
    }
    std::filesystem::remove_all(base);
}

} // namespace
