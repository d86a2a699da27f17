/*
 * Derives the client's resource paths from the program directory, and wraps clocks, disk figures
 * and duration text for the rest of the client. The folder getters go through underRoot to
 * getResourceRootDir, which looks at the file system on each call, so a changed override or a
 * newly made folder counts at once. Calendar numbers pass through one strftime helper in local
 * time, and disk figures through one volume query whose failure becomes 0. The one setting kept
 * between calls is the override directory.
 */
#include "TQ_CommonFunc.h"
#include "TQ_CoreLog.h"
#include "TQ_Resolutions.h"

#include "platform/disk.h"
#include "platform/time.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <ctime>

namespace {

// Built on first use, so it can be set even before main starts.
QString &appDirOverride()
{
    static QString dir;
    return dir;
}

QString underRoot(bool backslashes, const QString &name)
{
    return getResourceRootDir(backslashes) + QDir::separator() + name;
}

struct tm localNow()
{
    std::time_t now = std::time(nullptr);
    struct tm out {};
    localtime_r(&now, &out);
    return out;
}

// A result that does not fit the 64 bytes makes strftime return 0, which gives an empty text here.
// The names it writes are in the process locale's encoding, hence fromLocal8Bit.
QString formatNow(const char *format)
{
    struct tm now = localNow();
    std::array<char, 64> buf{};
    std::size_t n = std::strftime(buf.data(), buf.size(), format, &now);
    return QString::fromLocal8Bit(buf.data(), static_cast<int>(n));
}

// toInt reads base 10, so a zero-padded "08" gives 8 and not a failed octal number.
int nowField(const char *format)
{
    return formatNow(format).toInt();
}

bool volumeSpace(const QString &path, platform::DiskSpace *out)
{
    return platform::diskSpace(QFile::encodeName(path).toStdString(), out);
}

// Binary units, and the integer divisions by them round down: 1.9 GB free is reported as 1.
constexpr std::uint64_t kMB = 1ull << 20;
constexpr std::uint64_t kGB = 1ull << 30;

} // namespace

void setAppDirPathOverride(const QString &dir)
{
    appDirOverride() = dir;
}

QString getAppDirPath(bool backslashes)
{
    QString dir = appDirOverride().isEmpty() ? QCoreApplication::applicationDirPath() : appDirOverride();
    return backslashes ? convertPathToBackslashes(dir) : dir;
}

// The order decides when both folders exist: the one beside the program wins. A plain file named
// "Res" does not count. The parent's path keeps its ".." unresolved, so compare it with other
// paths only after cleaning both.
QString resourceRootForAppDir(const QString &appDir)
{
    const QString sep = QDir::separator();
    const QString beside = appDir + sep + QStringLiteral("Res");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString parent = appDir + sep + QStringLiteral("..") + sep + QStringLiteral("Res");
    if (QFileInfo(parent).isDir())
        return parent;
    return appDir;
}

QString getResourceRootDir(bool backslashes)
{
    return resourceRootForAppDir(getAppDirPath(backslashes));
}

QString getFilesDir(bool backslashes)
{
    return underRoot(backslashes, QStringLiteral("files"));
}

QString getImageDir()
{
    return underRoot(false, QStringLiteral("image"));
}

QString getHtmlDir(bool backslashes)
{
    return underRoot(backslashes, QStringLiteral("html"));
}

QString getLanguageDir(bool backslashes)
{
    return underRoot(backslashes, QStringLiteral("language"));
}

QString getStyleDir(bool backslashes)
{
    return underRoot(backslashes, QStringLiteral("style"));
}

// A leading pair collapses too, so \\host\dir comes out as /host/dir.
QString convertPathToSlashes(const QString &path)
{
    QString out = path;
    out.replace(QRegularExpression(QStringLiteral("\\\\+")), QStringLiteral("/"));
    return out;
}

// In a regular-expression replacement Qt treats a backslash specially only before a digit, so the
// single one here is inserted as it is.
QString convertPathToBackslashes(const QString &path)
{
    QString out = path;
    out.replace(QRegularExpression(QStringLiteral("/+")), QStringLiteral("\\"));
    return out;
}

std::int64_t getCurrentTimeMs()
{
    return static_cast<std::int64_t>(platform::monotonicMs());
}

// Unsigned subtraction of two of these values stays right across one wrap, which comes about every
// 49.7 days.
std::uint32_t getCurrentTimeMs32()
{
    return static_cast<std::uint32_t>(platform::monotonicMs());
}

std::int64_t getCurrentTimeSec()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// tzset fills the global timezone, which counts seconds west of UTC, hence the minus sign: at
// UTC+8 it holds -28800 and the result is 28800.
int getLocalUtcOffsetSec()
{
    tzset();
    return static_cast<int>(-timezone);
}

// tm_wday counts from Sunday as 0, so the table must keep this order.
QString getCurrentWeekdayName()
{
    static const std::array<const char *, 7> names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
    struct tm now = localNow();
    return QString::fromLatin1(names[static_cast<std::size_t>(now.tm_wday % 7)]);
}

int getCurrentYear()
{
    return nowField("%Y");
}

int getCurrentMonth()
{
    return nowField("%m");
}

int getCurrentDay()
{
    return nowField("%d");
}

int getCurrentHour()
{
    return nowField("%H");
}

int getCurrentMinute()
{
    return nowField("%M");
}

int getCurrentSecond()
{
    return nowField("%S");
}

// %X and %A follow the process locale, unlike getCurrentWeekdayName.
QString getCurrentDateTimeText()
{
    return formatNow("%Y/%m/%d %X %A");
}

// For example, 3725 gives "01:02:05" and 360000 gives "100:00:00".
QString formatSecondsHMS(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

std::uint64_t getDiskFreeMB(const QString &path)
{
    platform::DiskSpace s;
    return volumeSpace(path, &s) ? s.freeBytes / kMB : 0;
}

std::uint64_t getDiskFreeBytes(const QString &path)
{
    platform::DiskSpace s;
    return volumeSpace(path, &s) ? s.freeBytes : 0;
}

std::uint64_t getDiskFreeGB(const QString &path)
{
    platform::DiskSpace s;
    return volumeSpace(path, &s) ? s.freeBytes / kGB : 0;
}

std::uint64_t getDiskFreeSpaceGB(const QString &path)
{
    return getDiskFreeGB(path);
}

std::uint64_t getDiskTotalGB(const QString &path)
{
    platform::DiskSpace s;
    if (!volumeSpace(path, &s)) {
        qCDebug(lcCore) << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
        return 0;
    }
    return s.totalBytes / kGB;
}

std::uint64_t logDiskTotalGB(const QString &path)
{
    platform::DiskSpace s;
    if (!volumeSpace(path, &s)) {
        qCDebug(lcCore) << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
        return 0;
    }
    const std::uint64_t total = s.totalBytes / kGB;
    qCDebug(lcCore) << "The disk =" << path << "total space =" << total;
    return total;
}

float getDiskFreeRate(const QString &path)
{
    platform::DiskSpace s;
    if (!volumeSpace(path, &s))
        return 0.0f;
    // Both figures are cut to whole gigabytes first. The 0.1 on each side keeps the division
    // defined when the total is 0: 50 of 200 GB gives 50.1 / 200.1, about 0.25, while a volume
    // under 1 GB gives 1. A full disk stays slightly above the 0 that marks a failed query.
    const double freeGB = static_cast<double>(s.freeBytes / kGB);
    const double totalGB = static_cast<double>(s.totalBytes / kGB);
    return static_cast<float>((freeGB + 0.1) / (totalGB + 0.1));
}

float getDiskFreeRatio(const QString &path)
{
    return getDiskFreeRate(path);
}

QString resolutionIndexToName(int index)
{
    return TQ_Resolutions::label(index);
}

int resolutionNameToIndex(const QString &name)
{
    return TQ_Resolutions::indexOf(name);
}
