// WatchDog: keeps the programs of its list running.
#include "CWatchDogDlg.h"
#include "WatchDogRules.h"

#include "platform/instance.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
    // The locks sit where every WatchDog of this user and machine looks,
    // whatever its environment; the folder is known by its path and by itself.
    const QString folder = CWatchDogDlg::OwnProgramFolder();
    const platform::UserLockFolder place = platform::userLockFolder("WatchDog");
    if (place.path.empty()) {
        tell(QMessageBox::Warning, QStringLiteral("WatchDog has no folder of your own for its lock (%1), so a second "
                                                  "WatchDog started for %2 would not be kept out.")
                                       .arg(QString::fromLocal8Bit(place.refused.c_str()), folder));
        return runDialog(app);
    }
    std::vector<std::unique_ptr<platform::InstanceLock>> locks;
    std::vector<platform::InstanceLock *> order;
    for (const QString &name : watchdog::lockFileNames(folder)) {
        locks.push_back(
            std::make_unique<platform::InstanceLock>(place.path + '/' + QFile::encodeName(name).toStdString()));
        order.push_back(locks.back().get());
    }
    int error = 0;
    std::size_t failed = 0;
    switch (platform::acquireAll(order, &error, &failed)) {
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
                                       .arg(QFile::decodeName(QByteArray::fromStdString(order[failed]->path())),
                                            QString::fromLocal8Bit(std::strerror(error)), folder));
        break;
    }
    return runDialog(app);
}
