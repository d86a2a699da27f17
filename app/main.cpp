// Program entry.
#include "TQ_ClientMain.h"

// Passes the arguments on unchanged; runClient's result becomes the exit status.
int main(int argc, char *argv[])
{
    return runClient(argc, argv);
}
