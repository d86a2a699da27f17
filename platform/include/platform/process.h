// Running processes and starting programs detached from the caller.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProcessInfo {
    int pid = 0;
    std::string exePath; // empty when the link cannot be read (other user, kernel thread, zombie)
    bool zombie = false;
};

// Every process in /proc with the path of its executable (" (deleted)"
// stripped). A process that ends during the walk is left out.
std::vector<ProcessInfo> listProcesses();

// True when a process of the caller's own user (real and effective) that is
// not a zombie runs from exactly this file; other users' processes are
// skipped before anything else of them is read. The path is resolved through
// links first, as the kernel reports resolved paths. A process of our own
// whose executable cannot be read (not dumpable, or with file capabilities)
// counts when its command line names the program (absolute, through our PATH,
// or relative with the folders it names ending the program's path, since its
// working folder cannot be read either) and the kernel's name for it is that
// program's. A "#!" script runs as its interpreter: for one, a process also
// counts when its executable is the script's interpreter, the program that
// "#!/usr/bin/env" names there (on our PATH), or any file of that program's
// name, bare or with a version ("python3.11" for "python3", as a version
// manager's shim or another wrapper execs it), and
// - the first argument after it that is no option ("-e") names the script
//   (relative names taken from the process's working folder), the options
//   of the script's first line skipped as a whole when they come first
//   ("bash -e -o pipefail run.sh" for "#!/usr/bin/env -S bash -e -o
//   pipefail"), or
// - its script argument, found as a shell reads its options ("bash -o
//   pipefail run.sh"), is the script's full path, or a relative name that
//   may lead to the script from some folder while the process reads the
//   script as a shell reads the one it runs: from a descriptor of its own
//   (not a standard one), through the script's own path (another link of
//   the file is another program), with no other file that the name may
//   lead to in the few places where a shell keeps its script ("sh
//   ./run.sh" after the script changed folder).
// A program that only reads or shows the file (tail -f, an editor, a loop
// reading it on its standard input, "python3 -c" opening it) never counts.
// Only the first few KiB of a command line and a dozen descriptors of a
// process are read, however many it has; more only while an allowance of
// about a thousand for the whole check lasts.
bool isRunningFrom(const std::string &path);

// One process, told apart from a later one that gets the same pid.
struct ProcessId {
    int pid = 0;
    unsigned long long startTime = 0; // clock ticks after boot, from /proc/PID/stat
};

// True while that very process lives and is not a zombie, whatever program
// it runs by now.
bool isAlive(const ProcessId &process);

enum class StartResult {
    Started,
    PermissionDenied, // the system refused for lack of permission (EACCES, EPERM)
    Failed,           // any other failure, e.g. not a program the system can run
};

// Starts `path` without arguments in `workDir`, in a new session, with the
// caller's environment, standard input from /dev/null, standard output and
// error shared with the caller and no other descriptor. The program is
// started through an intermediate child that is reaped at once, so it never
// becomes the caller's zombie and keeps running when the caller ends. Returns
// only after the exec has succeeded or failed. On success `started` (when
// given) names the program's process.
StartResult startDetached(const std::string &path, const std::string &workDir, ProcessId *started = nullptr);

} // namespace platform
