// The names a shared library exports, as `nm -D --defined-only` lists them.
#pragma once

#include <cstdio>
#include <set>
#include <string>

namespace testsupport {

// False when nm could not be run or failed.
inline bool exportedSymbols(const std::string &library, std::set<std::string> *names)
{
    FILE *p = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
    if (!p)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char address[64], kind[8], name[256];
        if (std::sscanf(line, "%63s %7s %255s", address, kind, name) == 3)
            names->insert(name);
    }
    return pclose(p) == 0;
}

} // namespace testsupport
