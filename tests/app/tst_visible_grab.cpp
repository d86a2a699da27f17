// The test client's screenshot: a grab makes no GL context for a view that is
// hidden, and leaves the views to get their sizes once shown.
#include "VisibleGrab.h"

#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtTest>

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
};

QTEST_MAIN(VisibleGrabTest)
#include "tst_visible_grab.moc"
