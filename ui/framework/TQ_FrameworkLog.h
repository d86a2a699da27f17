// Debug lines of the window framework ("veldanor.ui").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFramework)
