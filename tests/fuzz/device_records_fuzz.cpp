// The client's decoders of device records on any bytes: the first byte picks
// the decoder, the rest is the record.
#include "fuzz_replay.h"

#include "device/messages/TQ_CameraMessages.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "media/stream_frame_head.h"
#include "session/sd_records.h"

#include <vector>

namespace {

// The decoder's result is ignored, as refusing a record is a valid outcome; the run only shows up
// crashes and sanitizer reports. Each call starts with a new Record, so no input depends on the
// one before.
template <class Record> void decodeAs(const char *data, int size)
{
    Record r;
    Record::decode(data, size, &r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The selector byte must exist before data[0] is read, and the 1 MiB cap keeps size - 1 within
    // int. One byte alone is valid and gives the decoder an empty record.
    if (size < 1 || size > (1u << 20))
        return 0;
    const auto *rec = reinterpret_cast<const char *>(data + 1);
    const int n = int(size - 1);
    // Byte 27 gives 13 and lands in default, 26 gives 12. Changing 14 sends existing corpus files
    // to other decoders.
    switch (data[0] % 14) {
    case 0:
        decodeAs<TQ_DateTimeInfo>(rec, n);
        break;
    case 1:
        decodeAs<TQ_UserListInfo>(rec, n);
        break;
    case 2:
        decodeAs<TQ_UserChangeResult>(rec, n);
        break;
    case 3:
        decodeAs<TQ_WiFiInfo>(rec, n);
        break;
    case 4:
        decodeAs<TQ_WiFiScanResult>(rec, n);
        break;
    case 5:
        decodeAs<TQ_SDCardInfo>(rec, n);
        break;
    case 6:
        decodeAs<TQ_AlarmInfo>(rec, n);
        break;
    case 7:
        decodeAs<TQ_EmailInfo>(rec, n);
        break;
    case 8:
        decodeAs<TQ_FTPInfo>(rec, n);
        break;
    case 9:
        decodeAs<TQ_StatusEvent>(rec, n);
        break;
    case 10:
        decodeAs<TQ_CameraParamInfo>(rec, n);
        break;
    case 11:
        decodeAs<TQ_DeviceStatusInfo>(rec, n);
        break;
    // This decoder takes unsigned bytes and the unconverted size, so it bypasses decodeAs().
    case 12: {
        TQ_SDFileListHead head{};
        std::vector<REC_FILE_INFO> entries;
        sdrec::decodeList(data + 1, size - 1, &head, &entries);
        break;
    }
    default: {
        TQ_StreamFrameHead head{};
        TQ_StreamFrameHead_Read(data + 1, size - 1, &head);
        break;
    }
    }
    return 0;
}
