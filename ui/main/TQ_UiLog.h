// The logging category of the main window and its pages: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.ui" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
