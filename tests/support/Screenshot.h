// Saves a widget's picture as a PNG under the build tree's screenshot folder
// (VELDANOR_SCREENSHOT_DIR), for a reviewer to look at.
#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The path written, or an empty text when the picture could not be saved.
inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    QString dir = QString::fromLocal8Bit(qgetenv("VELDANOR_SCREENSHOT_DIR"));
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(path) ? path : QString();
}
