#include "VisibleGrab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLWidget>
#include <QWidget>

namespace {

// Clearing a hidden view's pending resize beforehand is not enough: a hidden
// parent's own resize, sent first, lays the view out again.
class HiddenGlViewResizes : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        const auto *view = qobject_cast<QOpenGLWidget *>(watched);
        return view && !view->isVisible();
    }
};

} // namespace

QPixmap grabVisible(QWidget *window)
{
    HiddenGlViewResizes filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    return window->grab();
}
