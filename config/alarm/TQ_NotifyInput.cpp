/*
 * Checks what the user typed before it goes into a record: checkAccount shows its own tip, while
 * parsePort only returns a number and leaves the message to its caller.
 */
#include "TQ_NotifyInput.h"

#include "app/TQ_AppManager.h"

#include <QRegularExpression>

namespace {

bool hasForbidden(const QString &text)
{
    return text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('&'));
}

QString forbiddenList()
{
    return QStringLiteral("%1  %2").arg(QStringLiteral("'"), QStringLiteral("&"));
}

} // namespace

// Stops at the first failure, so one tip appears at a time: lengths before characters, user before
// password. A user name of 31 characters passes and one of 32 is refused.
bool TQ_NotifyInput::checkAccount(const QString &user, const QString &password)
{
    if (user.size() > kMaxUserChars) {
        TQ_AppManager::getInstance()->showTips(tr("The username exceeds the maximum number of characters!"));
        return false;
    }
    if (password.size() > kMaxPasswordChars) {
        TQ_AppManager::getInstance()->showTips(tr("The password exceeds the maximum number of characters!"));
        return false;
    }
    if (hasForbidden(user)) {
        TQ_AppManager::getInstance()->showTips(tr("The username cannot contain charracter:") + forbiddenList());
        return false;
    }
    if (hasForbidden(password)) {
        TQ_AppManager::getInstance()->showTips(tr("The password cannot contain charracter:") + forbiddenList());
        return false;
    }
    return true;
}

int TQ_NotifyInput::parsePort(const QString &text, const QString &server)
{
    // Compiled once and reused; it lets the empty text through, which is judged further down.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(text).hasMatch())
        return -1;
    // Beyond six digits it is out of range whatever it says.
    const int port = text.size() > 6 ? -1 : text.toInt();
    // No port (empty, or the 0 of a record never set) only with no server.
    if (text.isEmpty() || port == 0)
        return server.isEmpty() ? 0 : -1;
    // 65535 is returned as it is, 65536 becomes -1, and "0021" gives 21.
    return port >= 1 && port <= 65535 ? port : -1;
}
