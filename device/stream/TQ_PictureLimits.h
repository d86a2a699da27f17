// A device picture is decoded only after its header says it fits: a few
// bytes can claim a picture of gigabytes.
#pragma once

#include <QImage>

namespace TQ_PictureLimits {

// The largest picture the client handles.
constexpr int kMaxWidth = 2304;
constexpr int kMaxHeight = 1296;

// True when the JPEG's header claims a picture over the limit. A header
// that cannot be read claims nothing (and such a picture never decodes).
bool jpegTooLarge(const char *data, int length);
// The decoded picture, or a null one when it does not fit or decode.
QImage decodeJpeg(const char *data, int length);

} // namespace TQ_PictureLimits
