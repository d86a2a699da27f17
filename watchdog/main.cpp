// WatchDog: keeps the programs of its list running.
#include "CWatchDogDlg.h"
#include "WatchDogRules.h"

#include "platform/instance.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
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

int runDialog(QApplication &app)
{
    CWatchDogDlg dialog;
    dialog.show();
    app.exec();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("WatchDog"));

    // Two WatchDogs of one folder would each start every program of its list.
    // The lock sits where every WatchDog of this user looks, whatever its environment.
    const QString folder = CWatchDogDlg::OwnProgramFolder();
    const platform::UserLockFolder locks = platform::userLockFolder("WatchDog");
    const QString refused = QString::fromLocal8Bit(locks.refused.c_str());
    if (locks.path.empty()) {
        tell(QMessageBox::Warning, QStringLiteral("WatchDog has no folder of your own for its lock (%1), so a second "
                                                  "WatchDog started for %2 would not be kept out.")
                                       .arg(refused, folder));
    } else {
        if (!locks.refused.empty())
            std::fprintf(stderr, "WatchDog: its lock is kept in %s instead of %s\n", locks.path.c_str(),
                         locks.refused.c_str());
        platform::InstanceLock lock(locks.path + '/' + QFile::encodeName(watchdog::lockFileName(folder)).toStdString());
        int error = 0;
        switch (lock.acquire(&error)) {
        case platform::InstanceLock::Result::Acquired:
            return runDialog(app);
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
    }
    return runDialog(app);
}
