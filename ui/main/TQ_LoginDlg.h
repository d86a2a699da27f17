// Asks for the client's local password: at start-up when login is on, and
// whenever an action is tried while the application is locked.
#pragma once

#include "ui/framework/CCustomizedDlg.h"

namespace Ui {
class TQ_LoginDlg;
}

class TQ_LoginDlg : public CCustomizedDlg {
    Q_OBJECT
public:
    explicit TQ_LoginDlg(QWidget *parent = nullptr);
    ~TQ_LoginDlg() override;

    void initUI();
    void initConnections();
    Ui::TQ_LoginDlg *form() const { return ui; }

public slots:
    void retranslateTheUI();
    void slot_btnCancelClicked();
    void slot_btnOkClicked();
    void clearUI();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_LoginDlg *ui;
};
