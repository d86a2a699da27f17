/*
 * Stateless checks for identifiers, addresses, masks, ports and text lengths, plus a reader for
 * fixed-size text fields. The mask check builds on the strict address check, so its conversion
 * only sees four octets in range.
 */
#include "TQ_EntryRules.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace entryrules {

bool isValidDid(const QString &did)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9-]{1,63}\\z"));
    return pattern.match(did).hasMatch();
}

bool fitsUtf8(const QString &text, int maxBytes)
{
    return text.toUtf8().size() <= maxBytes;
}

bool isStrictIPv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // The three-digit cap also keeps toInt far from overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool isContiguousMask(const QString &text)
{
    if (!isStrictIPv4(text))
        return false;
    quint32 value = 0;
    for (const QString &part : text.split(QLatin1Char('.')))
        value = value << 8 | part.toUInt();
    // Leading ones only: the inverted mask plus one is a power of two.
    const quint32 rest = ~value;
    return (rest & (rest + 1)) == 0;
}

bool isValidPort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

QString fieldText(const char *field, int size)
{
    // strnlen stops at size, so a field filled to its end without a NUL is not read past.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, static_cast<std::size_t>(size))));
}

} // namespace entryrules
