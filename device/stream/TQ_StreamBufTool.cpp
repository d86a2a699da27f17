/*
 * Moves byte blocks through a fixed-size circular store and cuts them back into frames on the way
 * out. Blocks go in unparsed; only readOneFrame looks at the header, to learn how many bytes
 * belong to the frame. Two locks nest, the queue's outside and the ring's inside: the ring's
 * covers a single call, the queue's makes a peek followed by a read one step. After release,
 * writes and reads return 0 or null.
 */
#include "TQ_StreamBufTool.h"

#include <QMutexLocker>

#include <cstring>

TQ_CCircleBuf::~TQ_CCircleBuf()
{
    release();
}

int TQ_CCircleBuf::create(int size)
{
    // A refused size leaves any earlier storage and its contents as they were.
    if (size <= 0)
        return 0;
    QMutexLocker l(&m_mutex);
    delete[] m_storage;
    m_storage = new char[static_cast<std::size_t>(size)];
    m_capacity = size;
    m_dataLength = m_readPos = m_writePos = 0;
    m_created = true;
    return 1;
}

int TQ_CCircleBuf::write(const char *data, int n)
{
    QMutexLocker l(&m_mutex);
    // Comparing with the free space, rather than adding n to the stored length, cannot overflow. A
    // block that exactly fills the ring is accepted; m_dataLength then tells full from empty, as
    // the two positions are equal in both cases.
    if (!m_created || !data || n <= 0 || n > m_capacity - m_dataLength)
        return 0;
    // With capacity 10, m_writePos 8 and n 5, two bytes go to the end and three to the start,
    // leaving m_writePos at 3. Without a wrap the second copy has length 0.
    const int first = qMin(n, m_capacity - m_writePos);
    std::memcpy(m_storage + m_writePos, data, static_cast<std::size_t>(first));
    std::memcpy(m_storage, data + first, static_cast<std::size_t>(n - first));
    m_writePos = (m_writePos + n) % m_capacity;
    m_dataLength += n;
    return n;
}

void TQ_CCircleBuf::copyOut(char *dest, int n) const
{
    const int first = qMin(n, m_capacity - m_readPos);
    std::memcpy(dest, m_storage + m_readPos, static_cast<std::size_t>(first));
    std::memcpy(dest + first, m_storage, static_cast<std::size_t>(n - first));
}

int TQ_CCircleBuf::read(char *dest, int n)
{
    QMutexLocker l(&m_mutex);
    if (!m_created || !dest || n <= 0 || n > m_dataLength)
        return 0;
    copyOut(dest, n);
    m_readPos = (m_readPos + n) % m_capacity;
    m_dataLength -= n;
    return n;
}

int TQ_CCircleBuf::peek(char *dest, int n)
{
    QMutexLocker l(&m_mutex);
    if (!m_created || !dest || n <= 0 || n > m_dataLength)
        return 0;
    copyOut(dest, n);
    return n;
}

void TQ_CCircleBuf::reset()
{
    QMutexLocker l(&m_mutex);
    m_dataLength = m_readPos = m_writePos = 0;
}

void TQ_CCircleBuf::release()
{
    QMutexLocker l(&m_mutex);
    delete[] m_storage;
    m_storage = nullptr;
    m_capacity = m_dataLength = m_readPos = m_writePos = 0;
    m_created = false;
}

TQ_StreamBufTool::TQ_StreamBufTool(int size, QObject *parent) : QObject(parent), m_ring(new TQ_CCircleBuf)
{
    // A size of 0 or less leaves an empty ring in place, and m_created false turns writes and
    // reads away.
    m_created = m_ring->create(size) == 1;
}

TQ_StreamBufTool::~TQ_StreamBufTool()
{
    release();
}

int TQ_StreamBufTool::writeData(const char *block, int n)
{
    QMutexLocker l(&m_mutex);
    if (!m_ring || !m_created)
        return 0;
    return m_ring->write(block, n);
}

// Takes bytes without regard to frame bounds, so readOneFrame finds a header afterwards only if
// the bytes taken end where a frame does.
int TQ_StreamBufTool::readRaw(char *dest, int n)
{
    QMutexLocker l(&m_mutex);
    if (!m_ring || !m_created)
        return 0;
    return m_ring->read(dest, n);
}

int TQ_StreamBufTool::dataLength() const
{
    QMutexLocker l(&m_mutex);
    return m_ring ? m_ring->dataLength() : 0;
}

int TQ_StreamBufTool::capacity() const
{
    QMutexLocker l(&m_mutex);
    return m_ring ? m_ring->capacity() : 0;
}

void TQ_StreamBufTool::clear()
{
    QMutexLocker l(&m_mutex);
    if (m_ring)
        m_ring->reset();
}

char *TQ_StreamBufTool::readOneFrame(int *length, TQ_StreamFrameHead *head)
{
    QMutexLocker l(&m_mutex);
    if (length)
        *length = 0;
    if (!m_ring || !m_created)
        return nullptr;
    unsigned char raw[TQ_STREAM_FRAME_HEAD_SIZE];
    if (m_ring->peek(reinterpret_cast<char *>(raw), TQ_STREAM_FRAME_HEAD_SIZE) != TQ_STREAM_FRAME_HEAD_SIZE)
        return nullptr;
    TQ_StreamFrameHead h;
    TQ_StreamFrameHead_Read(raw, sizeof(raw), &h);
    // Only checked blocks are written, so a header that cannot describe a
    // stored frame means the ring is damaged: start over rather than read it.
    const long long whole = static_cast<long long>(h.length) + TQ_STREAM_FRAME_HEAD_SIZE;
    if (whole > m_ring->capacity()) {
        m_ring->reset();
        return nullptr;
    }
    // The header was only peeked, so an incomplete frame stays whole for a later call.
    if (whole > m_ring->dataLength())
        return nullptr;
    const int n = static_cast<int>(whole);
    char *buf = new char[static_cast<std::size_t>(n)];
    if (m_ring->read(buf, n) != n) {
        delete[] buf;
        return nullptr;
    }
    // The payload slides down over the header within one buffer; the ranges can overlap, which
    // memcpy does not allow.
    std::memmove(buf, buf + TQ_STREAM_FRAME_HEAD_SIZE, h.length);
    if (head)
        *head = h;
    if (length)
        *length = static_cast<int>(h.length);
    return buf;
}

void TQ_StreamBufTool::release()
{
    QMutexLocker l(&m_mutex);
    if (m_ring) {
        m_ring->release();
        delete m_ring;
        m_ring = nullptr;
    }
    m_created = false;
}
