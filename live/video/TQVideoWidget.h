// The video surface of a live tile: the OpenGL renderer for I420 pictures,
// or an image page for RGB24 pictures when the RGB display setting is on.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace Ui {
class TQVideoWidget;
}
class TQ_OpenglWidget;
class QVBoxLayout;

class TQVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit TQVideoWidget(QWidget *parent = nullptr);
    ~TQVideoWidget() override;

    // 0 the image page, 1 the OpenGL page; other values change nothing.
    void ShowPageType(int nType);
    int pageType() const { return m_pageType; }
    void OnReadDataYUV(const unsigned char *pszDataYUV, int nWidth, int nHeight);
    // The picture kept shared rather than copied (see TQ_OpenglWidget).
    void OnReadDataYUV(const QByteArray &picture, int nWidth, int nHeight);
    void ShowImage(QImage &img);
    bool SaveOneImage(QString sPath);

    TQ_OpenglWidget *renderer() const { return m_renderer; }

private:
    Ui::TQVideoWidget *ui;
    QVBoxLayout *m_yuvLayout = nullptr;
    TQ_OpenglWidget *m_renderer = nullptr;
    int m_pageType = 1;
};
