/*
 * Defines the camera logging category with warnings as its default threshold.
 */
#include "TQ_CameraLog.h"

Q_LOGGING_CATEGORY(lcCamera, "veldanor.camera", QtWarningMsg)
