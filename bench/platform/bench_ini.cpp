// Parses INI text of 1 000 to 100 000 keys in one section and spread over
// 1 000 sections, then looks every key up once, as loading a settings file
// does. Prints the CPU time of each size: it should grow with the size, not
// with its square.
//
// Usage: bench_ini [largest key count=100000]
#include "../support/bench_process.h"
#include "platform/ini.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

double cpuNow()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return cpuSeconds(r);
}

std::string text(int keys, int sections)
{
    std::string out;
    for (int i = 0; i < keys; ++i)
        out += "[s" + std::to_string(i % sections) + "]\n" + std::to_string(i) + "=p,/opt/p\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::printf("%10s %10s %12s %12s\n", "keys", "sections", "parse (s)", "lookups (s)");
    for (int keys = 1000; keys <= largest; keys *= 10) {
        for (int sections : {1, 1000}) {
            const std::string input = text(keys, sections);
            platform::IniFile ini;
            const double start = cpuNow();
            ini.parse(input);
            const double parsed = cpuNow();
            size_t found = 0;
            for (int i = 0; i < keys; ++i)
                found += ini.value("s" + std::to_string(i % sections), std::to_string(i), "").size();
            const double looked = cpuNow();
            std::printf("%10d %10d %12.3f %12.3f%s\n", keys, sections, parsed - start, looked - parsed,
                        found == static_cast<size_t>(keys) * 8 ? "" : "  (keys missing)");
        }
    }
    std::printf("peak memory: %ld KiB\n", peakRssKb());
    return 0;
}
