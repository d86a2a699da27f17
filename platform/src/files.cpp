/*
 * Splits paths, resolves executable links, and reads and replaces whole files with checks on who
 * may change them. readTrustedFile judges the path first, then the opened descriptor, and only
 * then reads, up to a bound. Both writers have writeTemporary finish a flushed file beside the
 * target and then rename it into place, so a reader sees the old bytes or the new ones, not a mix.
 * replaceFileIfUnchanged puts compareWithDisk between those two steps.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string readExecutableLink(const std::string &link)
{
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink cuts a long target without an error, so a full buffer may mean a cut one: 256
        // bytes filled leads to another try with 512.
        if (static_cast<size_t>(n) < buf.size()) {
            std::string path(buf.data(), static_cast<size_t>(n));
            static const std::string deleted = " (deleted)";
            // The kernel adds this suffix once the running file is unlinked or renamed over:
            // "/opt/a (deleted)" becomes "/opt/a".
            if (path.size() > deleted.size() &&
                path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
                path.erase(path.size() - deleted.size());
            return path;
        }
        buf.resize(buf.size() * 2);
    }
}

std::string ownExecutablePath()
{
    return readExecutableLink("/proc/self/exe");
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/a/b" gives "/a" and "/a" gives "/", as cutting at the slash would leave the root empty; a
    // bare "a" has given an empty string above.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

bool ownerOnlyMayChange(const struct stat &st)
{
    // Root is accepted as owner beside the caller, since root can change the file whatever its
    // mode says.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool isTrustedByOwner(const std::string &path)
{
    struct stat st {};
    // stat follows links, so the owner and mode judged are those of the file a link leads to.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    return ownerOnlyMayChange(st);
}

ReadStatus readTrustedFile(const std::string &path, size_t maxBytes, std::string *data, int *error)
{
    const auto failed = [error](int err) {
        if (error)
            *error = err;
        return ReadStatus::Unreadable;
    };
    // Looked at before opening: opening a device or a pipe can block or act.
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0)
        return errno == ENOENT ? ReadStatus::Missing : failed(errno);
    if (!S_ISREG(seen.st_mode))
        return ReadStatus::NotRegular;
    // The path may change after lstat: O_NOFOLLOW turns a link put there into ELOOP, and
    // O_NONBLOCK keeps a pipe put there from holding up the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : errno == ELOOP ? ReadStatus::NotRegular : failed(errno);
    struct stat st {};
    ReadStatus status = ReadStatus::Read;
    // Checked on the descriptor, so the answers are about the very file read below, whatever the
    // path names by now.
    if (::fstat(fd, &st) != 0)
        status = failed(errno);
    else if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        status = ReadStatus::NotRegular; // swapped since it was looked at
    else if (!ownerOnlyMayChange(st))
        status = ReadStatus::Untrusted;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        status = ReadStatus::TooLarge;
    std::string text;
    // One byte past the bound tells a file that grew since fstat.
    while (status == ReadStatus::Read) {
        char buf[8192];
        // With maxBytes 10 and 10 bytes read, one more is asked for: end of file means Read, a
        // byte makes 11 and TooLarge. That ends the loop, so the subtraction does not go below
        // zero.
        const size_t want = std::min(sizeof buf, maxBytes + 1 - text.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            status = failed(errno);
        else if (n == 0)
            break;
        else
            text.append(buf, static_cast<size_t>(n));
        if (text.size() > maxBytes)
            status = ReadStatus::TooLarge;
    }
    ::close(fd);
    // The caller's string is replaced only after a complete read; on any other status it keeps
    // what it held.
    if (status == ReadStatus::Read && data)
        *data = std::move(text);
    return status;
}

bool isExecutableFile(const std::string &path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The mode bits alone do not tell whether this process may run it; access answers for the real
    // user, not the effective one.
    return ::access(path.c_str(), X_OK) == 0;
}

namespace {

// Writes data to a new temporary file beside path, flushed to disk, with
// path's mode (or newMode when there is no file); its name goes to *tmpl.
bool writeTemporary(const std::string &path, const std::string &data, unsigned newMode, std::string *tmpl, int *error)
{
    // The same folder keeps both names on one file system, which rename needs. "etc/a.ini" gives
    // "etc/.a.ini.XXXXXX", and mkostemp writes the final name over the X's in place.
    const std::string folder = folderOf(path);
    *tmpl = (folder.empty() ? std::string(".") : folder) + "/." + fileNameOf(path) + ".XXXXXX";
    const int fd = ::mkostemp(tmpl->data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    struct stat old {};
    // mkostemp creates the file with mode 0600, so without this a replaced file would lose its
    // permissions. fchmod, unlike a creation mode, is not narrowed by the umask.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : static_cast<mode_t>(newMode);
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    size_t done = 0;
    while (err == 0 && done < data.size()) {
        // write may take only part of the data; done moves on by what was taken and the next round
        // sends the rest.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += static_cast<size_t>(n);
    }
    // Flushed before any rename, or a crash could leave the target's name on a file whose data
    // never reached the disk.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // Some file systems report a failed write only at close; an earlier error is kept, as it is
    // the cause.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmpl->c_str());
        if (error)
            *error = err;
    }
    return err == 0;
}

// Whether path holds what was read from it: the same bytes, or still no file.
ReplaceResult compareWithDisk(const std::string &path, const std::string *expected, int *error)
{
    std::string now;
    int err = 0;
    // The expected size is bound enough: a longer file comes back as TooLarge and so counts as
    // changed. With no file expected, even an empty one reads as Read, not Missing, and counts as
    // changed too.
    const ReadStatus status = readTrustedFile(path, expected ? expected->size() : 0, &now, &err);
    if (status == ReadStatus::Unreadable) {
        if (error)
            *error = err;
        return ReplaceResult::Failed;
    }
    const bool same = expected ? status == ReadStatus::Read && now == *expected : status == ReadStatus::Missing;
    // Replaced only means "still as expected" here; the caller has yet to do the rename.
    return same ? ReplaceResult::Replaced : ReplaceResult::ChangedOnDisk;
}

// Renames from over to, unless something is at `to` by then.
bool renameNoReplace(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a link fails just as well on a name taken.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

bool writeFileAtomically(const std::string &path, const std::string &data, unsigned newMode)
{
    std::string tmpl;
    if (!writeTemporary(path, data, newMode, &tmpl, nullptr))
        return false;
    // Takes the place of whatever is at path by now, with no look at edits made since the caller
    // read it.
    if (::rename(tmpl.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmpl.c_str());
    return false;
}

ReplaceResult replaceFileIfUnchanged(const std::string &path, const std::string *expected, const std::string &data,
                                     int *error, unsigned newMode)
{
    std::string tmpl;
    if (!writeTemporary(path, data, newMode, &tmpl, error))
        return ReplaceResult::Failed;
    // Looked at as late as can be, so that an edit made while the new text
    // was written is seen too.
    ReplaceResult result = compareWithDisk(path, expected, error);
    if (result == ReplaceResult::Replaced) {
        // With no file expected, one that appeared after the comparison makes the rename fail
        // instead of being overwritten. An expected file is simply renamed over.
        if (expected ? ::rename(tmpl.c_str(), path.c_str()) == 0 : renameNoReplace(tmpl, path))
            return result;
        // Kept before the unlink below can change errno. EEXIST means another file took the name
        // first, which is a change on disk, not a failure.
        const int err = errno;
        result = err == EEXIST ? ReplaceResult::ChangedOnDisk : ReplaceResult::Failed;
        if (error && result == ReplaceResult::Failed)
            *error = err;
    }
    ::unlink(tmpl.c_str());
    return result;
}

} // namespace platform
