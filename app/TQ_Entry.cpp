/*
 * Supplies the helpers around the client's run: window size and place, the exit status, a guard
 * for failures thrown as QString, and a log file writer. sizeMainWindow() has to run before
 * placeMainWindow(), which computes the position from the window's current size.
 */
#include "TQ_Entry.h"
#include "TQ_AppLog.h"

#include "TQ_AppManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QFile>
#include <QMutex>
#include <QWidget>

#include <cstdio>

void sizeMainWindow(QWidget *window)
{
    window->setMinimumSize(1024, 600);
    window->resize(1124, 700);
}

void placeMainWindow(QWidget *window)
{
    // With a 1920 by 1080 desktop and a 1124 by 700 window the position is 796 / 8 = 99 and 380 /
    // 8 = 47.
    const QRect desktop = QApplication::desktop()->geometry();
    const QRect own = window->geometry();
    // Integer division rounds toward zero, also for a desktop smaller than the window.
    window->move((desktop.width() - own.width()) / 8, (desktop.height() - own.height()) / 8);
}

int statusAfterEventLoop(int status, bool autoRunning, const std::function<void()> &startNewCopy)
{
    // Only kRestartStatus is special: it becomes 0, and a new copy starts only when autoRunning is
    // set.
    if (status != kRestartStatus)
        return status;
    if (autoRunning && startNewCopy)
        startNewCopy();
    return 0;
}

int runCatchingCodecFailures(const std::function<int()> &body)
{
    // Only a thrown QString is handled; other exception types pass through to the caller.
    try {
        return body();
    } catch (const QString &what) {
        qCCritical(lcApp) << "main()"
                          << "解码器或缓冲区创建失败:" << what;
        std::fprintf(stderr, "veldanor: %s\n", qUtf8Printable(what));
        TQ_AppManager::showCriticalBox(
            QCoreApplication::translate("TQ_AppManager", "The program has to stop: %1").arg(what));
        return kCodecFailureStatus;
    }
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QString typeText;
    switch (type) {
    case QtDebugMsg:
        typeText = QStringLiteral("Debug:");
        break;
    case QtWarningMsg:
        typeText = QStringLiteral("Warning:");
        break;
    case QtCriticalMsg:
        typeText = QStringLiteral("Critical:");
        break;
    case QtFatalMsg:
        typeText = QStringLiteral("Fatal:");
        break;
    // Info messages land here and keep an empty type text.
    default:
        break;
    }
    // Qt leaves context.file null when a build records no source positions.
    const QString place = QStringLiteral("File:(%1) Line:(%2)")
                              .arg(QString::fromUtf8(context.file ? context.file : ""))
                              .arg(context.line);
    const QString time =
        QStringLiteral("(%1)").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ddd")));
    // The four-argument arg() substitutes in one pass, so a "%1" inside the message stays as it
    // is.
    const QString line = QStringLiteral("%1 %2 %3 %4").arg(typeText, place, message, time);
    QFile file(QStringLiteral("log_veldanor.txt"));
    // Opened and closed for each message; if that fails, the message is dropped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + "\r\n");
    file.flush();
}
