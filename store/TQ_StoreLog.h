// The logging category of the local store: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.store" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)
