// The client as the tests and the headless demo start it: the real program
// plus the switches that answer message boxes and save a screenshot.
#include "EntryTestSwitches.h"
#include "KeepGlDriver.h"
#include "app/TQ_ClientMain.h"

int main(int argc, char *argv[])
{
#if defined(__SANITIZE_ADDRESS__)
    keepGlDriverMapped();
#endif
    return runClient(argc, argv, installEntryTestSwitches);
}
