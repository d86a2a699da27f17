// The client core on its own: where it keeps the store and sysconfig.ini,
// for a core given its places and for the program's core, which takes them
// from the process; and that two cores never share their files.
#include "QtPrinters.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char *const kRgbKey = "APP_COMMON_SETTING/IS_APP_ALLOW_RGB";
const char *const kFirstRunKey = "APP_COMMON_SETTING/IS_APP_FIRST_RUN";

// Creates missing parent folders first, so a test can name a file in a directory that does not
// exist yet. The file is closed on return, and its bytes are then there for the core to read. A
// failed assertion leaves this helper only, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads the file apart from any core. The default of -1 tells a missing key or file from a stored
// 0 or 1.
int iniValue(const QString &path, const char *key)
{
    return QSettings(path, QSettings::IniFormat).value(QLatin1String(key), -1).toInt();
}

// A program directory with an installed Res/files/sysconfig.ini, and the
// process environment put back afterwards.
class ClientCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        prog = tmp.path() + QStringLiteral("/prog");
        installed = prog + QStringLiteral("/Res/files/sysconfig.ini");
        writeFile(installed, "[APP_COMMON_SETTING]\nIS_APP_ALLOW_RGB=1\nIS_APP_FIRST_RUN=1\n");
        // Must come before a core is made, so that the installed sysconfig.ini is looked for under
        // prog and not beside the test binary.
        setAppDirPathOverride(prog);
        savedDataDir = qgetenv("VELDANOR_DATA_DIR");
        // Kept apart from the value because a variable that is set but empty and one that is unset
        // both read as an empty array; TearDown has to restore the right one.
        hadDataDir = qEnvironmentVariableIsSet("VELDANOR_DATA_DIR");
    }
    void TearDown() override
    {
        setAppDirPathOverride(QString());
        if (hadDataDir)
            qputenv("VELDANOR_DATA_DIR", savedDataDir);
        else
            qunsetenv("VELDANOR_DATA_DIR");
    }
    // Only builds the path; the directory is not created.
    QString dir(const char *name) const { return tmp.path() + QLatin1Char('/') + QLatin1String(name); }

    // VELDANOR_TEST_TMP must name a writable directory. Qt replaces the X's with a unique ending
    // and removes the directory with the fixture, so tests do not see each other's files.
    QTemporaryDir tmp{QString::fromLocal8Bit(qgetenv("VELDANOR_TEST_TMP")) + QStringLiteral("/core-XXXXXX")};
    QString prog;
    QString installed;
    QByteArray savedDataDir;
    bool hadDataDir = false;
};

} // namespace

TEST_F(ClientCoreTest, GivenDataDirectoryHoldsStoreConfigAndSnapshots)
{
    // An empty second location means that no config file is given, and the core then keeps
    // sysconfig.ini in its data directory.
    TQ_ClientCore core(TQ_ClientCore::Locations{dir("a"), QString()});
    EXPECT_EQ(core.dataDir(), dir("a"));
    EXPECT_TRUE(core.db()->isOpen());
    EXPECT_EQ(QFileInfo(core.db()->databasePath()).absolutePath(), dir("a"));
    EXPECT_EQ(core.sysConfigPath(), dir("a") + QStringLiteral("/sysconfig.ini"));
    EXPECT_EQ(core.writableFilesDir(), dir("a"));
    // A fresh data directory starts from the installed file, not as a first run.
    ASSERT_TRUE(QFileInfo::exists(core.sysConfigPath()));
    // The 1 can only have come from the installed file; a file created empty would give -1.
    EXPECT_EQ(iniValue(core.sysConfigPath(), kFirstRunKey), 1);
    EXPECT_TRUE(core.isAllowRGB());
}

TEST_F(ClientCoreTest, TwoCoresNeverShareTheirFiles)
{
    TQ_ClientCore a(TQ_ClientCore::Locations{dir("a"), QString()});
    TQ_ClientCore b(TQ_ClientCore::Locations{dir("b"), QString()});
    a.setAllowRGB(0);
    EXPECT_FALSE(a.isAllowRGB());
    EXPECT_EQ(iniValue(a.sysConfigPath(), kRgbKey), 0);
    // Reloading makes b answer from its file, so a value still held in memory cannot hide a write
    // by a into the wrong place.
    b.loadSysConfig();
    EXPECT_TRUE(b.isAllowRGB());
    EXPECT_EQ(iniValue(b.sysConfigPath(), kRgbKey), 1);
    // The installed copy is only ever read.
    EXPECT_EQ(iniValue(installed, kRgbKey), 1);

    ASSERT_TRUE(a.db()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), QStringLiteral("/rec/a")));
    EXPECT_EQ(a.getRecordDir(), QStringLiteral("/rec/a"));
    // The setting went into a's database, so b still finds none.
    EXPECT_EQ(b.getRecordDir(), QString());
}

TEST_F(ClientCoreTest, GivenConfigFileIsUsedAsItStands)
{
    const QString ini = dir("etc") + QStringLiteral("/own.ini");
    writeFile(ini, "[APP_COMMON_SETTING]\nIS_APP_ALLOW_RGB=0\n");
    TQ_ClientCore core(TQ_ClientCore::Locations{dir("a"), ini});
    EXPECT_EQ(core.sysConfigPath(), ini);
    EXPECT_FALSE(core.isAllowRGB());
    // With a config file given, no second one appears in the data directory, and the write below
    // has to land in the given file.
    EXPECT_FALSE(QFileInfo::exists(dir("a") + QStringLiteral("/sysconfig.ini")));
    core.setAllowRGB(1);
    EXPECT_EQ(iniValue(ini, kRgbKey), 1);
}

// The program's places: $VELDANOR_DATA_DIR when set, else the installed ones.
TEST_F(ClientCoreTest, ProcessPlacesFollowTheEnvironment)
{
    qputenv("VELDANOR_DATA_DIR", dir("env").toUtf8());
    EXPECT_EQ(TQ_ClientCore::processDataDir(), dir("env"));
    EXPECT_EQ(TQ_ClientCore::processSysConfigPath(), dir("env") + QStringLiteral("/sysconfig.ini"));
    {
        // The inner scope ends this core before the environment is changed under it.
        TQ_ClientCore core;
        EXPECT_EQ(core.dataDir(), dir("env"));
        EXPECT_EQ(core.sysConfigPath(), dir("env") + QStringLiteral("/sysconfig.ini"));
        EXPECT_EQ(core.writableFilesDir(), dir("env"));
        EXPECT_TRUE(QFileInfo::exists(dir("env") + QStringLiteral("/db_veldanor.db")));
    }

    // The installed program keeps sysconfig.ini beside its resources.
    qunsetenv("VELDANOR_DATA_DIR");
    // Only the static lookup is asked; no core is built on the installed places, so nothing is
    // created there.
    EXPECT_EQ(TQ_ClientCore::processSysConfigPath(), installed);
}

TEST_F(ClientCoreTest, PicturesFollowTheSkin)
{
    TQ_ClientCore core(TQ_ClientCore::Locations{dir("a"), QString()});
    // Before a skin is chosen the pictures come from folder 1 below the program directory.
    EXPECT_EQ(core.imagesDir(), prog + QStringLiteral("/Res/image/1"));
    core.setImagesDir(prog + QStringLiteral("/Res/image/2"));
    EXPECT_EQ(core.imagesDir(), prog + QStringLiteral("/Res/image/2"));
}

TEST_F(ClientCoreTest, RecordingProbeAnswersOnlyOnceRegistered)
{
    TQ_ClientCore core(TQ_ClientCore::Locations{dir("a"), QString()});
    EXPECT_FALSE(core.isAnyCameraRecording());
    bool recording = true;
    // The probe refers to the local variable, so changing that without registering again shows
    // that the core asks anew at each call and keeps no answer.
    core.setRecordingProbe([&recording] { return recording; });
    EXPECT_TRUE(core.isAnyCameraRecording());
    recording = false;
    EXPECT_FALSE(core.isAnyCameraRecording());
}
