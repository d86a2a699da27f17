// The test client's screenshot: a grab makes no GL context for a view that is
// hidden, and leaves the views to get their sizes once shown. And the GL
// driver, as the test programs set it up, leaves no thread of low priority for
// a program's end to wait on.
#include "KeepGlDriver.h"
#include "VisibleGrab.h"

#include <QDir>
#include <QFile>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtTest>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Like a live tile: it sizes its hidden video surface (a GL view in a layout)
// itself, in its own resize, so each resize of the tile lays the view out anew.
class Tile : public QWidget {
public:
    explicit Tile(QWidget *parent) : QWidget(parent), surface(new QWidget(this))
    {
        auto *layout = new QVBoxLayout(surface);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QOpenGLWidget(surface);
        layout->addWidget(view);
        surface->hide();
    }
    QWidget *surface;
    QOpenGLWidget *view;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        surface->resize(event->size() - QSize(4, 4));
    }
};

} // namespace

class VisibleGrabTest : public QObject {
    Q_OBJECT

private slots:
    void hiddenGlViewsMakeNoContext()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        std::vector<Tile *> tiles;
        for (int i = 0; i < 3; ++i) {
            tiles.push_back(new Tile(&window));
            layout->addWidget(tiles.back());
        }
        window.resize(320, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Resized while shown, the tiles owe their hidden surfaces a resize.
        window.resize(300, 460);

        const QPixmap picture = grabVisible(&window);
        QCOMPARE(picture.size(), window.size() * window.devicePixelRatioF());
        for (const Tile *tile : tiles)
            QVERIFY2(!tile->view->context(), "a hidden view made a GL context");
        QVERIFY(!tiles.front()->surface->isVisible());
    }

    // Once the grab is done, a hidden view shown later gets its size and context.
    void aViewShownAfterTheGrabStillGetsItsSize()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tile = new Tile(&window);
        layout->addWidget(tile);
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grabVisible(&window);

        tile->resize(180, 150);
        tile->surface->show();
        QTRY_COMPARE(tile->view->size(), QSize(176, 146));
        QTRY_VERIFY(tile->view->context());
    }

    // With the driver's shader cache off, a GL view leaves no thread of lower
    // priority than the program's own behind for the program's end to wait on.
    void aGlViewLeavesNoThreadOfLowerPriority()
    {
        QOpenGLWidget view;
        view.resize(64, 64);
        view.show();
        QTRY_VERIFY(view.context() && view.context()->isValid());
        view.grabFramebuffer();
        const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        const int ownPolicy = sched_getscheduler(getpid());
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(!tasks.isEmpty());
        for (const QString &task : tasks) {
            const pid_t tid = task.toInt();
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray("?");
            errno = 0;
            const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
            const int policy = sched_getscheduler(tid);
            if (errno == ESRCH || policy < 0)
                continue; // ended meanwhile
            QVERIFY2(
                nice <= ownNice && policy == ownPolicy,
                qPrintable(QStringLiteral("thread %1 runs at nice %2, policy %3; the program at nice %4, policy %5")
                               .arg(QString::fromUtf8(name))
                               .arg(nice)
                               .arg(policy)
                               .arg(ownNice)
                               .arg(ownPolicy)));
        }
    }
};

int main(int argc, char **argv)
{
    switchOffGlShaderCache();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    VisibleGrabTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_visible_grab.moc"
