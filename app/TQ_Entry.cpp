#include "TQ_Entry.h"
#include "TQ_AppLog.h"

#include "TQ_AppManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QFile>
#include <QMessageBox>
#include <QMutex>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void sizeMainWindow(QWidget *window)
{
    window->setMinimumSize(1024, 600);
    window->resize(1124, 700);
}

void placeMainWindow(QWidget *window)
{
    const QRect desktop = QApplication::desktop()->geometry();
    const QRect own = window->geometry();
    // Integer division rounds toward zero, also for a desktop smaller than the window.
    window->move((desktop.width() - own.width()) / 8, (desktop.height() - own.height()) / 8);
}

int statusAfterEventLoop(int status, bool autoRunning, const std::function<void()> &startNewCopy)
{
    if (status != kRestartStatus)
        return status;
    if (autoRunning && startNewCopy)
        startNewCopy();
    return 0;
}

int runCatchingCodecFailures(const std::function<int()> &body)
{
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
    default:
        break;
    }
    const QString place = QStringLiteral("File:(%1) Line:(%2)")
                              .arg(QString::fromUtf8(context.file ? context.file : ""))
                              .arg(context.line);
    const QString time =
        QStringLiteral("(%1)").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ddd")));
    const QString line = QStringLiteral("%1 %2 %3 %4").arg(typeText, place, message, time);
    QFile file(QStringLiteral("log_veldanor.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + "\r\n");
    file.flush();
}

namespace {

QWidget *windowToShoot()
{
    QWidget *main = TQ_AppManager::getMainWidget();
    if (main && main->isVisible())
        return main;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void answerBoxes(QMessageBox::StandardButton answer)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [answer]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        std::fprintf(stderr, "veldanor: answered box: %s\n", qUtf8Printable(box->text()));
        std::fflush(stderr);
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->close();
    });
    timer->start(100);
}

void takeScreenshot(const QString &path, int delayMs)
{
    QTimer::singleShot(delayMs, qApp, [path]() {
        QWidget *w = windowToShoot();
        int status = 1;
        if (w && w->grab().save(path)) {
            std::printf("Screenshot of %s saved: %s\n", qUtf8Printable(w->objectName()), qUtf8Printable(path));
            status = 0;
        } else {
            std::fprintf(stderr, "veldanor: no screenshot written to %s\n", qUtf8Printable(path));
        }
        std::fflush(stdout);
        QCoreApplication::exit(status);
    });
}

} // namespace

void installEntryTestSwitches()
{
    const QString answer = qEnvironmentVariable("VELDANOR_TEST_ANSWER_BOX").toLower();
    if (answer == QLatin1String("ok"))
        answerBoxes(QMessageBox::Ok);
    else if (answer == QLatin1String("cancel"))
        answerBoxes(QMessageBox::Cancel);

    const QString shot = qEnvironmentVariable("VELDANOR_SCREENSHOT");
    if (!shot.isEmpty()) {
        bool ok = false;
        int delay = qEnvironmentVariableIntValue("VELDANOR_SCREENSHOT_DELAY_MS", &ok);
        takeScreenshot(shot, ok && delay >= 0 ? delay : 2000);
    }
}
