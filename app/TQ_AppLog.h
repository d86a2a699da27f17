// The logging category of the application manager and the program entry: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.app" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
