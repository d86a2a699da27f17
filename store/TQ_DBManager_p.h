// Helpers shared by the parts of TQ_DBManager; not for other users.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tqdb {

// Whether a setting key names a secret (its value never reaches a diagnostic line).
bool isSecretKey(const QString &key);

// The statement with its bound values shown in place of the '?' markers, for
// diagnostic lines; the values at the secret positions show as ***.
QString showStatement(const QString &sql, const QVariantList &values, const QSet<int> &secret = {});

// "a, b, c" of the column names.
inline QString columnList(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

// "?, ?, ?" for n values.
QString markers(int n);

// "a = ?, b = ?" for the columns.
QString assignments(const QStringList &columns);

} // namespace tqdb
