// A black panel with a thin frame, the container of a player's video area.
#pragma once

#include <QWidget>

class TQImageWgt : public QWidget {
    Q_OBJECT
public:
    explicit TQImageWgt(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
