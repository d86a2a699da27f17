// What a camera keeps for its live stream threads: the sorted stream
// buffers, the thread handles, the audio codec instances and the mailbox of
// pictures on their way to the camera's thread.
#pragma once

#include "TQ_LiveStreamTools.h"
#include "TQ_StreamSorter.h"

#include "app/core/zel_pub.h"

#include <QByteArray>
#include <QImage>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>

// One signal's worth of a frame (see TQ_Camera::sig_receiveOneVideoFrame).
struct TQ_VideoFrameOut {
    int dataType = 0;
    QByteArray data;
    int width = 0;
    int height = 0;
    int timeStamp = 0;
    int numConnect = 0;
    int numLive = 0;
    int fps = 0;
};

// The signals one frame gives: kinds 1, 2 and 3 of an H.264 frame, or kind 4
// with its picture for a JPEG frame.
struct TQ_PictureGroup {
    QVector<TQ_VideoFrameOut> frames;
    bool hasImage = false;
    QImage image;
};

struct TQ_CameraStreams {
    explicit TQ_CameraStreams(std::function<bool()> isOnline);
    ~TQ_CameraStreams();

    // Live video buffer size by device series.
    static int videoBufferSize(int series);

    TQ_StreamSorter sorter;
    ZEL_HANDLE videoThread = nullptr;
    std::uint64_t videoThreadId = 0;
    ZEL_HANDLE audioThread = nullptr;
    std::uint64_t audioThreadId = 0;
    // Set by the stop operations: a thread that reports ready after a stop
    // still ends.
    std::atomic<bool> videoStop{false};
    std::atomic<bool> audioStop{false};
    // Counts the stops, so a thread's late report of an old run is dropped.
    std::atomic<int> videoGeneration{0};
    std::atomic<int> audioGeneration{0};

    // Audio codec instances of types 1 to 4 (device codecs 256 to 259).
    std::array<int, 4> audioCodecs{};

    TQ_Mailbox<TQ_PictureGroup> mailbox;

    QMutex jpegMutex;
    QImage lastJpeg;

    std::atomic<long long> framesTaken{0};
    std::atomic<long long> picturesDecoded{0};
    std::atomic<long long> decodeFailures{0};
    std::atomic<long long> audioFramesPlayed{0};
    std::atomic<int> reanchors{0};
};
