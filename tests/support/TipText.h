// The text the application's tip window shows, for tests of pages that
// report through it.
#pragma once

#include "app/TQ_AppManager.h"
#include "ui/framework/KTipsDialog.h"

#include <QString>

inline QString lastTip()
{
    KTipsDialog *tips = TQ_AppManager::getInstance()->tipsDialog();
    return tips ? tips->text() : QString();
}

inline void clearTip()
{
    if (KTipsDialog *tips = TQ_AppManager::getInstance()->tipsDialog())
        tips->showTipText(QString(), 2);
}
