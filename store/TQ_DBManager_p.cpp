/*
 * Builds the text pieces for the manager's SQL: placeholder lists, assignment lists and a readable
 * form of a statement for the debug log. The functions work on their arguments alone and keep no
 * state.
 */
#include "TQ_DBManager_p.h"

namespace tqdb {

bool isSecretKey(const QString &key)
{
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

QString showStatement(const QString &sql, const QVariantList &values, const QSet<int> &secret)
{
    QString out;
    int next = 0;
    for (const QChar c : sql) {
        // Once the values run out, a further '?' is copied as it stands, so a short list is never
        // read past its end.
        if (c != QLatin1Char('?') || next >= values.size()) {
            out += c;
            continue;
        }
        const QVariant &v = values.at(next);
        // Positions count from 0. Testing this before the type masks a secret whatever its type.
        if (secret.contains(next))
            out += QStringLiteral("'***'");
        else if (v.type() == QVariant::String)
            out += QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        else
            out += QString::number(v.toLongLong());
        ++next;
    }
    return out;
}

QString markers(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

QString assignments(const QStringList &columns)
{
    QStringList list;
    for (const QString &c : columns)
        list << c + QStringLiteral(" = ?");
    return list.join(QStringLiteral(", "));
}

} // namespace tqdb
