/*
 * Gives the stream threads their frames, their waits and their start and end. A lane source
 * reports a frame, nothing yet or gone, and TQ_NextFrame turns that into a wait that a stop can
 * end. TQ_StreamThread keeps the body it runs until join() has seen it return.
 */
#include "TQ_FramePath.h"

#include "platform/time.h"

#include <algorithm>

TQ_FrameSource TQ_LaneSource(TQ_StreamSorter &sorter, TQ_StreamSorter::Lane lane)
{
    return [&sorter, lane](TQ_TakenFrame &frame) {
        bool gone = false;
        int length = 0;
        frame.payload.reset(sorter.takeFrame(lane, &length, &frame.head, &gone));
        // Asked before the payload: both cases come without one, but Empty is tried again while
        // Gone ends the stream.
        if (gone)
            return TQ_Take::Gone;
        if (!frame.payload)
            return TQ_Take::Empty;
        frame.length = length;
        return TQ_Take::Frame;
    };
}

std::int64_t TQ_StreamNowMs()
{
    return static_cast<std::int64_t>(platform::monotonicMs());
}

void TQ_StreamIdle()
{
    platform::sleepMs(kStreamIdleMs);
}

bool TQ_StreamWait(std::int64_t ms, const std::function<bool()> &running)
{
    // A fixed end keeps late wake-ups from adding up: 25 ms is slept as about 10, 10 and 5.
    const std::int64_t until = TQ_StreamNowMs() + ms;
    for (std::int64_t now = TQ_StreamNowMs(); now < until; now = TQ_StreamNowMs()) {
        if (!running())
            return false;
        platform::sleepMs(static_cast<std::uint32_t>(std::min<std::int64_t>(until - now, kStreamIdleMs)));
    }
    return running();
}

bool TQ_NextFrame(const TQ_FrameSource &source, const std::function<bool()> &running, TQ_TakenFrame &frame)
{
    while (running()) {
        switch (source(frame)) {
        case TQ_Take::Frame:
            return true;
        case TQ_Take::Gone:
            return false;
        case TQ_Take::Empty:
            TQ_StreamIdle();
            break;
        }
    }
    return false;
}

bool TQ_StreamThread::start(std::function<void()> body)
{
    if (m_handle)
        return false;
    // Both are set before the thread exists, since main() calls the body and sets the flag from
    // there.
    m_body = std::move(body);
    m_ended = false;
    m_handle = platform::startThread(&TQ_StreamThread::main, this);
    return m_handle != nullptr;
}

void TQ_StreamThread::join()
{
    if (!m_handle)
        return;
    // Waits for the body, so the body itself must never call it.
    m_handle->join();
    platform::closeThread(m_handle);
    m_handle = nullptr;
    m_body = nullptr;
}

unsigned long TQ_StreamThread::main(void *self)
{
    auto *thread = static_cast<TQ_StreamThread *>(self);
    thread->m_body();
    thread->m_ended = true;
    return 0;
}
