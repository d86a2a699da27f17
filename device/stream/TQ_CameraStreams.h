// What a camera keeps for its live stream threads: the sorted stream
// buffers, the threads, the audio decoders and the mailbox of pictures on
// their way to the camera's thread.
#pragma once

#include "TQ_AudioFrameLoop.h"
#include "TQ_StreamPacing.h"
#include "TQ_StreamSorter.h"
#include "TQ_VideoFrameLoop.h"

#include <QImage>
#include <QMutex>

#include <atomic>
#include <functional>

struct TQ_CameraStreams {
    explicit TQ_CameraStreams(std::function<bool()> isOnline) : sorter(std::move(isOnline)) {}

    // Live video buffer size by device series.
    static int videoBufferSize(int series);

    TQ_StreamSorter sorter;
    // Set by the stop operations: a thread that reports ready after a stop
    // still ends.
    std::atomic<bool> videoStop{false};
    std::atomic<bool> audioStop{false};
    // Counts the stops, so a thread's late report of an old run is dropped.
    std::atomic<int> videoGeneration{0};
    std::atomic<int> audioGeneration{0};

    TQ_AudioDecoders audioDecoders;

    // Frames that come late in a burst are decoded back to back: a few wait
    // for the camera's thread rather than replace each other. Past that the
    // oldest gives way, so a stalled thread holds no more.
    static constexpr int kPicturesWaiting = 3;
    TQ_Mailbox<TQ_PictureGroup> mailbox{kPicturesWaiting};

    QMutex jpegMutex;
    QImage lastJpeg;

    TQ_VideoFrameLoop::Counters videoCounters;
    std::atomic<long long> audioFramesPlayed{0};

    // Last, so they are joined before what their bodies use goes away.
    TQ_StreamThread videoThread;
    TQ_StreamThread audioThread;
};
