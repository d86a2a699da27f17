// A store in a scratch data directory of its own, and a look at the file from
// outside the manager.
#pragma once

#include "DebugLinesOn.h"
#include "QtPrinters.h"
#include "TQ_DBManager.h"
#include "TQ_DBSchema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const { return m_root->path() + "/Data"; }
    QString dbPath() const { return dataDir() + "/db_veldanor.db"; }
    std::unique_ptr<TQ_DBManager> openStore() { return std::make_unique<TQ_DBManager>(dataDir()); }

    // Qt debug-stream lines since SetUp or the last clearMessages().
    static QStringList messages();
    static void clearMessages();
    static int countMessages(const QString &text);

    // Reads the file through a connection of its own.
    QStringList columns(const QString &table) const; // "name TYPE" per column
    QString tableSql(const QString &table) const;
    int scalar(const QString &sql) const;
    void exec(const QString &sql) const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<DebugLinesOn> m_debugLines;
};
