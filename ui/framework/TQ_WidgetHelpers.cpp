/*
 * Builds skin-dependent picture paths and puts them into style sheets. The skin manager supplies
 * the current skin at the time of the call, so sheets already set keep their old paths until they
 * are loaded again. The widget and layout helpers ignore a null target.
 */
#include "TQ_WidgetHelpers.h"

#include "CMainWindowSkinManager.h"
#include "app/core/TQ_CommonFunc.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QWidget>

namespace {

// Matched literally, so style files must spell it exactly like this, trailing underscores
// included.
const QString kStyleToken = QStringLiteral("APP_EXCUTE_DIR___");

} // namespace

QString getCurrentSkinImageDir(bool backslashes)
{
    return getResourceRootDir(backslashes) + QDir::separator() + QStringLiteral("image") + QDir::separator() +
           QString::number(CMainWindowSkinManager::getInstance()->getSkinIndex());
}

void clearLayoutMargins(QLayout *layout)
{
    if (!layout)
        return;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

void loadStyleSheet(QWidget *widget, const QString &filePath, bool append)
{
    if (!widget)
        return;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString text = QString::fromUtf8(file.readAll());
    // The existing sheet goes first, so the file's rules win where both are equally specific.
    if (append)
        text.prepend(widget->styleSheet());
    // Forward slashes are needed because a backslash is an escape character in a style sheet. The
    // folder ends in a separator, so a file name can follow the token directly.
    const QString imageDir = convertPathToSlashes(getCurrentSkinImageDir(false) + QDir::separator());
    text.replace(kStyleToken, imageDir);
    widget->setStyleSheet(text);
}

void loadStyleSheetRaw(QWidget *widget, const QString &filePath, bool append)
{
    if (!widget)
        return;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // Without the cut, whatever follows a zero byte would end up in the style sheet.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromUtf8(bytes);
    if (append)
        text.prepend(widget->styleSheet());
    widget->setStyleSheet(text);
}

QUrl webPageUrl(const QString &host, int port)
{
    // Built from checked parts with a fixed scheme, never from a text template.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.trimmed(), QUrl::StrictMode);
    // A host refused by the strict check leaves host() empty, which is tested here along with the
    // port: 0 and 65536 both give an empty URL.
    if (host.trimmed().isEmpty() || url.host().isEmpty() || !url.isValid() || port < 1 || port > 65535)
        return QUrl();
    url.setPort(port);
    return url;
}

QString skinPicturePath(const QString &file)
{
    QString path = CMainWindowSkinManager::getInstance()->getImageDir() + QDir::separator() + file;
    // Decodes the whole picture just to test it, so a file that exists but is damaged also falls
    // back. Each call pays for that read.
    if (QImage(path, "PNG").isNull())
        path = QStringLiteral(":/resource/Res/image/1/") + file;
    return convertPathToSlashes(path);
}

void setSkinBorderImage(QWidget *widget, const QString &file)
{
    // Replaces the widget's entire style sheet, so earlier rules on it are lost.
    if (widget)
        widget->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(skinPicturePath(file)));
}
