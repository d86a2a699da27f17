/*
 * Defines the playback logging category with warnings as its default threshold.
 */
#include "TQ_PlaybackLog.h"

Q_LOGGING_CATEGORY(lcPlayback, "veldanor.playback", QtWarningMsg)
