// The watchdog's own window icon.
#pragma once

#include <QIcon>

QIcon watchdogIcon();
