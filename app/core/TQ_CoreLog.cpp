/*
 * Defines the core's logging category, whose default threshold is warnings.
 */
#include "TQ_CoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "veldanor.core", QtWarningMsg)
