// The logging category of the playback page and its players: debug and info lines stay off
// unless QT_LOGGING_RULES (or a filter rule) turns "veldanor.playback" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
