// Where a test finds the programs and libraries of the build: in the folder of
// the running program, where the build puts them all. No build path is
// compiled into a test, so a fresh clone reuses the compiler cache of another.
#pragma once

#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace testsupport {

// The full path of a file of the build's program folder, kept for the
// process's life (the result serves where a C string is wanted).
inline const char *buildProgramPath(const char *name)
{
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    std::lock_guard<std::mutex> hold(lock);
    auto it = paths.find(name);
    if (it == paths.end()) {
        char self[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
        dir = dir.substr(0, dir.rfind('/') + 1);
        it = paths.emplace(name, dir + name).first;
    }
    return it->second.c_str();
}

} // namespace testsupport
