// WatchDog: keeps the programs of its list running.
#include "CWatchDogDlg.h"
#include "WatchDogRules.h"

#include "platform/instance.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

namespace {

// Said on the terminal too: a copy started by the session has no one to read its box at once.
void tell(QMessageBox::Icon icon, const QString &text)
{
    std::fprintf(stderr, "WatchDog: %s\n", text.toLocal8Bit().constData());
    QMessageBox box(icon, QStringLiteral("WatchDog"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("WatchDog"));

    // Two WatchDogs of one folder would each start every program of its list.
    const QString folder = CWatchDogDlg::OwnProgramFolder();
    const std::string locks = platform::userLockFolder(
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString());
    platform::InstanceLock lock(locks + '/' + QFile::encodeName(watchdog::lockFileName(folder)).toStdString());
    int error = 0;
    switch (lock.acquire(&error)) {
    case platform::InstanceLock::Result::Acquired:
        break;
    case platform::InstanceLock::Result::AlreadyRunning:
        tell(QMessageBox::Information,
             QStringLiteral("WatchDog already runs for the programs of %1. This copy quits.").arg(folder));
        return 0;
    case platform::InstanceLock::Result::Failed:
        // Watching without the lock is better than not watching at all.
        tell(QMessageBox::Warning, QStringLiteral("WatchDog cannot lock %1 (%2), so a second WatchDog started for "
                                                  "%3 would not be kept out.")
                                       .arg(QFile::decodeName(QByteArray::fromStdString(lock.path())),
                                            QString::fromLocal8Bit(std::strerror(error)), folder));
        break;
    }

    CWatchDogDlg dialog;
    dialog.show();
    app.exec();
    return 0;
}
