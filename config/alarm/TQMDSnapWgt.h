// Marks up to four rectangular areas on a picture and cuts a dragged region
// of itself into a picture file. A drag, in whichever direction, is taken as
// the current area only when its rectangle starts on the centred picture and
// is smaller than it.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

class QMenu;

class TQMDSnapWgt : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAreas = 4;
    // Asks for the file to save into; an empty text cancels.
    using FileChooser =
        std::function<QString(QWidget *, const QString &caption, const QString &dir, const QString &filter)>;

    explicit TQMDSnapWgt(QWidget *parent = nullptr);

    void setBackgroundImage(const QImage &image);
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    void setCurrentArea(int index);
    void setAreaEnabled(int index, bool on);
    void commitCurrentArea();
    void revertCurrentArea();

    int currentArea() const { return m_currentArea; }
    QRect shownArea(int index) const { return m_shownAreas[index]; }
    QRect keptArea(int index) const { return m_keptAreas[index]; }
    QRect region() const { return m_region; }
    QPixmap resultPicture() const { return m_resultPixmap; }

signals:
    void sig_saveOnePic(QPixmap picture, QRect region);

public slots:
    void save();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void drawDragOnMarked();

    QPixmap m_screenPixmap;
    QPixmap m_resultPixmap;
    QPixmap m_markedPixmap;
    QImage m_bgImage;
    bool m_areaOn[kAreas] = {};
    QRect m_shownAreas[kAreas];
    QRect m_keptAreas[kAreas];
    int m_imageWidth = 640;
    int m_imageHeight = 480;
    bool m_pressing = false;
    QRect m_dragRect{QPoint(0, 0), QPoint(0, 0)};
    QRect m_region;
    int m_currentArea = 0;
    FileChooser m_chooseFile;
};
