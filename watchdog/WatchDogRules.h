// The watchdog's text rules: numbers as the configuration file holds them,
// list entries, the autostart entry and the name of its lock.
#pragma once

#include <QString>
#include <QStringList>

namespace watchdog {

// The leading decimal integer of text, as the configuration file's readers
// take it ("12abc" gives 12, "abc" 0); clamped to the int range.
int leadingInt(const QString &text);

// The check interval a text stands for: below 1 (or not a number) gives 8.
int intervalFromText(const QString &text);

struct ProcessEntry {
    QString name;
    QString path;
};

// Splits a "processes" value "name,path". The split is made at the first
// comma after which the path ends with "/" and the name before it, so names
// holding commas survive; without such a comma at the first comma. False
// when the value holds no comma.
bool splitProcessEntry(const QString &value, ProcessEntry *out);

// The file name of a path: the text after the last '/'.
QString appNameOf(const QString &path);

// The contents of the autostart entry that starts `program` in `folder`.
QString desktopEntryText(const QString &program, const QString &folder);

// The names of the lock files that one WatchDog of a program folder holds,
// in the order every WatchDog takes them: one by the folder's path, which an
// update that puts a new folder in the old one's place keeps, and one by the
// folder itself (its device and inode), which every other path to it keeps,
// through a link or a bind mount; that one only when the folder can be
// looked at. A WatchDog that meets either held keeps out.
QStringList lockFileNames(const QString &programFolder);

} // namespace watchdog
