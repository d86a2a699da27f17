// What the session layer's connect record carries. A longer address, user
// name or password would be cut when the camera connects, and the camera
// would then log in with other text than the one stored, so the dialogs
// refuse such entries.
#pragma once

#include "session/session_types.h"

#include <QString>

constexpr int kSessionTextMaxBytes = int(sizeof(TQ_RQConnectInfo::user)) - 1;
static_assert(sizeof(TQ_RQConnectInfo::password) - 1 == kSessionTextMaxBytes, "one limit for user and password");
static_assert(sizeof(TQ_RQConnectInfo::address) - 1 == kSessionTextMaxBytes, "one limit for the address");

// True when the text's UTF-8 bytes fit one text field of the connect record.
inline bool fitsSessionTextField(const QString &text)
{
    return text.toUtf8().size() <= kSessionTextMaxBytes;
}

// True for a port the connect record can carry and a device can listen on.
inline bool isSessionPort(int port)
{
    return port >= 1 && port <= 65535;
}
