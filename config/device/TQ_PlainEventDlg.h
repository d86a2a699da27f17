// A skinned dialog whose mouse, enter and leave, resize, show, hide and close
// events get plain widget handling: the base's press bookkeeping and the
// dialog's own show, resize and close handling stay out. Keys, painting and
// skin registration still come from CCustomizedDlg.
#pragma once

#include "ui/framework/CCustomizedDlg.h"

class TQ_PlainEventDlg : public CCustomizedDlg {
    Q_OBJECT

public:
    using CCustomizedDlg::CCustomizedDlg;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
