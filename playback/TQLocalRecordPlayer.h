// The time-line page of the playback page's media stack. The page never
// switches to it: it is built and destroyed with the page and has no
// behaviour of its own. Recordings play through the recording list instead.
#pragma once

#include <QWidget>

namespace Ui {
class TQLocalRecordPlayer;
}

// A time ruler; it is never on screen, so it paints only its background.
class TQTimeTickWgt : public QWidget {
    Q_OBJECT
public:
    explicit TQTimeTickWgt(QWidget *parent = nullptr) : QWidget(parent) {}
};

class TQLocalRecordPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TQLocalRecordPlayer(QWidget *parent = nullptr);
    ~TQLocalRecordPlayer() override;

    Ui::TQLocalRecordPlayer *form() const { return ui; }

private:
    Ui::TQLocalRecordPlayer *ui;
};
