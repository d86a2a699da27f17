// Bounded waits for tests. The limits stretch in the sanitizer builds, which
// run several times slower; a wait returns as soon as its condition holds, so
// the stretch costs time only when a test fails. Where the program has a Qt
// application the wait keeps its event loop running, otherwise it sleeps.
#pragma once

#include <chrono>
#include <thread>

#ifdef QT_CORE_LIB
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>
#endif

#include <memory>

#if defined(__SANITIZE_THREAD__)
#define VELDANOR_TEST_TSAN 1
#elif defined(__SANITIZE_ADDRESS__)
#define VELDANOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELDANOR_TEST_TSAN 1
#elif __has_feature(address_sanitizer)
#define VELDANOR_TEST_ASAN 1
#endif
#endif

namespace testsupport {

// How many times slower than a normal build this one runs.
constexpr int timeScale()
{
#if defined(VELDANOR_TEST_TSAN)
    return 5;
#elif defined(VELDANOR_TEST_ASAN)
    return 3;
#else
    return 1;
#endif
}

// A time limit of a normal build, stretched for this one.
constexpr int scaledMs(int ms)
{
    return ms * timeScale();
}

constexpr int kDefaultWaitMs = 8000;

// One short round: pending events (deferred deletes too, as QTest::qWait
// does) when this thread runs the application, then a short sleep.
inline void waitStep()
{
#ifdef QT_CORE_LIB
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Waits until pred holds or the stretched limit of ms has passed; true when
// it held.
template <typename Pred> bool waitUntil(Pred &&pred, int ms = kDefaultWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(ms));
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        waitStep();
    }
    return true;
}

// Keeps events flowing for a fixed ms, not stretched: for windows in which
// something must not happen, or that only let pending work settle.
inline void runFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        waitStep();
}

#ifdef QT_CORE_LIB
// Waits until the events posted to receiver's thread before this call, such
// as its queued slots, have been handled: they run in the order posted.
inline bool waitForQueued(QObject *receiver, int ms = kDefaultWaitMs)
{
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        receiver, [done] { *done = true; }, Qt::QueuedConnection);
    return waitUntil([&] { return *done; }, ms);
}
#endif

} // namespace testsupport
