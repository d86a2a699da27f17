/*
 * Holds the helpers the media code shares: the process-wide handle counter, the version number,
 * FFmpeg error texts and the one-time log setup.
 */
#include "common.h"
#include "handle_table.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace media::detail {

int nextHandleValue()
{
    static std::atomic<int> counter{0};
    int v = ++counter;
    // INT_MAX itself is not handed out: reaching it restarts at 1, and HandleTable::add skips
    // values still in its table.
    if (v <= 0 || v == INT_MAX) {
        // Wrapped after two billion handles: start over, skipping 0.
        counter = 1;
        v = 1;
    }
    return v;
}

int packedVersion(char *buffer, int bufferSize)
{
    if (buffer && bufferSize > 0)
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%d.%d.%d.%d", kVersionMajor, kVersionMinor,
                      kVersionPatch, kVersionBuild);
    return (kVersionMajor << 24) | (kVersionMinor << 16) | (kVersionPatch << 8) | kVersionBuild;
}

std::string errorText(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(averror, text, sizeof text);
    return text;
}

void initLogging()
{
    static std::once_flag once;
    // The environment is read on the first call only.
    std::call_once(once, [] {
        if (!std::getenv("VELDANOR_MEDIA_LOG"))
            av_log_set_level(AV_LOG_QUIET);
    });
}

} // namespace media::detail
