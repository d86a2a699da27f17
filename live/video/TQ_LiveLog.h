// The logging category of the live view: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.live" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLive)
