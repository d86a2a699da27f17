#include "TestHome.h"
#include "session/session_types.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// One application per test program, with a home of its own and short
// session timers, so no test waits for the real ones.
int main(int argc, char **argv)
{
    useTemporaryHome("device");
    QCoreApplication app(argc, argv);
    Session_SetTimeouts(200, 3000, 2000, 3000);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
