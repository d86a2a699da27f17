/*
 * Defines the category; debug and info lines stay off until logging rules enable them.
 */
#include "TQ_FrameworkLog.h"

Q_LOGGING_CATEGORY(lcFramework, "veldanor.ui", QtWarningMsg)
