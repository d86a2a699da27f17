// The show/hide password button of the forms that take a password: its
// picture follows whether the text is shown, from the skin's image folder or
// the compiled-in fallback.
#pragma once

class QAbstractButton;
class QLineEdit;

// Sets the button's picture: the "hide" picture while the text is hidden
// (selected), the "show" picture while it is shown.
void setPasswordButtonSelected(QAbstractButton *button, bool selected);

// Hides the text of the field and sets the button to match; used when a page
// or dialog is shown, so a password never starts in the clear.
void hidePassword(QLineEdit *edit, QAbstractButton *button);

// Flips the field between shown and hidden and sets the button to match.
// Returns true when the text is shown afterwards.
bool togglePasswordShown(QLineEdit *edit, QAbstractButton *button);
