/*
 * Passes tips on to the application manager, appends a skin style sheet on request and calls the
 * derived page's retranslateTheUI when the language changes.
 */
#include "TQ_DAS_PreparedPage.h"

#include "app/TQ_AppManager.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>

TQ_DAS_PreparedPage::TQ_DAS_PreparedPage(TQ_Camera *camera, QWidget *parent) : QWidget(parent), m_pCamera(camera) {}

void TQ_DAS_PreparedPage::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DAS_PreparedPage::loadPageStyle(const char *fileName)
{
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QLatin1String(fileName), true);
}

void TQ_DAS_PreparedPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    // The base class still gets the event, language changes included.
    QWidget::changeEvent(event);
}
