#include "TQ_AccountInput.h"

namespace tq_account {

int userRoleIndex(int role)
{
    return role >= 1 && role <= 3 ? role - 1 : 0;
}

int roleIdByIndex(int index)
{
    return index >= 0 && index <= 2 ? index + 1 : 1;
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
