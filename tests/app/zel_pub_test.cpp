/*
 * Tests the helpers of zel_pub: starting and joining threads through handles, finding a quoted
 * value or an integer in a text, and tracing. The thread tests hand the routine a counter on their
 * own stack, so they have to see it finish before they return. The text tests walk tables of
 * cases. The trace test routes Qt's messages into one global list, which is emptied when a capture
 * begins, and then searches it for what must and must not be there.
 */
#include "DebugLinesOn.h"
#include "TestWait.h"
#include "app/core/zel_pub.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// The thread routine. It writes through the pointer it was given, so the counter must outlive the
// thread.
unsigned long bump(void *arg)
{
    static_cast<std::atomic<int> *>(arg)->fetch_add(1);
    return 0;
}

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_lines << msg;
}

// The debug switch is built before the handler is installed and destroyed after it is removed.
// Removing means passing null, which puts Qt's default handler back.
struct CaptureMessages {
    // The trace lines are debug lines of the core, off by default.
    DebugLinesOn debugLines{"veldanor.core"};
    CaptureMessages()
    {
        g_lines.clear();
        qInstallMessageHandler(capture);
    }
    ~CaptureMessages() { qInstallMessageHandler(nullptr); }
};

} // namespace

TEST(ZelThread, StartsAndJoinsThroughTheHandle)
{
    std::atomic<int> runs{0};
    ZEL_HANDLE handle = nullptr;
    std::uint64_t tid = 0;
    ASSERT_EQ(zel_pub_createThread(bump, &runs, 0, false, &handle, &tid), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(tid, 0u);
    EXPECT_TRUE(zel_pub_waitThread(handle, 5000));
    EXPECT_EQ(runs.load(), 1);
    zel_pub_closeHandle(&handle);
    EXPECT_EQ(handle, nullptr);
    zel_pub_closeHandle(&handle); // null: nothing to do
}

TEST(ZelThread, RunsWithoutHandleOrClosedAtOnce)
{
    std::atomic<int> runs{0};
    EXPECT_EQ(zel_pub_createThread(bump, &runs, 0, false, nullptr, nullptr), 0);
    // A non-null start value shows that the call itself overwrites the handle.
    ZEL_HANDLE handle = reinterpret_cast<ZEL_HANDLE>(0x1);
    EXPECT_EQ(zel_pub_createThread(bump, &runs, 0, true, &handle, nullptr), 0);
    EXPECT_EQ(handle, nullptr); // never a dangling handle
    // Neither thread left a handle to join, so the counter is the only sign that both have run.
    EXPECT_TRUE(testsupport::waitUntil([&] { return runs.load() >= 2; }));
    EXPECT_EQ(runs.load(), 2);
}

TEST(ZelThread, NoRoutineGivesMinusOneAndNullHandle)
{
    ZEL_HANDLE handle = reinterpret_cast<ZEL_HANDLE>(0x1);
    std::uint64_t tid = 99;
    EXPECT_EQ(zel_pub_createThread(nullptr, nullptr, 0, false, &handle, &tid), -1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(tid, 0u);
}

TEST(ZelQuotedValue, Cases)
{
    // Both lengths fit a 200 byte buffer, so the refusal of 129 comes from a limit on the value
    // itself.
    const std::string v128(128, 'a'), v129(129, 'b');
    const struct {
        std::string text;
        const char *key;
        int destSize;
        int result;
        std::string value;
    } cases[] = {
        {"var name=\"cam 1\";", "name=", 200, 1, "cam 1"},
        {"name=\"" + v128 + "\"", "name=", 200, 1, v128},
        {"name=\"" + v129 + "\"", "name=", 200, 0, ""},
        {"name=\"\";", "name=", 200, 1, ""},
        {"other=\"x\"", "name=", 200, 0, ""},
        {"name=\"open", "name=", 200, 0, ""},
        {"name=\"toolong\"", "name=", 4, 0, ""}, // would not fit with its terminator
        {"name=\"abc\"", "name=", 4, 1, "abc"},
    };
    for (const auto &c : cases) {
        char dest[200];
        // The filler makes both the zeroed rest of the buffer and any byte written behind it
        // visible.
        std::memset(dest, 'z', sizeof dest);
        EXPECT_EQ(zel_pub_getQuotedValue(c.text.c_str(), c.key, dest, c.destSize), c.result) << c.text;
        EXPECT_EQ(std::string(dest, strnlen(dest, static_cast<size_t>(c.destSize))), c.value) << c.text;
        for (int i = static_cast<int>(c.value.size()); i < c.destSize; ++i)
            ASSERT_EQ(dest[i], 0) << c.text << " at " << i;
        // With a size of 4, byte 4 must still hold the filler. With 200 no byte lies behind, so
        // the last one is checked for zero instead.
        EXPECT_EQ(dest[c.destSize < 200 ? c.destSize : 199], c.destSize < 200 ? 'z' : 0) << "wrote past dest";
    }
}

TEST(ZelScanInt, Cases)
{
    const struct {
        const char *text;
        const char *pattern;
        int result;
        int value;
    } cases[] = {
        {"var port=8080;", "port=", 1, 8080}, {"var port= -12;", "port=", 1, -12},
        {"var port=abc;", "port=", 1, -1},                                // found, no number: keeps the value
        {"var host=1;", "port=", 0, -1},      {"a%s%n=5", "%s%n=", 1, 5}, // the pattern is text, never a format
        {"port=99999999999", "port=", 1, -1},                             // out of range: keeps the value
    };
    for (const auto &c : cases) {
        int value = -1;
        EXPECT_EQ(zel_pub_scanInt(c.text, c.pattern, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ZelTrace, PasswordValuesAreNotTraced)
{
    CaptureMessages capture;
    char dest[64];
    ASSERT_EQ(zel_pub_getQuotedValue("user=\"admin\";pwd=\"hunter2\";", "pwd=", dest, sizeof dest), 1);
    EXPECT_STREQ(dest, "hunter2");
    ASSERT_EQ(zel_pub_getQuotedValue("user=\"admin\";pwd=\"hunter2\";", "user=", dest, sizeof dest), 1);
    int n = 0;
    // The searched key is harmless here, but the text passed in still holds the password.
    zel_pub_scanInt("port=80;pwd=\"hunter2\"", "port=", &n);
    // The traced output has to say that the switch is off, without the message itself.
    zel_pub_trace(2, "never %d", 1);
    const QString all = g_lines.join('\n');
    EXPECT_FALSE(all.contains("hunter2")) << qPrintable(all);
    EXPECT_TRUE(all.contains("szResult: admin"));
    EXPECT_TRUE(all.contains("trace switch is off"));
    EXPECT_FALSE(all.contains("never"));
}
