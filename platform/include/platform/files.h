// Small file helpers: the own program's path, trust checks and atomic writes,
// also one that leaves a file changed since it was read as it is.
#pragma once

#include <string>

namespace platform {

// The target of a process's executable link (/proc/PID/exe) with the
// kernel's " (deleted)" mark stripped; empty when it cannot be read.
std::string readExecutableLink(const std::string &link);

// Absolute path of the running program (from /proc/self/exe, " (deleted)"
// stripped); empty when it cannot be read.
std::string ownExecutablePath();

// The text up to the last '/', or empty when there is none ("/x" gives "/").
std::string folderOf(const std::string &path);

// The text after the last '/'.
std::string fileNameOf(const std::string &path);

// True when path (followed through links) exists, is owned by the caller's
// effective user or by root, and is writable by neither group nor others.
// Root gets no exemption: the mode bits decide for everyone.
bool isTrustedByOwner(const std::string &path);

enum class ReadStatus {
    Read,
    Missing,    // nothing at path
    NotRegular, // a link, a folder, a pipe, a device, ...
    Untrusted,  // the owner or mode fails the isTrustedByOwner rule
    TooLarge,   // more than the bound
    Unreadable, // could not be opened or read (errno tells)
};

// Reads a file that the caller's own settings may come from: a regular file
// itself (a link at path is not followed), owned and protected as
// isTrustedByOwner asks, of at most maxBytes. Never blocks on a pipe or a
// device, and never reads more than maxBytes + 1 bytes. `data` is filled
// only when the result is Read; `error` gets the errno of an Unreadable.
ReadStatus readTrustedFile(const std::string &path, size_t maxBytes, std::string *data, int *error = nullptr);

// True for a regular file that the caller may execute.
bool isExecutableFile(const std::string &path);

// Replaces path with data in one step: a temporary file in the same folder,
// flushed to disk, then renamed over path. An existing file keeps its mode;
// a new one gets `newMode`. False (and path untouched) on any failure.
bool writeFileAtomically(const std::string &path, const std::string &data, unsigned newMode = 0644);

enum class ReplaceResult {
    Replaced,
    ChangedOnDisk, // path no longer holds what was read from it: left as it is
    Failed,        // errno tells
};

// Replaces path with data as writeFileAtomically does, but only while it
// still holds `expected`, the bytes read from it before (nullptr: while there
// is still no file), so that nothing written there since is lost. A file
// that can no longer be read as readTrustedFile reads it counts as changed.
// `error` gets the errno of a Failed; path is untouched unless Replaced.
ReplaceResult replaceFileIfUnchanged(const std::string &path, const std::string *expected, const std::string &data,
                                     int *error = nullptr, unsigned newMode = 0644);

} // namespace platform
