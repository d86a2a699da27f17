// The one video frame loop behind live view and SD-card replay: takes a
// frame, paces it by its time stamp, decodes it straight into the picture
// its signal carries, converts it to RGB when asked, and hands the frame's
// signals to its use. A use brings its own kinds, source, stop flag and sink.
#pragma once

#include "TQ_FramePath.h"

#include <QByteArray>
#include <QImage>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

class TQ_FramePacer;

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

// The signals one frame gives, in order: encoded, I420 and RGB of an H.264
// frame, or the JPEG frame with its picture when the use asks for it.
struct TQ_PictureGroup {
    QVector<TQ_VideoFrameOut> frames;
    bool hasImage = false;
    QImage image;
};

// The signal kinds a use gives its frames.
struct TQ_FrameKinds {
    int encoded;
    int i420;
    int rgb;
    int jpeg;
};

class TQ_VideoFrameLoop {
public:
    struct Use {
        TQ_FrameKinds kinds{};
        TQ_FrameSource source;
        // The stop flag: asked before each frame and during a pacing wait.
        std::function<bool()> running;
        // Waits until the frame is due; false when the use stopped meanwhile.
        // Empty: the loop paces with its own TQ_FramePacer.
        std::function<bool(const TQ_TakenFrame &frame)> pace;
        std::function<bool()> allowRGB;
        // JPEG frames also carry their decoded picture.
        bool jpegPictures = false;
        // The video codec the device announced; frames of another are
        // refused. Unset, or no known codec: any.
        std::function<int()> announcedCodec;
        // The frame's time has come; returns the frame rate its signals carry.
        std::function<int(const TQ_TakenFrame &frame)> due;
        // The frame's signals; not called for a frame that gives none.
        std::function<void(TQ_PictureGroup &&group)> deliver;
        // The source hands its frames in decode order, pictures reordered
        // (B-frames), with other frames (sound) in time order among them. An
        // H.264 frame is decoded when taken, and the picture the decoder gives
        // is paced, due and delivered by its own stamp; the other frames by
        // theirs, earliest first. No encoded frame goes out. When the source
        // is gone the pictures the decoder still holds go out too.
        bool reordered = false;
        // Reordered only: the frame just taken starts the stream anew (a
        // seek); what was taken before and has not gone out is dropped.
        std::function<bool(const TQ_TakenFrame &frame)> startsAnew;
    };

    struct Counters {
        std::atomic<long long> framesTaken{0};
        std::atomic<long long> picturesDecoded{0};
        std::atomic<long long> decodeFailures{0};
        // Not the announced codec, or a picture over the size limit.
        std::atomic<long long> framesRefused{0};
        std::atomic<int> reanchors{0};
        // Picture buffers made (decoded and RGB): a few per run, not one per frame.
        std::atomic<long long> buffersMade{0};
    };

    // The counters, when given, outlive the loop.
    explicit TQ_VideoFrameLoop(Use use, Counters *counters = nullptr);
    ~TQ_VideoFrameLoop();
    TQ_VideoFrameLoop(const TQ_VideoFrameLoop &) = delete;
    TQ_VideoFrameLoop &operator=(const TQ_VideoFrameLoop &) = delete;

    // Runs until the source is gone or running() no longer holds.
    void run();

private:
    // A frame, or a decoded picture, waiting for its time; a picture's head
    // carries the stamp the decoder gave it.
    struct Waiting {
        TQ_TakenFrame frame;
        TQ_PictureGroup group;
    };
    // Waits until the frame is due; false when the use stopped meanwhile.
    bool pace(TQ_FramePacer &pacer, const TQ_TakenFrame &frame);
    void runReordered();
    void takeReordered(TQ_TakenFrame &frame, std::deque<Waiting> &pictures, std::deque<Waiting> &others);
    // Feeds the frame (none: the stream ended) and queues the picture the
    // decoder gives with its own stamp; the decoder's result.
    int decodeTimed(const char *payload, int length, const TQ_StreamFrameHead &head, std::deque<Waiting> &pictures);
    bool admitted(const TQ_TakenFrame &frame) const;
    TQ_PictureGroup picturesOf(const TQ_TakenFrame &frame, int fps);
    void decodeH264(const TQ_TakenFrame &frame, const TQ_VideoFrameOut &base, TQ_PictureGroup &group);
    // The decoded picture (I420, and RGB when asked) into the group.
    void addPicture(int length, int width, int height, const TQ_VideoFrameOut &base, TQ_PictureGroup &group);

    Use m_use;
    Counters m_ownCounters;
    Counters &m_counters;
    int m_decoder = 0;
    // Buffers reused from frame to frame; a picture a receiver still holds is
    // never written over. A surface keeps the last picture and a few may wait
    // for delivery: up to five, made only as they are needed, serve a stream
    // without a new one per frame.
    class Pictures {
    public:
        // size bytes to write the next picture into; current() then holds them.
        char *next(int size, std::atomic<long long> &made);
        QByteArray &current() { return m_buffers[m_current]; }

    private:
        static constexpr int kKept = 5;
        QByteArray m_buffers[kKept];
        int m_current = 0;
    };
    Pictures m_picture;
    Pictures m_rgb;
};
