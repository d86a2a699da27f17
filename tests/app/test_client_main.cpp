// The client as the tests and the headless demo start it: the real program
// plus the switches that answer message boxes and save a screenshot.
#include "EntryTestSwitches.h"
#include "app/TQ_ClientMain.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

int main(int argc, char *argv[])
{
#if defined(__SANITIZE_ADDRESS__)
    // Keep the software GL driver mapped until exit, so the leak checker can
    // name (and suppress) the driver's own allocations.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
    return runClient(argc, argv, installEntryTestSwitches);
}
