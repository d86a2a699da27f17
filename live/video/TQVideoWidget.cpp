/*
 * Routes each picture to the page that is showing and drops it when it is meant for the other one.
 * I420 data reaches the OpenGL renderer only on page 1, an RGB image reaches widget_rgb only on
 * page 0, and a snapshot is read back from the page in view. With RGB allowed no renderer exists,
 * so page 1 stays empty and ShowPageType(0) must come before pictures can appear.
 */
#include "TQVideoWidget.h"

#include "TQ_OpenglWidget.h"
#include "ui_TQVideoWidget.h"

#include "app/TQ_AppManager.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QVBoxLayout>

TQVideoWidget::TQVideoWidget(QWidget *parent) : QWidget(parent), ui(new Ui::TQVideoWidget)
{
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(1);
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("video_widget.css"),
                   true);
    m_yuvLayout = new QVBoxLayout(ui->widget_yuv);
    m_yuvLayout->setContentsMargins(0, 0, 0, 0);
    m_yuvLayout->setSpacing(0);
    if (!TQ_AppManager::getInstance()->isAllowRGB()) {
        m_renderer = new TQ_OpenglWidget(ui->widget_yuv);
        m_yuvLayout->addWidget(m_renderer);
    }
}

TQVideoWidget::~TQVideoWidget()
{
    // Deleting the child here also takes it off widget_yuv, so Qt's parent cleanup won't delete it
    // again.
    delete m_renderer;
    delete ui;
}

void TQVideoWidget::ShowPageType(int nType)
{
    if (nType != 0 && nType != 1)
        return;
    ui->stackedWidget->setCurrentIndex(nType);
    m_pageType = nType;
}

void TQVideoWidget::OnReadDataYUV(const unsigned char *pszDataYUV, int nWidth, int nHeight)
{
    if (m_pageType == 1 && m_renderer)
        m_renderer->OnReadDataYUV(pszDataYUV, nWidth, nHeight);
}

void TQVideoWidget::OnReadDataYUV(const QByteArray &picture, int nWidth, int nHeight)
{
    if (m_pageType == 1 && m_renderer)
        m_renderer->OnReadDataYUV(picture, nWidth, nHeight);
}

void TQVideoWidget::ShowImage(QImage &img)
{
    if (m_pageType == 0)
        ui->widget_rgb->slot_showImage(img);
}

bool TQVideoWidget::SaveOneImage(QString sPath)
{
    if (m_pageType == 0)
        return ui->widget_rgb->saveImage(sPath);
    if (m_pageType == 1 && m_renderer)
        return m_renderer->SaveOneImage(sPath);
    return false;
}
