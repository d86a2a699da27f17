#include "EntryTestSwitches.h"

#include "LivePicturesWatch.h"
#include "VisibleGrab.h"
#include "app/TQ_AppManager.h"
#include "app/TQ_SingleInstance.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "live/TQ_MutiVideoWnd.h"
#include "live/TQ_RGBVideoPlayer.h"
#include "live/video/TQVideoWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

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

// Whether boxes are answered: a box up then goes by itself.
bool g_answering = false;

void answerBoxes(QMessageBox::StandardButton answer)
{
    g_answering = true;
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

void saveScreenshotAndQuit(const QString &path, int triesLeft = 300)
{
    // A box shown late on a busy machine is answered first, and the window
    // after it awaited: the box's own event loop runs before the program's,
    // and an end asked for in it would end only the box.
    QWidget *w = windowToShoot();
    if (g_answering && triesLeft > 0 && (!w || qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))) {
        QTimer::singleShot(200, qApp, [path, triesLeft] { saveScreenshotAndQuit(path, triesLeft - 1); });
        return;
    }
    int status = 1;
    if (w && grabVisible(w).save(path)) {
        std::printf("Screenshot of %s saved: %s\n", qUtf8Printable(w->objectName()), qUtf8Printable(path));
        status = 0;
    } else {
        std::fprintf(stderr, "veldanor: no screenshot written to %s\n", qUtf8Printable(path));
    }
    std::fflush(stdout);
    QCoreApplication::exit(status);
}

void takeScreenshot(const QString &path, int delayMs)
{
    QTimer::singleShot(delayMs, qApp, [path]() { saveScreenshotAndQuit(path); });
}

TQ_MutiVideoWnd *liveGrid()
{
    QWidget *main = TQ_AppManager::getMainWidget();
    return main ? main->findChild<TQ_MutiVideoWnd *>() : nullptr;
}

// A tile shows a picture once its surface is visible: the tile shows it on
// the first picture of its video and hides it when the video stops.
QStringList camerasWithoutLivePicture()
{
    const TQ_MutiVideoWnd *grid = liveGrid();
    QStringList missing;
    for (TQ_Camera *camera : TQ_DeviceManger::getInstance()->getDeviceList()) {
        const TQ_RGBVideoPlayer *tile = grid ? grid->findCameraWnd(camera) : nullptr;
        if (!tile || !tile->surface()->isVisible()) {
            const TQ_DeviceInfo info = camera->getDeviceInfo();
            missing << QStringLiteral("%1 (%2)").arg(info.name, info.did);
        }
    }
    return missing;
}

// Waits for every enrolled camera's first live picture, boundMs at most.
void takeLiveScreenshot(const QString &path, int boundMs)
{
    auto *watch = new LivePicturesWatch(camerasWithoutLivePicture, [path](const QStringList &missing) {
        const int enrolled = TQ_DeviceManger::getInstance()->getDeviceList().size();
        std::printf("Live pictures from %d of %d cameras\n", enrolled - int(missing.size()), enrolled);
        if (!missing.isEmpty())
            std::printf("No live picture from: %s\n", qUtf8Printable(missing.join(QStringLiteral(", "))));
        std::fflush(stdout);
        // Not within this call: the watch goes with the application's end.
        QTimer::singleShot(0, qApp, [path] { saveScreenshotAndQuit(path); });
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [watch] { delete watch; });
    // Once the event loop runs the main window and its tiles exist.
    QTimer::singleShot(0, qApp, [watch, boundMs] {
        if (TQ_MutiVideoWnd *grid = liveGrid()) {
            for (int i = 0; i < TQ_MutiVideoWnd::kTileCount; ++i) {
                // Queued after the tile's own connection, which shows the surface.
                QObject::connect(
                    grid->tile(i), &TQ_RGBVideoPlayer::sig_showOpenGLWidget, watch->context(),
                    [watch] { watch->check(); }, Qt::QueuedConnection);
            }
        }
        watch->start(boundMs);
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

    const QString locks = qEnvironmentVariable("VELDANOR_TEST_LOCK_HOME");
    if (!locks.isEmpty())
        TQ_SingleInstance::setHomeFolder(locks);
    const QString runtime = qEnvironmentVariable("VELDANOR_TEST_LOCK_RUNTIME", locks);
    if (!runtime.isEmpty())
        TQ_SingleInstance::setRuntimeFolder(runtime);
    const QString shared = qEnvironmentVariable("VELDANOR_TEST_LOCK_SHARED");
    if (!shared.isEmpty())
        TQ_SingleInstance::setSharedFolder(shared);

    const QString shot = qEnvironmentVariable("VELDANOR_SCREENSHOT");
    if (!shot.isEmpty()) {
        bool ok = false;
        int delay = qEnvironmentVariableIntValue("VELDANOR_SCREENSHOT_DELAY_MS", &ok);
        delay = ok && delay >= 0 ? delay : 2000;
        if (qEnvironmentVariableIntValue("VELDANOR_SCREENSHOT_LIVE") == 1)
            takeLiveScreenshot(shot, delay);
        else
            takeScreenshot(shot, delay);
    }
}
