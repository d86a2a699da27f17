/*
 * Defines the lcApp category; by default it passes warnings and above.
 */
#include "TQ_AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "veldanor.app", QtWarningMsg)
