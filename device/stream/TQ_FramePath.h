// What the stream threads share: frames taken from a buffer, the thread that
// runs a stream, and the one way they sleep.
#pragma once

#include "TQ_StreamSorter.h"

#include "media/stream_frame_head.h"
#include "platform/thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// One frame as a stream thread takes it.
struct TQ_TakenFrame {
    TQ_StreamFrameHead head{};
    std::unique_ptr<char[]> payload;
    int length = 0;
};

enum class TQ_Take {
    Frame, // the frame was filled in
    Empty, // nothing buffered yet
    Gone,  // the source no longer exists: the stream ends
};

// Where a stream thread takes its frames from.
using TQ_FrameSource = std::function<TQ_Take(TQ_TakenFrame &frame)>;

// The frames of one lane of a camera's sorter; the sorter outlives the source.
TQ_FrameSource TQ_LaneSource(TQ_StreamSorter &sorter, TQ_StreamSorter::Lane lane);

// With nothing buffered a stream thread looks again after this long; a wait
// is cut into steps of it so a stop never waits longer.
constexpr int kStreamIdleMs = 10;

std::int64_t TQ_StreamNowMs(); // the monotonic clock the streams pace by
void TQ_StreamIdle();
// Waits ms while running() holds; false when it stopped holding.
bool TQ_StreamWait(std::int64_t ms, const std::function<bool()> &running);
// Waits for the next frame; false when the source is gone or running() no
// longer holds.
bool TQ_NextFrame(const TQ_FrameSource &source, const std::function<bool()> &running, TQ_TakenFrame &frame);

// A stream's thread: started with its body, joined by whoever stops it.
class TQ_StreamThread {
public:
    TQ_StreamThread() = default;
    ~TQ_StreamThread() { join(); }
    TQ_StreamThread(const TQ_StreamThread &) = delete;
    TQ_StreamThread &operator=(const TQ_StreamThread &) = delete;

    // False when no thread could be made, or one is still held.
    bool start(std::function<void()> body);
    // Started and not yet joined; it may have ended on its own.
    bool held() const { return m_handle != nullptr; }
    // Held, and its body has returned: joining it does not wait.
    bool ended() const { return m_handle != nullptr && m_ended.load(); }
    // Waits for the body to return and releases the thread.
    void join();

private:
    static unsigned long main(void *self);
    std::function<void()> m_body;
    platform::ThreadHandle *m_handle = nullptr;
    std::atomic<bool> m_ended{false};
};
