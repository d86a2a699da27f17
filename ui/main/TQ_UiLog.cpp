/*
 * Defines the lcUi category, with warnings as its lowest level by default.
 */
#include "TQ_UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "veldanor.ui", QtWarningMsg)
