// A big icon button of the top bar. It reports every press, release and
// double-click through its own signals and switches between a normal and a
// pressed style sheet.
#pragma once

#include "CCustomizedWidget.h"

namespace Ui {
class CTopBigButton;
}

class CTopBigButton : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit CTopBigButton(QWidget *parent = nullptr);
    ~CTopBigButton() override;

    void setText(const QString &text);
    QString text() const;
    void setTextVisible(bool visible);
    void setPixmap(const QPixmap &pixmap);
    // Loads "top_big_button_pressed.css" or "top_big_button_normal.css".
    void setSelected(bool selected);

signals:
    void sig_Clicked();
    void sig_LClicked();
    void sig_RClicked();
    void sig_LDoubleClicked();
    void sig_RDoubleClicked();
    void sig_LPressed();
    void sig_LReleased();
    void sig_RReleased();
    void sig_RPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *) override {}
    void leaveEvent(QEvent *) override {}
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *) override {}
    void closeEvent(QCloseEvent *) override {}
    void showEvent(QShowEvent *) override {}
    void changeEvent(QEvent *) override {}

private:
    Ui::CTopBigButton *ui;
};
