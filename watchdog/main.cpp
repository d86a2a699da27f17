// WatchDog: keeps the programs of its list running.
#include "CWatchDogDlg.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("WatchDog"));
    CWatchDogDlg dialog;
    dialog.show();
    app.exec();
    return 0;
}
