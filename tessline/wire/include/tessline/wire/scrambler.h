// Keyed scrambling of the login messages: n plain bytes become n + 4, the four
// extra bytes a trailer that shows a wrong key or damage.
#pragma once

namespace tessline {

// key may be null (same stream as an empty key). n + 4, or -1 when out is short.
int QRVN_ScramblePacket(const unsigned char *in, int n, unsigned char *out, int outSize, const char *key);
// n - 4, or -1 when out is short, n < 4 or the trailer does not check out.
int QRVN_DescramblePacket(const unsigned char *in, int n, unsigned char *out, int outSize, const char *key);

} // namespace tessline
