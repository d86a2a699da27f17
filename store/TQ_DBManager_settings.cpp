// Settings table and its cache.
#include "TQ_DBManager.h"
#include "TQ_StoreLog.h"

#include "TQ_DBManager_p.h"
#include "TQ_DBSchema.h"

#include <QDebug>

// Refreshes the cache from the table and returns a copy of it. If the database can't be opened,
// the caller gets the values known so far.
QMap<QString, QString> TQ_DBManager::GetAllSettingValues()
{
    if (!ensureOpen())
        return m_settings;
    QMap<QString, QString> fresh;
    // The order by ID decides between rows with the same key: of IDs 3 and 8, the value of row 8
    // stays.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                            .arg(SETTING_KEY, SETTING_VALUE, TAB_SYS_SETTING, SETTING_ID);
    const bool ok = runRead(
        "GetAllSettingValues", sql, {},
        [&fresh](CppSQLite3Query &q) {
            const QString key = QString::fromUtf8(q.textValue(0));
            const QString value = QString::fromUtf8(q.textValue(1));
            fresh.insert(key, value); // a key that repeats keeps the row read last
            qCDebug(lcStore).noquote() << "TQ_DBManager::GetAllSettingValues()" << key << "="
                                       << (tqdb::isSecretKey(key) ? QStringLiteral("***") : value);
        },
        Close::OnFailure);
    // A read that breaks off leaves the cache as it was.
    if (ok) {
        // The map is replaced as a whole, so keys that are gone from the table, and empty entries
        // added by getSettingValue, disappear.
        m_settings = fresh;
        applySettingSideEffects(SETTING_DEFAULT_DEVICE_PASSWORD, m_settings.value(SETTING_DEFAULT_DEVICE_PASSWORD));
    }
    return m_settings;
}

// Answers from the cache alone. An unknown key is added with an empty value, so an empty result
// can also mean that the table has no such row or has not been read yet.
QString TQ_DBManager::getSettingValue(const QString &key)
{
    auto it = m_settings.find(key);
    if (it == m_settings.end())
        it = m_settings.insert(key, QString());
    return it.value();
}

bool TQ_DBManager::UpdateSysSettingValue(const QString &key, const QString &value)
{
    // An empty value is refused, so a setting can't be cleared this way; deleteSysSetting removes
    // it instead.
    if (key.isEmpty() || value.isEmpty())
        return false;
    if (!ensureOpen())
        return false;
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(TAB_SYS_SETTING, SETTING_VALUE, SETTING_KEY);
    // The value comes first because SET precedes WHERE. Position 0 is therefore the one to mask
    // below for a secret key.
    const QVariantList values{value, key};
    qCDebug(lcStore).noquote() << "TQ_DBManager::UpdateSysSettingValue()"
                               << tqdb::showStatement(update, values,
                                                      tqdb::isSecretKey(key) ? QSet<int>{0} : QSet<int>{});
    int changes = 0;
    if (!runWrite("UpdateSysSettingValue", update, values, Close::OnFailure, &changes))
        return false;
    // A key without a row gets one, so the value outlives the program.
    if (changes == 0) {
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, %3)VALUES (?, ?)").arg(TAB_SYS_SETTING, SETTING_KEY, SETTING_VALUE);
        if (!runWrite("UpdateSysSettingValue", insert, {key, value}, Close::OnFailure))
            return false;
    }
    // The cache and the side effect follow only after the write has succeeded, so a failed write
    // leaves both as they were.
    m_settings.insert(key, value);
    applySettingSideEffects(key, value);
    return true;
}

// Inserts without looking for an existing row. The table doesn't force keys to be unique, so a
// repeated key gets a second row; UpdateSysSettingValue tries an UPDATE first.
bool TQ_DBManager::insertSysSetting(const QString &key, const QString &value)
{
    if (key.isEmpty() || value.isEmpty())
        return false;
    if (!ensureOpen())
        return false;
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3)VALUES (?, ?)").arg(TAB_SYS_SETTING, SETTING_KEY, SETTING_VALUE);
    if (!runWrite("insertSysSetting", insert, {key, value}, Close::OnFailure))
        return false;
    m_settings.insert(key, value);
    applySettingSideEffects(key, value);
    return true;
}

bool TQ_DBManager::deleteSysSetting(const QString &key)
{
    if (key.isEmpty() || !ensureOpen())
        return false;
    const QString del = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_SYS_SETTING, SETTING_KEY);
    if (!runWrite("deleteSysSetting", del, {key}, Close::OnFailure))
        return false;
    m_settings.remove(key);
    // The empty value makes the default password fall back to the built-in one when its setting is
    // deleted.
    applySettingSideEffects(key, QString());
    return true;
}

// Passes a changed setting on to code outside the store. Only the default device password has such
// an effect; other keys pass through without one.
void TQ_DBManager::applySettingSideEffects(const QString &key, const QString &value)
{
    if (key == SETTING_DEFAULT_DEVICE_PASSWORD)
        TQ_DeviceInfo::setDefaultPassword(value.isEmpty() ? SETTING_DEFAULT_DEVICE_PASSWORD_VALUE : value);
}

// Reads this one setting without filling the settings cache. If no row arrives, value stays empty
// and the built-in password applies; with several rows the last by ID wins.
void TQ_DBManager::loadDefaultDevicePassword()
{
    QString value;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                            .arg(SETTING_VALUE, TAB_SYS_SETTING, SETTING_KEY, SETTING_ID);
    runRead("loadDefaultDevicePassword", sql, {SETTING_DEFAULT_DEVICE_PASSWORD},
            [&value](CppSQLite3Query &q) { value = QString::fromUtf8(q.textValue(0)); });
    applySettingSideEffects(SETTING_DEFAULT_DEVICE_PASSWORD, value);
}
