#include "WatchDogIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon watchdogIcon()
{
    // The picture lives in a static library, which the linker would drop unasked.
    Q_INIT_RESOURCE(watchdog);
    QSvgRenderer renderer(QStringLiteral(":/watchdog/WatchDog.svg"));
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
