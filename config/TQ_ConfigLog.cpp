/*
 * Defines the lcConfig category with warnings as its lowest default level.
 */
#include "TQ_ConfigLog.h"

Q_LOGGING_CATEGORY(lcConfig, "veldanor.config", QtWarningMsg)
