/*
 * Converts between role numbers and list positions, and finds or names the two refused characters.
 */
#include "TQ_AccountInput.h"

#include "session/device_records.h"

namespace tq_account {

using U = TQ_DeviceUserLayout;

// Role 3 gives 3 - 1 = 2; role 7 is out of range and gives 0.
int userRoleIndex(int role)
{
    return role >= U::RoleAdmin && role <= U::RoleGuest ? role - U::RoleAdmin : 0;
}

int roleIdByIndex(int index)
{
    return index >= 0 && index <= U::RoleGuest - U::RoleAdmin ? U::RoleAdmin + index : U::RoleAdmin;
}

bool hasQuoteOrAmpersand(const QString &text)
{
    return text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('&'));
}

QString quoteAmpersandSuffix()
{
    return QStringLiteral("%1  %2").arg(QStringLiteral("'"), QStringLiteral("&"));
}

} // namespace tq_account
