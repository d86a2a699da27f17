// The top bar's logo, scaled into a label.
#pragma once

#include <QImage>
#include <QWidget>

namespace Ui {
class TQ_LogWidget;
}
class QLabel;

class TQ_LogWidget : public QWidget {
    Q_OBJECT
public:
    explicit TQ_LogWidget(QWidget *parent = nullptr);
    ~TQ_LogWidget() override;

    // Scaled once, to the label's size at the time of the call.
    void setPixmap(const QPixmap &pixmap);
    void setImage(const QImage &image);
    void setLabelStyleSheet(const QString &sheet);
    QLabel *logoLabel() const;

private:
    Ui::TQ_LogWidget *ui;
    QImage m_image;
};
