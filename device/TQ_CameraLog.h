// The logging category of the cameras, their registry and recording: debug and info lines stay off unless
// QT_LOGGING_RULES (or a filter rule) turns "veldanor.camera" on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCamera)
