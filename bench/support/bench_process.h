// What the benchmarks read about their own process: CPU time and peak memory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

inline double cpuSeconds(const rusage &r)
{
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The peak resident memory of this process (VmHWM), in KiB.
inline long peakRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}
