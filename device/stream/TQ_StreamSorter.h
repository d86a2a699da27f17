// Sorts the blocks a session library delivers into a camera's four stream
// buffers (live video and audio, SD-card video and audio), with the key-frame
// gate of the video buffers. Runs on the libraries' threads; the stream
// threads take frames out through takeFrame.
#pragma once

#include "TQ_StreamBufTool.h"

#include <QMutex>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class TQ_StreamSorter {
public:
    enum Lane { LiveVideo = 0, LiveAudio, SDVideo, SDAudio, LaneCount };

    enum class Verdict {
        Queued,     // written to its buffer
        Offline,    // the camera was not online
        Malformed,  // lengths that do not describe the block
        Unrouted,   // a source or codec no buffer takes
        NotRunning, // its stream is not running or has no buffer
        WaitKey,    // H.264 before the first key frame
        TooLarge,   // can never fit the buffer
        Overflow,   // the buffer was full: cleared, the block lost
    };

    struct Counters {
        std::atomic<long long> queued{0}, offline{0}, malformed{0}, unrouted{0}, notRunning{0}, waitKey{0}, tooLarge{0},
            overflow{0};
    };

    // isOnline is asked before the block is looked at and again per buffer.
    explicit TQ_StreamSorter(std::function<bool()> isOnline);
    ~TQ_StreamSorter();
    TQ_StreamSorter(const TQ_StreamSorter &) = delete;
    TQ_StreamSorter &operator=(const TQ_StreamSorter &) = delete;

    // The block's lengths agree with each other: at least a header, a payload
    // length that is not negative, and exactly header + payload bytes.
    static bool isWellFormed(const char *block, int n);
    // Which buffer the block belongs in; LaneCount for none.
    static Lane laneOf(const TQ_StreamFrameHead &head);

    // False, counting it as malformed, for a block isWellFormed refuses.
    bool admit(const char *block, int n);
    Verdict sort(const char *block, int n);

    // 1 made or already there, 0 when no buffer could be made.
    int createBuffer(Lane lane, int capacity);
    void deleteBuffer(Lane lane);
    bool hasBuffer(Lane lane) const;
    // Clears the video gate: queuing starts again at the next key frame.
    void clearKeyFlag(Lane lane);
    void setRunning(Lane lane, bool running) { m_lanes[lane].running = running ? 1 : 0; }
    bool isRunning(Lane lane) const { return m_lanes[lane].running.load() == 1; }
    // Clears the running flag; true when this call cleared it.
    bool stopRunning(Lane lane) { return m_lanes[lane].running.exchange(0) == 1; }
    // One whole frame under the buffer's mutex (see TQ_StreamBufTool::readOneFrame);
    // *gone tells a stream thread that its buffer no longer exists.
    char *takeFrame(Lane lane, int *length, TQ_StreamFrameHead *head, bool *gone = nullptr);
    // Raw bytes (the talk PCM path).
    int bufferedBytes(Lane lane) const;
    // The stamp of the last frame with a payload queued since the lane's
    // buffer was made, taken out or not; false when none came.
    bool lastQueuedStamp(Lane lane, std::uint32_t *timeStamp) const;

    const Counters &counters() const { return m_counters; }

private:
    struct LaneState {
        mutable QMutex mutex;
        TQ_StreamBufTool *buffer = nullptr;
        bool keySeen = false;
        std::atomic<int> running{0};
        // 1 << 32 | stamp once a frame with a payload was queued, else 0.
        std::atomic<std::uint64_t> lastQueued{0};
    };
    Verdict queue(Lane lane, const TQ_StreamFrameHead &head, const char *block, int n);

    std::function<bool()> m_isOnline;
    std::array<LaneState, LaneCount> m_lanes;
    Counters m_counters;
};
