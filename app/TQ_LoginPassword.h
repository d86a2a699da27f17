// The local login password. It is kept as a salted, slow hash and compared
// only through that hash; older databases may still hold the typed text,
// which a good login replaces by its hash.
#pragma once

#include <QString>

namespace login_password {

// Whether the stored value is a hash of ours (as opposed to an old plain text).
bool isHashed(const QString &stored);

// A new hash of a typed password; empty when hashing failed. Hashing and
// checking take a noticeable moment by design; both show the wait cursor.
QString hash(const QString &typed);

enum class Check {
    Wrong,
    Right,
    // Right, and the stored value is an old plain text that should be replaced.
    RightButPlain,
};

// An empty typed password or an empty stored value never matches.
Check check(const QString &typed, const QString &stored);

} // namespace login_password
