// The frame queues between the session libraries' threads and a camera's
// stream threads: a byte ring and, over it, a queue of whole frames (a 24-byte
// frame header followed by its payload).
#pragma once

#include "media/stream_frame_head.h"

#include <QMutex>
#include <QObject>

// A byte ring. Writes and reads are all or nothing.
class TQ_CCircleBuf : public QObject {
    Q_OBJECT
public:
    explicit TQ_CCircleBuf(QObject *parent = nullptr) : QObject(parent) {}
    ~TQ_CCircleBuf() override;

    // 1 made (any earlier storage freed), 0 for size <= 0.
    int create(int size);
    // n when all n bytes went in, 0 when they do not fit (nothing written).
    int write(const char *data, int n);
    // n when n bytes came out, 0 when fewer are stored (nothing taken).
    int read(char *dest, int n);
    // As read, leaving the ring unchanged.
    int peek(char *dest, int n);
    int dataLength() const { return m_dataLength; }
    int capacity() const { return m_capacity; }
    bool isCreated() const { return m_created; }
    void reset();
    void release();

private:
    void copyOut(char *dest, int n) const;

    char *m_storage = nullptr;
    int m_capacity = 0;
    int m_dataLength = 0;
    int m_readPos = 0;
    int m_writePos = 0;
    bool m_created = false;
    QMutex m_mutex;
};

// A queue of whole frames over one ring.
class TQ_StreamBufTool : public QObject {
    Q_OBJECT
public:
    TQ_StreamBufTool(int size, QObject *parent = nullptr);
    ~TQ_StreamBufTool() override;

    // n when the block went in, 0 when it did not fit (nothing written).
    int writeData(const char *block, int n);
    // Exactly n raw bytes, or 0 when fewer are stored.
    int readRaw(char *dest, int n);
    int dataLength() const;
    int capacity() const;
    void clear();
    // The next whole frame: its payload in a new[] buffer the caller frees
    // with delete[], the payload length in *length and the header in *head.
    // Null, consuming nothing, when no whole frame is stored.
    char *readOneFrame(int *length, TQ_StreamFrameHead *head);
    void release();

private:
    TQ_CCircleBuf *m_ring = nullptr;
    bool m_created = false;
    mutable QMutex m_mutex;
};
