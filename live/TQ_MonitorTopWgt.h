// The overlay of a live tile: camera name, record icon, an information text
// and the four pan/tilt arrows. It knows nothing of cameras; arrow presses
// and releases leave as direction codes (0 up, 1 down, 2 left, 3 right).
#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class TQ_MonitorTopWgt;
}
class QLabel;
class QPushButton;

class TQ_MonitorTopWgt : public QWidget {
    Q_OBJECT
public:
    enum Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

    explicit TQ_MonitorTopWgt(QWidget *parent = nullptr);
    ~TQ_MonitorTopWgt() override;

    void setTitleText(const QString &text);
    void setInfoText(const QString &text);
    void clearAllText();
    void setPTZButtonsVisible(bool visible);
    void setRecordIconVisible(bool visible);
    void setRecordIcon(const QPixmap &pixmap);

    QString titleText() const;
    QString infoText() const;
    bool isRecordIconVisible() const;
    bool arePTZButtonsVisible() const;
    QPushButton *arrowButton(int code) const;

signals:
    void sig_buttonPressed(int code);
    void sig_buttonReleased(int code);

public slots:
    void slot_btnUpClicked();
    void slot_btnDownClicked();
    void slot_btnLeftClicked();
    void slot_btnRightClicked();
    void slot_btnUpReleased();
    void slot_btnDownReleased();
    void slot_btnLeftReleased();
    void slot_btnRightReleased();

private:
    void initConnections();
    void loadStyleSheet();

    Ui::TQ_MonitorTopWgt *ui;
};
