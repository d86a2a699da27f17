// A program for the process tests: writes what it sees of its own start to
// "<its path>.report" and then waits to be killed (it ends by itself after a
// minute, so a failed test leaves nothing running for long). Given "hide",
// it first makes itself not dumpable, as programs that guard their memory do.
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

std::string link(const std::string &path)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "hide")
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const std::string self = link("/proc/self/exe");
    char cwd[PATH_MAX] = {};
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';

    std::string fds;
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.' || std::stoi(entry->d_name) == own)
                continue;
            fds += std::string(fds.empty() ? "" : " ") + entry->d_name;
        }
        ::closedir(dir);
    }

    const std::string tmp = self + ".report.tmp";
    {
        std::ofstream out(tmp);
        out << "pid=" << ::getpid() << "\n"
            << "ppid=" << ::getppid() << "\n"
            << "sid=" << ::getsid(0) << "\n"
            << "cwd=" << cwd << "\n"
            << "stdin=" << link("/proc/self/fd/0") << "\n"
            << "fds=" << fds << "\n";
    }
    ::rename(tmp.c_str(), (self + ".report").c_str());
    for (int i = 0; i < 60; ++i)
        ::sleep(1);
    return 0;
}
