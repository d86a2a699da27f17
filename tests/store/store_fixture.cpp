/*
 * Gives a store test a scratch directory, collects Qt's log messages and inspects the database
 * file through separate connections. SetUp makes the directory before it installs the message
 * handler; TearDown removes the handler first and the directory last. The collected lines are
 * file-level globals guarded by a mutex, because a Qt message handler is a plain function with no
 * context pointer.
 */
#include "store_fixture.h"

#include <QDir>
#include <QMutex>

#include <cstdlib>

namespace {

QMutex g_mutex;
QStringList g_messages;

// Runs on whichever thread logs, hence the lock. The type is ignored, so warnings are collected
// along with debug lines.
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    QMutexLocker lock(&g_mutex);
    g_messages << msg;
}

} // namespace

void StoreTest::SetUp()
{
    const char *tmp = std::getenv("VELDANOR_TEST_TMP");
    const QString base = tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
    // QTemporaryDir does not create missing parent folders, so the base must exist first.
    QDir().mkpath(base);
    m_root = std::make_unique<QTemporaryDir>(base + "/store-XXXXXX");
    ASSERT_TRUE(m_root->isValid());
    // The list is global and would still hold the previous test's lines.
    clearMessages();
    // Some checks read the store's debug lines, which are off by default.
    m_debugLines = std::make_unique<DebugLinesOn>("veldanor.store");
    qInstallMessageHandler(capture);
}

void StoreTest::TearDown()
{
    qInstallMessageHandler(nullptr);
    m_debugLines.reset();
    // The default password is static and would otherwise carry over into the next test.
    TQ_DeviceInfo::setDefaultPassword(SETTING_DEFAULT_DEVICE_PASSWORD_VALUE);
    // Let the scratch directory go even where a test took write access away.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    m_root.reset();
}

QStringList StoreTest::messages()
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

void StoreTest::clearMessages()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

int StoreTest::countMessages(const QString &text)
{
    int n = 0;
    // messages() returns a copy, so the lock is not held during the search. A message containing
    // the text twice counts once.
    for (const QString &m : messages())
        n += m.contains(text) ? 1 : 0;
    return n;
}

QStringList StoreTest::columns(const QString &table) const
{
    CppSQLite3DB db;
    db.open(dbPath().toUtf8().constData(), true);
    CppSQLite3Statement st = db.prepareStatement("select name, type from pragma_table_info(?)");
    st.bindText(1, table.toUtf8().constData());
    QStringList out;
    for (CppSQLite3Query q = st.runQuery(); !q.atEnd(); q.advance())
        out << QString::fromUtf8(q.textValue(0)) + " " + QString::fromUtf8(q.textValue(1));
    return out;
}

QString StoreTest::tableSql(const QString &table) const
{
    // Declared first so that it is destroyed last, after the statement and query that use it.
    CppSQLite3DB db;
    db.open(dbPath().toUtf8().constData(), true);
    CppSQLite3Statement st = db.prepareStatement("select sql from sqlite_master where type='table' and name=?");
    st.bindText(1, table.toUtf8().constData());
    CppSQLite3Query q = st.runQuery();
    return q.atEnd() ? QString() : QString::fromUtf8(q.textValue(0));
}

int StoreTest::scalar(const QString &sql) const
{
    CppSQLite3DB db;
    db.open(dbPath().toUtf8().constData(), true);
    return db.queryInt(sql.toUtf8().constData());
}

void StoreTest::exec(const QString &sql) const
{
    CppSQLite3DB db;
    // Opened without the extra flag the reading helpers pass, since this helper is the one that
    // runs statements changing the file.
    db.open(dbPath().toUtf8().constData());
    db.runStatement(sql.toUtf8().constData());
}
