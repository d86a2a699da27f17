/*
 * Keeps a password field's echo mode and its button's picture in step. Both public paths change
 * the field first and then set the picture, and a null button skips only the picture.
 */
#include "TQ_PasswordButton.h"

#include "TQ_WidgetHelpers.h"

#include <QAbstractButton>
#include <QLineEdit>

void setPasswordButtonSelected(QAbstractButton *button, bool selected)
{
    if (!button)
        return;
    const QString file = selected ? QStringLiteral("icon_hidepwd_46.png") : QStringLiteral("icon_showpwd_46.png");
    setSkinBorderImage(button, file);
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
    // Any echo mode other than Normal counts as hidden, so the first toggle reveals the text.
    const bool shown = edit->echoMode() != QLineEdit::Normal;
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    setPasswordButtonSelected(button, !shown);
    return shown;
}
