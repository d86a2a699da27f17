// The map page: a laid-out page for an electronic map with a cloud-login
// panel, without behaviour behind its controls.
#pragma once

#include <QWidget>

namespace Ui {
class TQ_MapWnd;
}

class TQ_MapWnd : public QWidget {
    Q_OBJECT
public:
    explicit TQ_MapWnd(QWidget *parent = nullptr);
    ~TQ_MapWnd() override;

    Ui::TQ_MapWnd *form() const { return ui; }

private:
    Ui::TQ_MapWnd *ui;
};
