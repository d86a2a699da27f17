#include "TestHome.h"
#include "TestWait.h"
#include "session/session_types.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// One application per test program, with a home of its own and short
// session timers, so no test waits for the real ones. The link-loss time
// stretches in the sanitizer builds like the waits do: a session thread held
// off the processor for three seconds on a loaded machine must not read as a
// lost link.
int main(int argc, char **argv)
{
    useTemporaryHome("device");
    QCoreApplication app(argc, argv);
    Session_SetTimeouts(200, testsupport::scaledMs(3000), 2000, testsupport::scaledMs(3000));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
