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
void say(const QString &text)
{
    std::fprintf(stderr, "WatchDog: %s\n", text.toLocal8Bit().constData());
}

// A warning that waits for no one: the list is watched while it shows.
void warn(QWidget *over, const QString &text)
{
    say(text);
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("WatchDog"), text, QMessageBox::Ok, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

QString decoded(const std::string &text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("WatchDog"));

    // Two WatchDogs of one folder would each start every program of its list.
    // The locks sit where every WatchDog of this user and machine looks,
    // whatever its environment, in every such place that can be used; the
    // folder is known by its path and by itself.
    const QString folder = CWatchDogDlg::OwnProgramFolder();
    const platform::UserLockPlaces places = platform::userLockPlaces("WatchDog");
    std::vector<std::unique_ptr<platform::InstanceLock>> locks;
    std::vector<platform::InstanceLock *> order;
    for (const std::string &place : places.folders()) {
        for (const QString &name : watchdog::lockFileNames(folder)) {
            locks.push_back(
                std::make_unique<platform::InstanceLock>(place + '/' + QFile::encodeName(name).toStdString()));
            order.push_back(locks.back().get());
        }
    }
    int error = 0;
    std::size_t failed = 0;
    const platform::InstanceLock::Result result = platform::acquireAll(order, &error, &failed);
    if (result == platform::InstanceLock::Result::AlreadyRunning) {
        const QString text =
            QStringLiteral("WatchDog already runs for the programs of %1. This copy quits.").arg(folder);
        say(text);
        QMessageBox box(QMessageBox::Information, QStringLiteral("WatchDog"), text, QMessageBox::Ok);
        box.exec();
        return 0;
    }

    // The watch starts before anything is said: no warning holds it up.
    CWatchDogDlg dialog;
    dialog.show();
    const QString refused = decoded(places.refused());
    if (order.empty()) {
        warn(&dialog, QStringLiteral("WatchDog has no folder of your own for its lock (%1), so a second WatchDog "
                                     "started for %2 would not be kept out. This one watches its list all the same.")
                          .arg(refused, folder));
    } else if (result == platform::InstanceLock::Result::Failed) {
        warn(&dialog, QStringLiteral("WatchDog cannot lock %1 (%2), so a second WatchDog started for %3 might not "
                                     "be kept out. This one watches its list all the same.")
                          .arg(decoded(order[failed]->path()), QString::fromLocal8Bit(std::strerror(error)), folder));
    } else if (!places.home.refused.empty()) {
        QStringList held;
        for (const std::string &place : places.folders())
            held << decoded(place);
        warn(&dialog, QStringLiteral("WatchDog cannot keep its lock in your home (%1). It holds it in %2 instead.")
                          .arg(decoded(places.home.refused), held.join(QStringLiteral(" and "))));
    }
    app.exec();
    return 0;
}
