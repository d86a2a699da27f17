// Alarm-log table.
#include "TQ_DBManager.h"
#include "TQ_StoreLog.h"

#include "TQ_DBSchema.h"

#include <QDebug>

namespace {

// LIKE pattern of the rows whose create_time begins with the day and one blank;
// the day's own wildcard characters match only themselves.
QString dayPattern(const QString &day)
{
    QString escaped = day;
    // The backslash goes first; done later, it would double the ones added for % and _. A day
    // "a_b" gives the pattern "a\_b %".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The blank ends the day: "2024-05-1 %" does not match "2024-05-10 08:00:00".
    return escaped + QStringLiteral(" %");
}

} // namespace

bool TQ_DBManager::insertAlarmLog(const TQ_AlarmLogInfo *log)
{
    // The record is const and its ID stays as it was; the new row's identifier is learnt by
    // reading the log back.
    if (!log)
        return false;
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6)VALUES (?, ?, ?, ?, ?)")
            .arg(TAB_ALARM_LOG, ALARM_EVENT_TYPE, ALARM_DID, ALARM_CREATE_TIME, ALARM_RESERVE1, ALARM_RESERVE2);
    return runWrite("insertAlarmLog", sql, {log->event_type, log->did, log->create_time, 0, QString()},
                    Close::OnFailure);
}

// Also true when no row has this id.
bool TQ_DBManager::deleteAlarmLogById(int id)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_ALARM_LOG, ALARM_ID);
    return runWrite("deleteAlarmLogById", sql, {id}, Close::OnFailure);
}

bool TQ_DBManager::deleteAlarmLogsByDid(const QString &did)
{
    if (did.isEmpty())
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_ALARM_LOG, ALARM_DID);
    return runWrite("deleteAlarmLogsByDid", sql, {did}, Close::OnFailure);
}

bool TQ_DBManager::updateAlarmLog(const TQ_AlarmLogInfo *log)
{
    // create_time is not written, so the stored time stays. A record whose ID matches no row still
    // gives true, as the change count is not asked for.
    if (!log)
        return false;
    const QString sql = QStringLiteral("UPDATE %1  SET %2= ?, %3= ? WHERE %4 = ?")
                            .arg(TAB_ALARM_LOG, ALARM_EVENT_TYPE, ALARM_DID, ALARM_ID);
    return runWrite("updateAlarmLog", sql, {log->event_type, log->did, log->ID}, Close::Never);
}

// where is a condition without its keyword, with one ? per entry of values in the same order; it
// may end in ORDER BY, and empty it selects the whole table. The result of runRead is dropped, so
// an empty list can mean no match or a failure.
QList<TQ_AlarmLogInfo *> TQ_DBManager::readAlarmLogs(const char *op, const QString &where, const QVariantList &values)
{
    QList<TQ_AlarmLogInfo *> logs;
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                      .arg(ALARM_ID, ALARM_EVENT_TYPE, ALARM_DID, ALARM_CREATE_TIME, TAB_ALARM_LOG);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    runRead(op, sql, values, [&logs](CppSQLite3Query &q) {
        auto *log = new TQ_AlarmLogInfo;
        // The indexes follow the SELECT list above; change both together.
        log->ID = q.intValue(0);
        log->event_type = q.intValue(1);
        log->did = QString::fromUtf8(q.textValue(2));
        log->create_time = QString::fromUtf8(q.textValue(3));
        logs.append(log);
    });
    return logs;
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByDid(const QString &did)
{
    return readAlarmLogs("getAlarmLogsByDid", QStringLiteral("%1 = ?").arg(ALARM_DID), {did});
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByDidAndType(const QString &did, int type)
{
    return readAlarmLogs("getAlarmLogsByDidAndType",
                         QStringLiteral("%1 = ? AND %2 = ?").arg(ALARM_DID, ALARM_EVENT_TYPE), {did, type});
}

// Times are compared as text, which agrees with time order because the format is fixed in width
// and runs from year to second. The bound itself is included.
QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByDidSince(const QString &did, const QString &time)
{
    return readAlarmLogs("getAlarmLogsByDidSince",
                         QStringLiteral("%1 = ? AND %2 >= ?").arg(ALARM_DID, ALARM_CREATE_TIME), {did, time});
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAllAlarmLogs()
{
    // runRead would give an empty list too; the check adds a warning that names this method.
    if (!ensureOpen()) {
        qCWarning(lcStore) << "TQ_DBManager::getAllAlarmLogs() The DB is not open succeed!!!";
        return {};
    }
    return readAlarmLogs("getAllAlarmLogs", QString(), {});
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByType(int type)
{
    return readAlarmLogs("getAlarmLogsByType", QStringLiteral("%1 = ?").arg(ALARM_EVENT_TYPE), {type});
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByTypeOnDate(const QString &day, int type)
{
    if (!ensureOpen()) {
        qCWarning(lcStore) << "TQ_DBManager::getAlarmLogsByTypeOnDate() The DB is not open succeed!!!";
        return {};
    }
    // The C++ literal '\\' reaches SQL as a single backslash, the escape character dayPattern
    // uses. Rows come oldest first.
    return readAlarmLogs(
        "getAlarmLogsByTypeOnDate",
        QStringLiteral("%1 = ? AND %2 LIKE ? ESCAPE '\\' ORDER BY %2").arg(ALARM_EVENT_TYPE, ALARM_CREATE_TIME),
        {type, dayPattern(day)});
}

QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsOnDate(const QString &day)
{
    return readAlarmLogs("getAlarmLogsOnDate",
                         QStringLiteral("%1 LIKE ? ESCAPE '\\' ORDER BY %1").arg(ALARM_CREATE_TIME), {dayPattern(day)});
}

// Both bounds are excluded, unlike in getAlarmLogsByDidSince. A bare day works as text too: from
// "2024-05-06" to "2024-05-07" takes in "2024-05-06 00:00:00", which is longer than its prefix and
// so sorts after it, and leaves out "2024-05-07 00:00:00".
QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsBetween(const QString &from, const QString &to)
{
    return readAlarmLogs("getAlarmLogsBetween", QStringLiteral("%1 > ? AND %1 < ?").arg(ALARM_CREATE_TIME), {from, to});
}

// The same open interval as getAlarmLogsBetween, narrowed to one did; values must keep the order
// did, from, to.
QList<TQ_AlarmLogInfo *> TQ_DBManager::getAlarmLogsByDidBetween(const QString &did, const QString &from,
                                                                const QString &to)
{
    return readAlarmLogs("getAlarmLogsByDidBetween",
                         QStringLiteral("%1 = ? AND %2 > ? AND %2 < ?").arg(ALARM_DID, ALARM_CREATE_TIME),
                         {did, from, to});
}
