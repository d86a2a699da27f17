// The client: one copy only, the main window placed on the desktop, then
// either the main window or the login dialog, and the event loop.
#include "TQ_ClientMain.h"

#include "TQ_AppManager.h"
#include "TQ_Entry.h"
#include "TQ_SingleInstance.h"
#include "app/core/zel_pub.h"
#include "device/TQ_DeviceManger.h"
#include "device/TQ_SessionSdkBackend.h"
#include "ui/main/MainWidget.h"

#include <QApplication>
#include <QFont>
#include <QProcess>

int runClient(int argc, char *argv[], const std::function<void()> &afterStart)
{
    QApplication app(argc, argv);
    QFont font;
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    QApplication::setFont(font);
    if (afterStart)
        afterStart();

    return runCatchingCodecFailures([&]() -> int {
        TQ_SingleInstance guard(QString::fromLatin1(kVeldanorInstanceKey));
        switch (guard.acquire()) {
        case TQ_SingleInstance::Result::AlreadyRunning:
            TQ_AppManager::showAlreadyRunningBox();
            return 0;
        case TQ_SingleInstance::Result::Failed:
            // Cameras unwatched are the greater harm than a second copy that
            // is not kept out: this copy runs, and says so.
            TQ_AppManager::showNoSingleCopyLockBox(guard.problem());
            break;
        case TQ_SingleInstance::Result::Acquired:
            break;
        }

        zel_pub_initTraceLock();
        // The device-session libraries stand behind the application's start-up door.
        installDeviceSdkBackend();
        TQ_AppManager::showStoreFallbackBox(TQ_AppManager::getDBManager());
        // Starts the device libraries and builds every page; never deleted.
        auto *mainWidget = new MainWidget(nullptr);
        sizeMainWindow(mainWidget);
        TQ_AppManager::getInstance()->setMainWidget(mainWidget);
        placeMainWindow(mainWidget);

        if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("//min"))
            mainWidget->hide();
        QObject::connect(&app, &QApplication::lastWindowClosed, mainWidget, &MainWidget::slot_appQuit);
        mainWidget->showOrAskLogin();
        zel_pub_deleteTraceLock();

        const bool autoRunning = TQ_AppManager::getInstance()->isAutoRunning();
        const int status = QApplication::exec();
        // Every camera stops, disconnects and waits for its callbacks before the application goes.
        TQ_DeviceManger::destroyInstance();
        return statusAfterEventLoop(status, autoRunning, []() {
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
        });
    });
}
