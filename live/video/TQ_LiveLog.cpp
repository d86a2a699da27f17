/*
 * Defines the category with warnings and above enabled by default.
 */
#include "TQ_LiveLog.h"

Q_LOGGING_CATEGORY(lcLive, "veldanor.live", QtWarningMsg)
