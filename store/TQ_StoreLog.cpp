/*
 * Defines the single lcStore category that the header only declares.
 */
#include "TQ_StoreLog.h"

Q_LOGGING_CATEGORY(lcStore, "veldanor.store", QtWarningMsg)
