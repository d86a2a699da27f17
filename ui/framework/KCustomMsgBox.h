// A two-button message box built from a form.
#pragma once

#include <QDialog>

namespace Ui {
class KCustomMsgBox;
}

class KCustomMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit KCustomMsgBox(QWidget *parent = nullptr);
    ~KCustomMsgBox() override;

private:
    Ui::KCustomMsgBox *ui;
};
