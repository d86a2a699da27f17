// Reads what the process probe wrote about its own start, and finds zombies.
#pragma once

#include "platform/process.h"

#include "TestWait.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

// The parent of a process; 0 when it is gone.
inline int parentOf(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) S ppid ...": the name may hold blanks and parentheses.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 4 < line.size() ? std::atoi(line.c_str() + close + 4) : 0;
}

// Processes whose parent is `parent` and that are zombies.
inline int zombieChildrenOf(int parent)
{
    int count = 0;
    for (const platform::ProcessInfo &p : platform::listProcesses()) {
        if (p.zombie && parentOf(p.pid) == parent)
            ++count;
    }
    return count;
}

struct ProbeReport {
    std::map<std::string, std::string> fields;

    std::string operator[](const std::string &key) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    int pid() const { return fields.count("pid") ? std::stoi(fields.at("pid")) : 0; }

    // The report beside the probe at probePath; empty when there is none.
    static ProbeReport read(const std::string &probePath)
    {
        ProbeReport report;
        std::ifstream in(probePath + ".report");
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                report.fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return report;
    }

    // Waits (bounded) for a report from a process other than `notPid`.
    static ProbeReport waitFor(const std::string &probePath, int notPid = 0, int timeoutMs = 10000)
    {
        ProbeReport report;
        testsupport::waitUntil(
            [&] {
                report = read(probePath);
                return report.pid() != 0 && report.pid() != notPid;
            },
            timeoutMs);
        return report;
    }
};
