#include "TQ_DBManager.h"
#include "device/TQ_DeviceManger.h"
#include "device/TQ_SessionSdkBackend.h"
#include "zel_pub.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zel_pub_initTraceLock();
    // The device-session libraries stand behind the application's start-up door.
    installDeviceSdkBackend();

    // Opens or creates the store: $VELDANOR_DATA_DIR, else Data beside the program.
    TQ_DBManager store;
    QString text = QObject::tr("veldanor");
    if (!store.isOpen()) {
        std::fprintf(stderr, "veldanor: %s\n", qUtf8Printable(store.lastError()));
        text += QLatin1Char('\n') + store.lastError();
    }

    QLabel window(text);
    window.setAlignment(Qt::AlignCenter);
    window.setMinimumSize(1024, 600);
    window.show();
    zel_pub_deleteTraceLock();
    const int status = app.exec();
    // Cameras stop and disconnect before the application object goes.
    TQ_DeviceManger::destroyInstance();
    return status;
}
