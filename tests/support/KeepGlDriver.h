// Keeps Mesa's software GL driver loaded to the end of a test program, so
// the leak checker can still name it (and its known leaks) at exit.
#pragma once

#include <dlfcn.h>

inline void keepGlDriverMapped()
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}
