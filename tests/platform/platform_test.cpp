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
#include <future>
#include <memory>
#include <spawn.h>
#include <sstream>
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

TEST(PlatformInstanceLock, TheFolderIsTheUsersRuntimeFolderElseTheFallback)
{
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/lock-folder-" + std::to_string(::getpid());
    std::filesystem::create_directories(base + "/run");
    const char *was = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = was ? was : "";
    ::setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
    EXPECT_EQ(platform::userLockFolder(base + "/data"), base + "/run");
    EXPECT_FALSE(std::filesystem::exists(base + "/data"));
    ::setenv("XDG_RUNTIME_DIR", (base + "/missing").c_str(), 1);
    EXPECT_EQ(platform::userLockFolder(base + "/data/app"), base + "/data/app");
    EXPECT_TRUE(std::filesystem::is_directory(base + "/data/app"));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::userLockFolder(base + "/data/app"), base + "/data/app");
    if (was)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(base);
}

} // namespace
