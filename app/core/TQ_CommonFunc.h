// Where the resources live, path separators, clocks, disk space, resolution
// names and duration text. QtCore only: the widget helpers are in
// ui/framework/TQ_WidgetHelpers.h.
#pragma once

#include <QString>
#include <cstdint>

// The skin the client starts with: the sub-folder of style, image and language.
constexpr int kDefaultSkinIndex = 1;

// Every path below starts at the program directory as Qt reports it.
QString getAppDirPath(bool backslashes = false);
// Puts the program directory elsewhere (tests); an empty text restores it.
void setAppDirPathOverride(const QString &dir);
// "Res" beside the program, else "Res" in its parent, else the program directory.
QString getResourceRootDir(bool backslashes = false);
// The same choice made for a given program directory.
QString resourceRootForAppDir(const QString &appDir);
QString getFilesDir(bool backslashes = false);
QString getImageDir();
QString getHtmlDir(bool backslashes = false);
QString getLanguageDir(bool backslashes = false);
QString getStyleDir(bool backslashes = false);

// Runs of backslashes become one '/', and the mirror image.
QString convertPathToSlashes(const QString &path);
QString convertPathToBackslashes(const QString &path);

// Pacing clock for frame timing: monotonic milliseconds, only differences matter.
std::int64_t getCurrentTimeMs();
// The same value cut to 32 bits; wraps modulo 2^32.
std::uint32_t getCurrentTimeMs32();
std::int64_t getCurrentTimeSec();
// Seconds east of UTC, daylight saving not included.
int getLocalUtcOffsetSec();
// "Sunday" .. "Saturday", whatever the process locale.
QString getCurrentWeekdayName();
int getCurrentYear();
int getCurrentMonth();
int getCurrentDay();
int getCurrentHour();
int getCurrentMinute();
int getCurrentSecond();
QString getCurrentDateTimeText();
// "%02d:%02d:%02d"; hours are not limited to two digits.
QString formatSecondsHMS(int seconds);

// Disk space of the volume that holds path; 0 when it cannot be asked.
std::uint64_t getDiskFreeMB(const QString &path);
std::uint64_t getDiskFreeBytes(const QString &path);
std::uint64_t getDiskFreeGB(const QString &path);
std::uint64_t getDiskFreeSpaceGB(const QString &path);
std::uint64_t getDiskTotalGB(const QString &path);
std::uint64_t logDiskTotalGB(const QString &path);
float getDiskFreeRate(const QString &path);
float getDiskFreeRatio(const QString &path);

// 0 "120P" .. 7 "1296P"; anything else an empty text / 0.
QString resolutionIndexToName(int index);
int resolutionNameToIndex(const QString &name);
