#include "EntryTestSwitches.h"

#include "app/TQ_AppManager.h"
#include "app/TQ_SingleInstance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QOpenGLWidget>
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

// A grab sends the resize events still owed to every widget of the window,
// hidden ones too: each hidden GL view (a grid holds 36) would make its
// context and frame buffer only to be thrown away, which under a sanitizer
// on a busy machine took most of a minute. Hidden widgets are not drawn.
void skipHiddenGlViews(QWidget *window)
{
    for (QOpenGLWidget *view : window->findChildren<QOpenGLWidget *>())
        if (!view->isVisibleTo(window))
            view->setAttribute(Qt::WA_PendingResizeEvent, false);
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
        if (w)
            skipHiddenGlViews(w);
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

    const QString locks = qEnvironmentVariable("VELDANOR_TEST_LOCK_TMP");
    if (!locks.isEmpty())
        TQ_SingleInstance::setSharedFolder(locks);

    const QString shot = qEnvironmentVariable("VELDANOR_SCREENSHOT");
    if (!shot.isEmpty()) {
        bool ok = false;
        int delay = qEnvironmentVariableIntValue("VELDANOR_SCREENSHOT_DELAY_MS", &ok);
        takeScreenshot(shot, ok && delay >= 0 ? delay : 2000);
    }
}
