// A normal start with stored cameras going live prints warnings and errors
// only; the client's debug lines come back when the "veldanor.*" categories
// are switched on, as QT_LOGGING_RULES does.
#include "KeepGlDriver.h"
#include "TQ_Camera.h"
#include "TQ_DeviceManger.h"
#include "TQ_SessionSdkBackend.h"
#include "TestHome.h"
#include "app/TQ_AppManager.h"
#include "device_fixture.h"
#include "emulator/device.h"
#include "live/TQ_WatchVideoWnd.h"
#include "session/session_types.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

namespace {

struct Line {
    QtMsgType type;
    QString category;
    QString text;
};

QMutex g_mutex;
QList<Line> g_lines;

// Lines arrive on the session threads too.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&g_mutex);
    g_lines.append({type, QString::fromLatin1(context.category ? context.category : "default"), text});
}

QList<Line> capturedLines()
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

QStringList linesBelow(QtMsgType level)
{
    // QtMsgType is not ordered by severity: info sits above fatal.
    const auto rank = [](QtMsgType t) {
        switch (t) {
        case QtDebugMsg:
            return 0;
        case QtInfoMsg:
            return 1;
        case QtWarningMsg:
            return 2;
        case QtCriticalMsg:
            return 3;
        default:
            return 4;
        }
    };
    QStringList out;
    for (const Line &l : capturedLines())
        if (rank(l.type) < rank(level))
            out << l.category + QStringLiteral(": ") + l.text;
    return out;
}

bool hasLine(const QString &category, const QString &part)
{
    for (const Line &l : capturedLines())
        if (l.category == category && l.text.contains(part))
            return true;
    return false;
}

} // namespace

class QuietStartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void defaultRulesPrintNoDiagnosticLine();
    void veldanorRulesBringTheLinesBack();

private:
    // Builds the live page over the stored cameras, waits until all are live
    // and plays them; the page and the registry go when it returns.
    void startAndPlay(const std::function<bool()> &playedEnough);

    std::vector<std::unique_ptr<emulator::EmulatedDevice>> m_devices;
};

void QuietStartTest::initTestCase()
{
    keepGlDriverMapped();
    Session_SetTimeouts(200, 3000, 2000, 3000);
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    QVERIFY(db->isOpen());
    for (int i = 0; i < 3; ++i) {
        m_devices.push_back(
            std::make_unique<emulator::EmulatedDevice>(devtest::deviceConfig("quiet" + std::to_string(i))));
        QVERIFY(m_devices.back()->start());
        TQ_DeviceInfo rec = devtest::addressRecord(*m_devices.back());
        QVERIFY(db->insertDevice(&rec));
    }
    installDeviceSdkBackend();
    QCOMPARE(TQ_AppManager::initDeviceSdk(), 0);
}

void QuietStartTest::cleanup()
{
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&g_mutex);
    g_lines.clear();
}

void QuietStartTest::startAndPlay(const std::function<bool()> &playedEnough)
{
    {
        TQ_WatchVideoWnd page;
        page.show();
        const QList<TQ_Camera *> cameras = TQ_DeviceManger::getInstance()->getDeviceList();
        QCOMPARE(cameras.size(), int(m_devices.size()));
        for (TQ_Camera *cam : cameras)
            QTRY_VERIFY_WITH_TIMEOUT(cam->isOnline(), 10000);
        page.playAllOnlineDevices();
        QTRY_VERIFY_WITH_TIMEOUT(playedEnough(), 5000);
    }
    TQ_DeviceManger::destroyInstance();
    for (auto &d : m_devices)
        QTRY_COMPARE_WITH_TIMEOUT(d->sessionCount(), 0, 5000);
}

void QuietStartTest::defaultRulesPrintNoDiagnosticLine()
{
    qInstallMessageHandler(capture);
    QElapsedTimer played;
    // Nothing tells a quiet run that pictures arrived, so it plays for a while.
    startAndPlay([&played] {
        if (!played.isValid())
            played.start();
        return played.elapsed() > 1500;
    });
    // A normal start has nothing to warn about either.
    QCOMPARE(linesBelow(QtFatalMsg), QStringList());
}

void QuietStartTest::veldanorRulesBringTheLinesBack()
{
    QLoggingCategory::setFilterRules(QStringLiteral("veldanor.*=true"));
    qInstallMessageHandler(capture);
    startAndPlay([] { return hasLine(QStringLiteral("veldanor.live"), QStringLiteral("OnReadDataYUV")); });
    QVERIFY(hasLine(QStringLiteral("veldanor.camera"), QStringLiteral("dealDeviceChangeChange")));
    // Every line goes through a category of the client.
    for (const QString &line : linesBelow(QtFatalMsg))
        QVERIFY2(line.startsWith(QLatin1String("veldanor.")), qPrintable(line));
}

VELDANOR_QTEST_MAIN(QuietStartTest, "device-quiet-start")
#include "tst_quiet_start.moc"
