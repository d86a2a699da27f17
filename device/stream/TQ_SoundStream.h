// A stream of 16-bit signed little-endian mono PCM to or from the sound
// server: the output the audio threads play on, the microphone talk captures.
#pragma once

#include "TQ_SoundBacklog.h"
#include "TQ_SoundPlacement.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct pa_stream;

// Each stream has its own server connection and event thread. Its end stops
// that thread before the stream and the connection are let go, so nothing of
// the server's runs while they go, at whatever time the stream ends (Qt's own
// audio backend lets its connection go beside its running event thread at
// static clean-up, which aborts a program at exit now and then).
// Made on one thread and destroyed on one (not its own event thread); writes
// and reads may come from another.
class TQ_SoundStream {
public:
    enum class Direction { Playback, Record };

    // How long opening waits for the server before it gives up.
    static constexpr int kOpenWaitMs = 5000;
    // Whether the server can take 16-bit PCM of this many channels at this rate.
    static bool formatSupported(int sampleRate, int channels);

    // Opens a stream on the default output or input. bufferMs: for playback
    // how much the server holds ahead of the output (the output's latency
    // follows it), for recording how much it gathers before handing it over.
    // notify runs on the stream's event thread whenever captured sound comes
    // and when an open stream fails; it must not end the stream. Opening
    // gives up after openWaitMs without an answer, or as soon as keepWaiting
    // no longer holds (asked every few milliseconds). keepsTime (playback):
    // the server plays on through silence when it runs dry rather than
    // waiting to fill up again, and sound goes out by writeInTime.
    TQ_SoundStream(Direction direction, int sampleRate, int bufferMs, std::function<void()> notify = {},
                   int openWaitMs = kOpenWaitMs, std::function<bool()> keepWaiting = {}, bool keepsTime = false);
    ~TQ_SoundStream();
    TQ_SoundStream(const TQ_SoundStream &) = delete;
    TQ_SoundStream &operator=(const TQ_SoundStream &) = delete;

    // Opened, and neither the stream nor its connection has failed since
    // (the server went away, the stream was ended from outside).
    bool isOpen() const { return m_open && !m_failed.load(); }
    // Why the stream did not open; empty when it did.
    const QString &error() const { return m_error; }

    // Playback: writes whole samples of what the server takes now; returns
    // the bytes written (0 when it is full); -1 for a capture, or once the
    // stream has failed. While the server asks for anything, it is given up
    // to overBytes more than it asked for: its asking lags its playing by a
    // round trip, and sound held back for that would be lost to a pushing
    // writer. What it holds stays within its buffer and overBytes.
    int writeSome(const char *pcm, int length, int overBytes = 0);
    // Playback: puts the sound behind what waits for the server (see
    // TQ_SoundBacklog) and writes what it takes now, with overBytes as for
    // writeSome; what waits is written as the server asks for more, on the
    // stream's event thread too. Returns the bytes kept (played or waiting),
    // less what the backlog dropped meanwhile; -1 for a capture, or once the
    // stream has failed.
    int push(const char *pcm, int length, int overBytes = 0);
    // keepsTime playback: writes sound handed over lateMs after its time so
    // that it is heard aheadMs after that time, by what the server says it
    // holds: silence goes in front of it when it would come early (the
    // server ran dry, a pause), its front is dropped when it would come
    // late (written late). So a late write or a dry spell never moves the
    // sound that follows. Returns the bytes kept; -1 once the stream failed.
    int writeInTime(const char *pcm, int length, int lateMs, int aheadMs);
    // How much pushed sound was dropped so far, and why.
    TQ_SoundBacklog::Dropped dropped() const;
    // How many times the server has told the stream something so far (room
    // for more, a change of state); with waitForEvent, a writer cannot miss
    // one between its write and its wait.
    unsigned long events() const { return m_events.load(); }
    // Waits up to ms until the server told the stream something since seen.
    void waitForEvent(unsigned long seen, int ms);

    // Record: moves out what was captured since the last call. At most the
    // last two seconds are kept for a reader that falls behind.
    QByteArray takeCaptured();

    struct Link;

private:
    void open(Direction direction, int sampleRate, int bufferMs, int openWaitMs);
    // Waits up to ms until settled holds, read with the event loop locked;
    // false also once keepWaiting no longer holds.
    bool waitUntil(int ms, const std::function<bool()> &settled);
    void onEvent();
    // A state change of the connection or the stream: good tells whether it
    // can still carry sound.
    void onStateChange(bool good);
    void onReadable(pa_stream *stream);
    // The playback started, or ran dry.
    void onPlaying(bool on);
    // Writes what waits as far as the server takes it (and overBytes more
    // as for writeSome); with the event loop locked (feedLocked: and the
    // backlog's lock too).
    void feed();
    void feedLocked(int overBytes);

    std::unique_ptr<Link> m_link;
    std::function<void()> m_notify;
    std::function<bool()> m_keepWaiting;
    bool m_open = false;
    bool m_keepsTime = false;
    std::atomic<bool> m_failed{false};
    QString m_error;
    int m_captureLimit = 0;

    // What the event thread tells the others goes through these, which the
    // thread checker sees, rather than through the library's own lock.
    std::atomic<unsigned long> m_events{0};
    std::mutex m_eventMutex;
    std::condition_variable m_event;

    std::mutex m_capturedMutex;
    QByteArray m_captured;

    // Where writeInTime's sound goes, while the stream holds sound; under
    // the event loop's lock.
    TQ_SoundPlacement m_placement;

    // Pushed sound. Its lock is taken inside the event loop's, and is one
    // the thread checker sees.
    mutable std::mutex m_backlogMutex;
    std::unique_ptr<TQ_SoundBacklog> m_backlog;
};
