#include "TQ_PasswordButton.h"

#include "CMainWindowSkinManager.h"
#include "app/core/TQ_CommonFunc.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLineEdit>

void setPasswordButtonSelected(QAbstractButton *button, bool selected)
{
    if (!button)
        return;
    const QString file = selected ? QStringLiteral("icon_hidepwd_46.png") : QStringLiteral("icon_showpwd_46.png");
    QString path = CMainWindowSkinManager::getInstance()->getImageDir() + QDir::separator() + file;
    if (QImage(path, "PNG").isNull())
        path = QStringLiteral(":/resource/Res/image/1/") + file;
    path = convertPathToSlashes(path);
    button->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(path));
}

void hidePassword(QLineEdit *edit, QAbstractButton *button)
{
    if (edit)
        edit->setEchoMode(QLineEdit::Password);
    setPasswordButtonSelected(button, true);
}

bool togglePasswordShown(QLineEdit *edit, QAbstractButton *button)
{
    if (!edit)
        return false;
    const bool shown = edit->echoMode() != QLineEdit::Normal;
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    setPasswordButtonSelected(button, !shown);
    return shown;
}
