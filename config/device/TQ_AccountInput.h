// What the users page, the add-user dialog and the Wi-Fi page share about
// the names and passwords they send: the role list's order and the two
// characters the devices refuse.
#pragma once

#include <QString>

namespace tq_account {

// Role 1 Admin, 2 Operator, 3 Guest at list indexes 0, 1, 2; anything else
// maps to the first of each.
int userRoleIndex(int role);
int roleIdByIndex(int index);

bool hasQuoteOrAmpersand(const QString &text);
// Appended to the "cannot contain" texts: the two characters, two blanks apart.
QString quoteAmpersandSuffix();

} // namespace tq_account
