/*
 * Shows a page's tip through the application's one shared manager.
 */
#include "TQ_AlarmValuePage.h"

#include "app/TQ_AppManager.h"

void TQ_AlarmValuePage::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}
