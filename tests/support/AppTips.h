// The tip the application showed last, as the GUI tests read and reset it.
#pragma once

#include "app/TQ_AppManager.h"
#include "ui/framework/KTipsDialog.h"

#include <QString>

namespace testsupport {

inline QString lastTip()
{
    KTipsDialog *tips = TQ_AppManager::getInstance()->tipsDialog();
    return tips ? tips->text() : QString();
}

inline void clearTip()
{
    if (KTipsDialog *tips = TQ_AppManager::getInstance()->tipsDialog())
        tips->showTipText(QString(), 1);
}

} // namespace testsupport
