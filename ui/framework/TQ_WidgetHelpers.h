// Widget helpers of the skinned windows: layout margins, the current skin's
// picture folder and the per-window style-sheet loader.
#pragma once

#include <QString>
#include <QUrl>

class QLayout;
class QWidget;

// The current skin's folder under the resource root's "image".
QString getCurrentSkinImageDir(bool backslashes = false);

void clearLayoutMargins(QLayout *layout);

// Reads the file, replaces "APP_EXCUTE_DIR___" with the current skin's image
// folder and sets (or appends) it as the widget's style sheet. A missing file
// changes nothing.
void loadStyleSheet(QWidget *widget, const QString &filePath, bool append);
// The same without token replacement, UTF-8 up to the first zero byte.
void loadStyleSheetRaw(QWidget *widget, const QString &filePath, bool append);

// The address of a device's web page: http, a host that passes the strict
// check, a port 1 to 65535. Invalid (empty) when any part fails.
QUrl webPageUrl(const QString &host, int port);
// The skin's picture as a style-sheet path with forward slashes; the
// compiled-in fallback when the skin's file does not load as a PNG.
QString skinPicturePath(const QString &file);
// "border-image: url(...); " with that picture as the widget's style sheet.
void setSkinBorderImage(QWidget *widget, const QString &file);
