// What the test programs need of Mesa's software GL driver.
#pragma once

#include <cstdlib>
#include <dlfcn.h>

// Keeps the driver loaded to the end of a test program, so the leak checker
// can still name it (and its known leaks) at exit.
inline void keepGlDriverMapped()
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

// The driver writes its shader cache on a thread of the lowest priority that
// the program's end waits for. Under the sanitizers that thread's own end
// (its allocator cache handed back) held a program's end up for a minute
// beside busy cores; and the test homes are fresh, so the cache was only ever
// written. Call before the application connects to the display.
inline void switchOffGlShaderCache()
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}
