#include "TQ_SoundStream.h"

#include "platform/time.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>

struct TQ_SoundStream::Link {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
};

namespace {

bool contextSettled(pa_context *context)
{
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

std::int64_t nowMs()
{
    return static_cast<std::int64_t>(platform::monotonicMs());
}

// Writes whole samples of what the server takes now, with the event loop
// locked: see TQ_SoundStream::writeSome.
int writeLocked(pa_stream *stream, const char *pcm, int length, int overBytes)
{
    if (pa_stream_get_state(stream) != PA_STREAM_READY)
        return -1;
    size_t room = pa_stream_writable_size(stream);
    if (room == static_cast<size_t>(-1))
        return -1;
    // What is written beyond the asking is owed back before the server's
    // asking shows room again, so this never adds up.
    if (room > 0)
        room += static_cast<size_t>(std::max(0, overBytes));
    // Whole samples only: the server refuses a part of one.
    const size_t n = std::min(room, static_cast<size_t>(std::max(0, length))) & ~static_cast<size_t>(1);
    return n == 0 || pa_stream_write(stream, pcm, n, nullptr, 0, PA_SEEK_RELATIVE) == 0 ? static_cast<int>(n) : -1;
}

// What a playing stream holds ahead of the speaker, the sink's own delay
// included, in bytes; -1 while the server has not said.
int heldBytes(pa_stream *stream)
{
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &usec, &negative) != 0)
        return -1;
    return negative ? 0 : static_cast<int>(pa_usec_to_bytes(usec, pa_stream_get_sample_spec(stream)));
}

bool streamSettled(pa_stream *stream)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

pa_sample_spec monoSpec(int sampleRate)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<uint32_t>(std::max(0, sampleRate));
    spec.channels = 1;
    return spec;
}

} // namespace

bool TQ_SoundStream::formatSupported(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0 || channels > static_cast<int>(PA_CHANNELS_MAX))
        return false;
    pa_sample_spec spec = monoSpec(sampleRate);
    spec.channels = static_cast<uint8_t>(channels);
    return pa_sample_spec_valid(&spec);
}

TQ_SoundStream::TQ_SoundStream(Direction direction, int sampleRate, int bufferMs, std::function<void()> notify,
                               int openWaitMs, std::function<bool()> keepWaiting, bool keepsTime)
    : m_link(std::make_unique<Link>()), m_notify(std::move(notify)), m_keepWaiting(std::move(keepWaiting)),
      m_keepsTime(keepsTime && direction == Direction::Playback)
{
    open(direction, sampleRate, bufferMs, openWaitMs);
}

void TQ_SoundStream::open(Direction direction, int sampleRate, int bufferMs, int openWaitMs)
{
    const pa_sample_spec spec = monoSpec(sampleRate);
    if (!formatSupported(sampleRate, 1)) {
        m_error = QStringLiteral("format not supported");
        return;
    }
    // Set before the event thread starts, as everything its callbacks read.
    m_captureLimit = static_cast<int>(pa_usec_to_bytes(2 * PA_USEC_PER_SEC, &spec));
    if (direction == Direction::Playback)
        m_backlog = std::make_unique<TQ_SoundBacklog>(static_cast<int>(pa_bytes_per_second(&spec)),
                                                      static_cast<int>(pa_frame_size(&spec)));
    Link &l = *m_link;
    l.loop = pa_threaded_mainloop_new();
    if (!l.loop) {
        m_error = QStringLiteral("no event loop");
        return;
    }
    // The name the server shows for the program's streams.
    l.context = pa_context_new(pa_threaded_mainloop_get_api(l.loop), "veldanor");
    if (!l.context) {
        m_error = QStringLiteral("no connection");
        return;
    }
    pa_context_set_state_callback(
        l.context,
        [](pa_context *context, void *self) {
            static_cast<TQ_SoundStream *>(self)->onStateChange(PA_CONTEXT_IS_GOOD(pa_context_get_state(context)));
        },
        this);
    if (pa_context_connect(l.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
        pa_threaded_mainloop_start(l.loop) < 0) {
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(l.context)));
        return;
    }
    const auto failed = [&](const char *why) {
        pa_threaded_mainloop_lock(l.loop);
        m_error = QString::fromUtf8(why ? why : pa_strerror(pa_context_errno(l.context)));
        pa_threaded_mainloop_unlock(l.loop);
    };
    const auto given = [&](const char *why) { return m_keepWaiting && !m_keepWaiting() ? "opening was stopped" : why; };
    if (!waitUntil(openWaitMs, [&] { return contextSettled(l.context); }))
        return failed(given("the sound server did not answer"));

    pa_threaded_mainloop_lock(l.loop);
    const bool ready = pa_context_get_state(l.context) == PA_CONTEXT_READY;
    const bool playback = direction == Direction::Playback;
    l.stream = ready ? pa_stream_new(l.context, playback ? "camera sound" : "talk", &spec, nullptr) : nullptr;
    int connected = -1;
    if (l.stream) {
        pa_stream_set_state_callback(
            l.stream,
            [](pa_stream *stream, void *self) {
                static_cast<TQ_SoundStream *>(self)->onStateChange(PA_STREAM_IS_GOOD(pa_stream_get_state(stream)));
            },
            this);
        const auto bytes = static_cast<uint32_t>(
            pa_usec_to_bytes(static_cast<pa_usec_t>(std::max(1, bufferMs)) * PA_USEC_PER_MSEC, &spec));
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        if (playback) {
            pa_stream_set_write_callback(
                l.stream,
                [](pa_stream *, size_t, void *self) {
                    auto *stream = static_cast<TQ_SoundStream *>(self);
                    stream->feed();
                    stream->onEvent();
                },
                this);
            // What the output holds counts towards the delay the backlog
            // keeps down; when it starts and runs dry tells its steady level.
            pa_stream_set_started_callback(
                l.stream, [](pa_stream *, void *self) { static_cast<TQ_SoundStream *>(self)->onPlaying(true); }, this);
            pa_stream_set_underflow_callback(
                l.stream, [](pa_stream *, void *self) { static_cast<TQ_SoundStream *>(self)->onPlaying(false); }, this);
            attr.tlength = bytes;
            // Playing starts, and starts again after running dry, once three
            // fifths of the buffer are in: of the 150 ms live output, three of
            // the devices' 40 ms frames, so one that comes up to 80 ms late
            // still finds sound playing.
            attr.prebuf = std::max<uint32_t>(static_cast<uint32_t>(pa_frame_size(&spec)), bytes * 3 / 5);
            // Sound that keeps its time never waits for that: a stream that
            // waited would start again only once full, and play all that
            // follows later by how long filling took.
            if (m_keepsTime)
                attr.prebuf = 0;
            // The buffer is all the latency there is: the server sets the
            // output's own to fit, where it would otherwise run it deep.
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                              PA_STREAM_AUTO_TIMING_UPDATE);
            connected = pa_stream_connect_playback(l.stream, nullptr, &attr, flags, nullptr, nullptr);
        } else {
            pa_stream_set_read_callback(
                l.stream,
                [](pa_stream *stream, size_t, void *self) { static_cast<TQ_SoundStream *>(self)->onReadable(stream); },
                this);
            attr.fragsize = bytes;
            connected = pa_stream_connect_record(l.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY);
        }
    }
    pa_threaded_mainloop_unlock(l.loop);
    if (connected < 0)
        return failed(nullptr);
    if (!waitUntil(openWaitMs, [&] { return streamSettled(l.stream); }))
        return failed(given("the sound server did not open the stream"));
    pa_threaded_mainloop_lock(l.loop);
    m_open = pa_stream_get_state(l.stream) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(l.loop);
    if (!m_open)
        failed(nullptr);
}

bool TQ_SoundStream::waitUntil(int ms, const std::function<bool()> &settled)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const unsigned long seen = m_events.load();
        pa_threaded_mainloop_lock(m_link->loop);
        const bool done = settled();
        pa_threaded_mainloop_unlock(m_link->loop);
        if (done)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || (m_keepWaiting && !m_keepWaiting()))
            return false;
        // Nothing wakes the wait for the caller's stop: it is asked in slices.
        constexpr decltype(left) kSliceMs = 10;
        waitForEvent(seen, static_cast<int>(m_keepWaiting ? std::min(left, kSliceMs) : left));
    }
}

TQ_SoundStream::~TQ_SoundStream()
{
    Link &l = *m_link;
    // The event thread ends first: no callback runs, and nothing else
    // touches the connection, while it is let go.
    if (l.loop)
        pa_threaded_mainloop_stop(l.loop);
    if (l.stream)
        pa_stream_unref(l.stream);
    if (l.context) {
        pa_context_disconnect(l.context);
        pa_context_unref(l.context);
    }
    if (l.loop)
        pa_threaded_mainloop_free(l.loop);
}

int TQ_SoundStream::writeSome(const char *pcm, int length, int overBytes)
{
    if (!m_open)
        return -1;
    Link &l = *m_link;
    pa_threaded_mainloop_lock(l.loop);
    const int written = writeLocked(l.stream, pcm, length, overBytes);
    pa_threaded_mainloop_unlock(l.loop);
    return written;
}

int TQ_SoundStream::push(const char *pcm, int length, int overBytes)
{
    if (!m_open || !m_backlog)
        return -1;
    Link &l = *m_link;
    pa_threaded_mainloop_lock(l.loop);
    int kept = -1;
    if (pa_stream_get_state(l.stream) == PA_STREAM_READY) {
        std::lock_guard<std::mutex> lock(m_backlogMutex);
        const long long dropped = m_backlog->droppedBytes();
        m_backlog->add(pcm, length, nowMs());
        feedLocked(overBytes);
        kept = static_cast<int>(std::max(0LL, std::max(0, length) - (m_backlog->droppedBytes() - dropped)));
    }
    pa_threaded_mainloop_unlock(l.loop);
    return kept;
}

int TQ_SoundStream::writeInTime(const char *pcm, int length, int lateMs, int aheadMs)
{
    if (!m_open || !m_keepsTime)
        return -1;
    // How far ahead of where a dry stream's server reads sound must come to
    // be placed by the stream's clock: more than a busy server takes late.
    constexpr pa_usec_t kDryLeadUsec = 30 * PA_USEC_PER_MSEC;
    Link &l = *m_link;
    pa_threaded_mainloop_lock(l.loop);
    int kept = -1;
    if (pa_stream_get_state(l.stream) == PA_STREAM_READY) {
        const pa_sample_spec *spec = pa_stream_get_sample_spec(l.stream);
        const size_t frameBytes = pa_frame_size(spec);
        const auto bytesFor = [&](pa_usec_t usec) { return pa_usec_to_bytes(usec, spec) / frameBytes * frameBytes; };
        length = std::max(0, length) / static_cast<int>(frameBytes) * static_cast<int>(frameBytes);
        // When it should be heard, from now.
        const std::int64_t wantUsec = static_cast<std::int64_t>(aheadMs - lateMs) * PA_USEC_PER_MSEC;
        const pa_timing_info *timing = pa_stream_get_timing_info(l.stream);
        pa_usec_t heardUsec = 0;
        std::int64_t gapUsec = 0;  // silence before it
        std::int64_t dropUsec = 0; // dropped from its front, as too late
        pa_seek_mode_t seek = PA_SEEK_RELATIVE;
        // Placed on the stream's own clock, not by when the server takes the
        // write: a server that takes it late (a busy machine) would play it
        // late by as much, and keep that delay. A stream that ran dry, where
        // the server already reads past the end of what it was given, is
        // placed so only when the sound comes well ahead of where it reads:
        // there a write the server takes late would land behind it and be
        // lost, so such sound goes from where the server reads then.
        bool fromWhereItReads = true;
        if (timing && timing->playing && !timing->write_index_corrupt && timing->write_index >= 0 &&
            pa_stream_get_time(l.stream, &heardUsec) == 0) {
            // What the server holds ahead of what is heard now; less than its
            // delay to the speaker when it ran dry and read on past the end
            // of what it was given (with nothing to wait for, it plays on
            // through silence).
            const std::int64_t heldUsec =
                static_cast<std::int64_t>(pa_bytes_to_usec(static_cast<std::uint64_t>(timing->write_index), spec)) -
                static_cast<std::int64_t>(heardUsec);
            const std::int64_t sinkUsec = static_cast<std::int64_t>(timing->sink_usec);
            // Where it goes, from the end of what was written.
            const std::int64_t atUsec = wantUsec + sinkUsec - heldUsec;
            if (heldUsec < sinkUsec) {
                fromWhereItReads = wantUsec < static_cast<std::int64_t>(kDryLeadUsec);
                gapUsec = atUsec;
                m_placement.restart();
            } else {
                // Moved only as far as the server's guess of where it plays
                // is good for.
                fromWhereItReads = false;
                const TQ_SoundPlacement::Move move = m_placement.place(atUsec);
                gapUsec = move.gapUsec;
                dropUsec = move.dropUsec;
            }
        }
        if (fromWhereItReads) {
            // Also when not yet told where it plays (just opened, or not
            // playing): the sink's delay follows from there by itself.
            m_placement.restart();
            seek = PA_SEEK_RELATIVE_ON_READ;
            gapUsec = std::max<std::int64_t>(0, wantUsec);
            dropUsec = std::max<std::int64_t>(0, -wantUsec);
        }
        const std::int64_t skip =
            std::min<std::int64_t>(static_cast<std::int64_t>(bytesFor(static_cast<pa_usec_t>(dropUsec))), length);
        if (skip >= length)
            kept = 0;
        else
            kept = pa_stream_write(l.stream, pcm + skip, static_cast<size_t>(length - skip), nullptr,
                                   static_cast<std::int64_t>(bytesFor(static_cast<pa_usec_t>(gapUsec))), seek) == 0
                       ? length - static_cast<int>(skip)
                       : -1;
    }
    pa_threaded_mainloop_unlock(l.loop);
    return kept;
}

void TQ_SoundStream::feed()
{
    if (!m_backlog)
        return;
    std::lock_guard<std::mutex> lock(m_backlogMutex);
    // Only what the server asks for: it is asking now, so nothing lags, and
    // more would keep it fuller, and the sound later, than a push does.
    feedLocked(0);
}

void TQ_SoundStream::feedLocked(int overBytes)
{
    pa_stream *stream = m_link->stream;
    if (!stream)
        return;
    const int n = m_backlog->size() > 0 ? writeLocked(stream, m_backlog->data(), m_backlog->size(), overBytes) : 0;
    if (n >= 0)
        m_backlog->took(n, nowMs(), pa_stream_is_suspended(stream) == 1, heldBytes(stream));
}

void TQ_SoundStream::onPlaying(bool on)
{
    if (!m_backlog)
        return;
    std::lock_guard<std::mutex> lock(m_backlogMutex);
    m_backlog->playing(on, nowMs());
}

TQ_SoundBacklog::Dropped TQ_SoundStream::dropped() const
{
    if (!m_open || !m_backlog)
        return {};
    std::lock_guard<std::mutex> lock(m_backlogMutex);
    return m_backlog->dropped();
}

void TQ_SoundStream::waitForEvent(unsigned long seen, int ms)
{
    std::unique_lock<std::mutex> lock(m_eventMutex);
    m_event.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [&] { return m_events.load() != seen; });
}

void TQ_SoundStream::onEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        ++m_events;
    }
    m_event.notify_all();
}

void TQ_SoundStream::onStateChange(bool good)
{
    if (!good)
        m_failed = true;
    onEvent();
    if (!good && m_notify)
        m_notify();
}

void TQ_SoundStream::onReadable(pa_stream *stream)
{
    bool got = false;
    while (pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t n = 0;
        if (pa_stream_peek(stream, &data, &n) < 0 || n == 0)
            break;
        {
            // Only the newest part of a chunk larger than what is kept.
            const size_t keep = std::min(n, static_cast<size_t>(m_captureLimit)) & ~static_cast<size_t>(1);
            std::lock_guard<std::mutex> lock(m_capturedMutex);
            // A hole in the capture is silence.
            if (data)
                m_captured.append(static_cast<const char *>(data) + (n - keep), static_cast<int>(keep));
            else
                m_captured.append(static_cast<int>(keep), '\0');
            if (m_captured.size() > m_captureLimit)
                m_captured.remove(0, (m_captured.size() - m_captureLimit) & ~1);
        }
        pa_stream_drop(stream);
        got = true;
    }
    if (got && m_notify)
        m_notify();
}

QByteArray TQ_SoundStream::takeCaptured()
{
    std::lock_guard<std::mutex> lock(m_capturedMutex);
    QByteArray taken;
    taken.swap(m_captured);
    return taken;
}
