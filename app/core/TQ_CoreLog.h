// The logging category of the client core: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.core" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
