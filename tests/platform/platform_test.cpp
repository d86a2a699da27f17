#include "platform/disk.h"
#include "platform/lock.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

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
