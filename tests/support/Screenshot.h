// Saves a widget's picture as a PNG under the build tree's screenshot folder
// (VELDANOR_SCREENSHOT_DIR), for a reviewer to look at.
#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The path of a file in the screenshot folder, which is made when missing.
inline QString screenshotPath(const QString &file)
{
    QString dir = QString::fromLocal8Bit(qgetenv("VELDANOR_SCREENSHOT_DIR"));
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + file;
}

// The path written, or an empty text when the picture could not be saved.
inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    const QString path = screenshotPath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}
