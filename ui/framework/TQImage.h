// Shows a stream of pictures stretched to its size and saves the last one.
#pragma once

#include <QImage>
#include <QMutex>
#include <QWidget>

namespace Ui {
class TQImage;
}

class TQImage : public QWidget {
    Q_OBJECT
public:
    explicit TQImage(QWidget *parent = nullptr);
    ~TQImage() override;

    QImage image() const { return m_image; }
    QPixmap shownPixmap() const;

public slots:
    void slot_showImage(QImage &image);
    bool saveImage(QString path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TQImage *ui;
    QImage m_image;
    QMutex m_mutex;
};
