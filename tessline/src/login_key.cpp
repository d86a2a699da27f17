/*
 * Each call works on its own stack copy of the login key, so the key's lock is already released
 * while the scrambler runs and setLoginKey cannot change the key midway.
 */
#include "library_state.h"
#include "tessline/wire/scrambler.h"

namespace tessline {

int QRVN_DescrambleWithListenKey(const unsigned char *in, int n, unsigned char *out, int outSize)
{
    char key[kLoginKeySize];
    copyLoginKey(key, sizeof key);
    return QRVN_DescramblePacket(in, n, out, outSize, key);
}

int QRVN_ScrambleWithListenKey(const unsigned char *in, int n, unsigned char *out, int outSize)
{
    char key[kLoginKeySize];
    copyLoginKey(key, sizeof key);
    return QRVN_ScramblePacket(in, n, out, outSize, key);
}

} // namespace tessline
