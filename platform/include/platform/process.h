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
// links first, as the kernel reports resolved paths.
// A "#!" script runs as its interpreter: the "#!" program, the program that
// "#!/usr/bin/env" names there (on our PATH), any file of that program's
// name, bare or with a version ("python3.11" for "python3", as a version
// manager's shim or another wrapper execs it), or another interpreter of
// its family (any shell of the sh family for a shell script: sh, bash,
// dash, zsh, ksh, mksh, busybox sh; python of either name for a python
// script). Such a process runs the script when its script argument names it:
// - which argument is the script is read by the grammar of the interpreter
//   that runs, the options of the script's first line skipped as a whole
//   when they come first: shells take none with -c, -s or no argument, read
//   "-o"/"-O"/"+o"/"+O", "--rcfile" and "--init-file" with a value and
//   option words letter by letter; python takes none with -c, -m or "-",
//   reads -W and -X with a value; perl takes none with -e or -E, and -M, -I
//   and the like carry their value; any other program's script is its first
//   word that is no option;
// - the argument names the script when it leads there from the process's
//   folder. Otherwise a shell, which holds its script for as long as it
//   runs it, runs the script when it holds it (through the script's own
//   path, also as deleted once saved over by a rename) open for reading on
//   any descriptor and holds no other file the argument may name: one of
//   the argument's last part, or the file it leads to from where the process
//   is or from the folder its environment says it started in (PWD, which a
//   launcher that changes folder leaves as it was). An argument of another
//   last part than the script's name names it only through a link: where it
//   leads from the process's folder, else from PWD, decides, and only where
//   both lead nowhere (then another folder, PWD a launcher's) what the shell
//   holds. Python, perl and the like keep no script open: an argument that
//   leads to another file from where the process is names that file, then
//   one that leads somewhere from PWD names that; only where both lead
//   nowhere does holding the script, with an argument that may name it
//   (its last part is the script's name, or it leads there from one of the
//   script's folders), tell. Where nothing else tells, PWD leading to the
//   script does. Files it writes (a log or lock of the script's name) are
//   never its script; a hard link of the script in another folder run from
//   there is that folder's program.
// A process of ours whose executable, folder and descriptors cannot be read
// (not dumpable, or with file capabilities) counts when the kernel's name
// for it is its command line's program's and that program names the file:
// its full path, a bare name through our PATH, a relative one whose folders
// end the file's path or that is the file's name alone ("./prog"); or, for
// an interpreter, its script argument is the script's path or name. What
// cannot be told counts: a second copy is the worse harm.
// Only the first few KiB of a command line and about a thousand descriptors
// of each process are read, however many it has.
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
