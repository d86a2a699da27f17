// The logging category of the device and alarm settings dialogs: debug and info lines stay off
// unless QT_LOGGING_RULES (or a filter rule) turns "veldanor.config" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConfig)
