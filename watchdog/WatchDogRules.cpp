/*
 * Turns configuration text into numbers and name/path pairs, and builds the text of a desktop
 * entry and the names of lock files. The functions keep no state between calls and write no files;
 * the one look at the disk is the stat() in lockFileNames. intervalFromText builds on leadingInt,
 * and desktopEntryText passes the program through two layers of escaping.
 */
#include "WatchDogRules.h"

#include <QCryptographicHash>
#include <QFile>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace watchdog {

int leadingInt(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtoll stops at the limits of long long when the digits overflow, so even a huge number
    // reaches the clamps below with its sign intact.
    const long long value = std::strtoll(bytes.constData(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int intervalFromText(const QString &text)
{
    const int value = leadingInt(text);
    return value < 1 ? 8 : value;
}

bool splitProcessEntry(const QString &value, ProcessEntry *out)
{
    const int first = value.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    int split = first;
    // For "a,b,/opt/a,b" the comma at 1 fails, as "b,/opt/a,b" does not end with "/a"; the comma
    // at 3 fits, giving "a,b" and "/opt/a,b".
    for (int comma = first; comma >= 0; comma = value.indexOf(QLatin1Char(','), comma + 1)) {
        if (value.mid(comma + 1).endsWith(QLatin1Char('/') + value.left(comma))) {
            split = comma;
            break;
        }
    }
    out->name = value.left(split);
    out->path = value.mid(split + 1);
    return true;
}

QString appNameOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

namespace {

// Escapes of a string value in a desktop entry.
QString escapeString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    // A leading blank would be trimmed away by readers.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// One quoted argument of Exec: '"', '`', '$' and '\' get a backslash, and a
// percent sign is doubled since '%' starts a field code.
QString quoteArgument(const QString &arg)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

QString desktopEntryText(const QString &program, const QString &folder)
{
    // Quoting comes first because readers undo the string escapes before the quotes: a '$' ends up
    // as "\\$" in the file. Both values go into one arg() call, so a "%2" inside the program path
    // is not taken for the second placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=WatchDog\n"
                          "Exec=%1\n"
                          "Path=%2\n")
        .arg(escapeString(quoteArgument(program)), escapeString(folder));
}

QStringList lockFileNames(const QString &programFolder)
{
    // Hashing gives a name of fixed length without slashes, however long the path is.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(programFolder), QCryptographicHash::Sha256);
    QStringList names{QStringLiteral("path-%1.lock").arg(QString::fromLatin1(digest.toHex().left(32)))};
    struct stat st {};
    if (::stat(QFile::encodeName(programFolder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        names << QStringLiteral("folder-%1-%2.lock")
                     .arg(static_cast<qulonglong>(st.st_dev), 0, 16)
                     .arg(static_cast<qulonglong>(st.st_ino), 0, 16);
    return names;
}

} // namespace watchdog
