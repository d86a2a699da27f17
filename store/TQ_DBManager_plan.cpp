// Plan-recording schedules: table and cache.
#include "TQ_DBManager.h"

#include "TQ_DBManager_p.h"
#include "TQ_DBSchema.h"

namespace {

// Lists the 21 mask columns in array order. The statements pair columns and values by position, so
// this order must match the one in appendMasks.
QStringList maskColumns()
{
    QStringList cols;
    for (const QString &c : PLAN_TIME_COLUMNS)
        cols << c;
    return cols;
}

// Masks travel as signed 32-bit numbers, so bit 31 makes a negative value.
void appendMasks(QVariantList &values, const TQ_PlanRecordInfo &r)
{
    // Day outside and word inside gives position d * 3 + w with three words a day: day 2, word 1
    // is position 7, time_tue1.
    for (int d = 0; d < TQ_PlanRecordInfo::kDays; ++d)
        for (int w = 0; w < TQ_PlanRecordInfo::kWordsPerDay; ++w)
            values << static_cast<qint32>(r.weekMask[d][w]);
}

} // namespace

void TQ_DBManager::loadPlanRecords()
{
    // Set before the read and independent of its result, so it stays on even when no plan could be
    // loaded.
    planCheckEnabled = true;
    getPlanRecords(true);
}

// Without reload this returns the cache and does not touch the database. A reload deletes the
// cached objects first, so record pointers obtained earlier must not be used afterwards.
QList<TQ_PlanRecordInfo *> TQ_DBManager::getPlanRecords(bool reload)
{
    if (!reload)
        return m_planRecords;
    qDeleteAll(m_planRecords);
    m_planRecords.clear();
    // The cache is already cleared here, so a database that won't open yields an empty list, not
    // the old plans.
    if (!ensureOpen())
        return m_planRecords;

    // The row reader below uses fixed positions: 0 ID, 1 name, 2 to 22 the masks, 23 to 27 the
    // rest. A column added or moved here shifts those numbers.
    const QStringList cols =
        QStringList{PLAN_ID, PLAN_NAME} + maskColumns() +
        QStringList{PLAN_RECORD_TIME, PLAN_CREATE_TIME, PLAN_FILE_LEN, PLAN_STOP_LESS_DISK, PLAN_REWRITE_LESS_DISK};
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(tqdb::columnList(cols), TAB_PLANRECORD);
    runRead("getPlanRecords", sql, {}, [this](CppSQLite3Query &q) {
        auto *r = new TQ_PlanRecordInfo;
        r->ID = q.intValue(0);
        r->name = QString::fromUtf8(q.textValue(1));
        // Position 9 gives i = 7 and lands in weekMask[2][1]. The cast undoes the signed storage:
        // -2147483648 comes back as a mask with only bit 31 set.
        for (int i = 0; i < 21; ++i)
            r->weekMask[i / 3][i % 3] = static_cast<quint32>(q.intValue(2 + i));
        r->record_time = QString::fromUtf8(q.textValue(23));
        r->create_time = QString::fromUtf8(q.textValue(24));
        r->file_len = q.intValue(25);
        r->stop_less_disk = q.intValue(26);
        r->rewrite_less_disk = q.intValue(27);
        m_planRecords.append(r);
    });
    return m_planRecords;
}

bool TQ_DBManager::insertPlanRecord(const TQ_PlanRecordInfo *record)
{
    // The check compares addresses, not contents: a record taken from the cache is refused, while
    // a separate object with the same name goes through.
    if (!record || containsPlanRecord(record))
        return false;
    if (!ensureOpen())
        return false;
    // PLAN_ID is left out so that SQLite assigns the key, which comes back through rowId.
    const QStringList cols = QStringList{PLAN_NAME} + maskColumns() +
                             QStringList{PLAN_RECORD_TIME,       PLAN_CREATE_TIME, PLAN_FILE_LEN, PLAN_STOP_LESS_DISK,
                                         PLAN_REWRITE_LESS_DISK, PLAN_RESERVE1,    PLAN_RESERVE2};
    const QString sql = QStringLiteral(" INSERT INTO %1( %2) VALUES (%3);")
                            .arg(TAB_PLANRECORD, tqdb::columnList(cols), tqdb::markers(cols.size()));
    QVariantList values{record->name};
    appendMasks(values, *record);
    values << record->record_time << record->create_time << record->file_len << record->stop_less_disk
           << record->rewrite_less_disk << 0 << QString();
    qint64 rowId = 0;
    if (!runWrite("insertPlanRecord", sql, values, Close::Always, nullptr, &rowId))
        return false;
    // The cache owns its own copy, and only that copy receives the new ID. The caller keeps its
    // record unchanged and remains responsible for it.
    auto *copy = new TQ_PlanRecordInfo(*record);
    copy->ID = static_cast<int>(rowId);
    m_planRecords.append(copy);
    return true;
}

bool TQ_DBManager::updatePlanRecord(const TQ_PlanRecordInfo *record)
{
    if (!record || !ensureOpen())
        return false;
    // This order differs from the insert; the values below must follow it exactly, with the ID
    // last for the WHERE marker.
    const QStringList cols = QStringList{PLAN_NAME,        PLAN_FILE_LEN,   PLAN_STOP_LESS_DISK, PLAN_REWRITE_LESS_DISK,
                                         PLAN_RECORD_TIME, PLAN_CREATE_TIME} +
                             maskColumns();
    const QString sql =
        QStringLiteral("UPDATE %1 SET  %2 WHERE %3 = ?").arg(TAB_PLANRECORD, tqdb::assignments(cols), PLAN_ID);
    QVariantList values{record->name,        record->file_len,   record->stop_less_disk, record->rewrite_less_disk,
                        record->record_time, record->create_time};
    appendMasks(values, *record);
    values << record->ID;
    // Only the row is written. The cache shows the new values only if record is itself the cached
    // object.
    return runWrite("updatePlanRecord", sql, values, Close::OnFailure);
}

bool TQ_DBManager::deletePlanRecord(TQ_PlanRecordInfo *record)
{
    if (!record || record->name.isEmpty() || !ensureOpen())
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_PLANRECORD, PLAN_NAME);
    if (!runWrite("deletePlanRecord", sql, {record->name}, Close::Always))
        return false;
    // The object is freed only when the cache held it; one from elsewhere stays with the caller.
    if (m_planRecords.removeOne(record))
        delete record;
    return true;
}

bool TQ_DBManager::deletePlanRecordById(TQ_PlanRecordInfo *record)
{
    // The cache check guarantees that the object deleted below belongs to the list. After a true
    // result the caller's pointer is no longer valid.
    if (!record || !containsPlanRecord(record) || !ensureOpen())
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_PLANRECORD, PLAN_ID);
    if (!runWrite("deletePlanRecordById", sql, {record->ID}, Close::Always))
        return false;
    m_planRecords.removeOne(record);
    delete record;
    return true;
}

bool TQ_DBManager::deletePlanRecordsByName(const QString &name)
{
    if (name.isEmpty() || !ensureOpen())
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_PLANRECORD, PLAN_NAME);
    if (!runWrite("deletePlanRecordsByName", sql, {name}, Close::Always))
        return false;
    // The DELETE has no row limit, so each cached record of that name goes too. erase returns the
    // next position; only a kept record needs the increment.
    for (auto it = m_planRecords.begin(); it != m_planRecords.end();) {
        if ((*it)->name == name) {
            delete *it;
            it = m_planRecords.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

// Searches the cache only and returns the first match in list order. The cache still owns the
// result.
TQ_PlanRecordInfo *TQ_DBManager::findPlanRecordByName(const QString &name) const
{
    for (TQ_PlanRecordInfo *r : m_planRecords)
        if (r->name == name)
            return r;
    return nullptr;
}

bool TQ_DBManager::isPlanRecordNameExist(const QString &name) const
{
    return findPlanRecordByName(name) != nullptr;
}

// Compares pointers without reading through record, so null or an unknown address simply gives
// false.
bool TQ_DBManager::containsPlanRecord(const TQ_PlanRecordInfo *record) const
{
    for (const TQ_PlanRecordInfo *r : m_planRecords)
        if (r == record)
            return true;
    return false;
}

TQ_PlanRecordInfo *TQ_DBManager::findPlanRecordById(int id) const
{
    for (TQ_PlanRecordInfo *r : m_planRecords)
        if (r->ID == id)
            return r;
    return nullptr;
}
