// The records of a device's SD-card list reply (message 425), shared by the
// client and the camera emulator. The packed structures give the layout; the
// codec reads and writes them field by field at their offsets. Little-endian
// on the wire; texts are NUL-terminated byte strings in fixed arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct TQ_SDFileListHead {
    std::int32_t nReserved0; // not interpreted by the client
    std::int32_t nTotal;     // records of the day and type on the card
    std::int32_t nBegin;     // index of the first record in this reply
    std::int32_t nEnd;       // index of the last record in this reply, inclusive
    std::uint8_t reserved[8];
};

struct REC_FILE_INFO {
    char szBeginTime[32];
    char szEndTime[32];
    std::uint8_t reserved[8];
    std::int32_t nTimeLength; // seconds
    std::int32_t nFileSize;   // kilobytes
    char szFileName[120];     // the name the replay requests carry
};
#pragma pack(pop)

static_assert(sizeof(TQ_SDFileListHead) == 24, "list head is 24 bytes");
static_assert(sizeof(REC_FILE_INFO) == 200, "record entry is 200 bytes");
static_assert(offsetof(TQ_SDFileListHead, nTotal) == 4 && offsetof(REC_FILE_INFO, nTimeLength) == 72 &&
                  offsetof(REC_FILE_INFO, szFileName) == 80,
              "the list records lie on the wire as these structures");

namespace sdrec {

constexpr int kPageSize = 20;
constexpr std::size_t kHeadSize = sizeof(TQ_SDFileListHead);
constexpr std::size_t kEntrySize = sizeof(REC_FILE_INFO);
// Replay requests carry the name in 128 bytes; the list holds at most 119.
constexpr std::size_t kMaxFileName = sizeof(REC_FILE_INFO::szFileName) - 1;

inline std::int32_t readI32(const std::uint8_t *p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

inline void writeI32(std::uint8_t *p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

// A fixed text field as a string: up to its first NUL, never past its size.
inline std::string fieldText(const char *field, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// Copies text into a fixed field, cut so a NUL always ends it.
inline void setFieldText(char *field, std::size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

inline std::vector<std::uint8_t> encodeList(const TQ_SDFileListHead &head, const std::vector<REC_FILE_INFO> &entries)
{
    std::vector<std::uint8_t> out(kHeadSize + kEntrySize * entries.size(), 0);
    using H = TQ_SDFileListHead;
    writeI32(out.data() + offsetof(H, nReserved0), head.nReserved0);
    writeI32(out.data() + offsetof(H, nTotal), head.nTotal);
    writeI32(out.data() + offsetof(H, nBegin), head.nBegin);
    writeI32(out.data() + offsetof(H, nEnd), head.nEnd);
    std::memcpy(out.data() + offsetof(H, reserved), head.reserved, sizeof(head.reserved));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t *e = out.data() + kHeadSize + kEntrySize * i;
        const REC_FILE_INFO &r = entries[i];
        std::memcpy(e + offsetof(REC_FILE_INFO, szBeginTime), r.szBeginTime, sizeof(r.szBeginTime));
        std::memcpy(e + offsetof(REC_FILE_INFO, szEndTime), r.szEndTime, sizeof(r.szEndTime));
        std::memcpy(e + offsetof(REC_FILE_INFO, reserved), r.reserved, sizeof(r.reserved));
        writeI32(e + offsetof(REC_FILE_INFO, nTimeLength), r.nTimeLength);
        writeI32(e + offsetof(REC_FILE_INFO, nFileSize), r.nFileSize);
        std::memcpy(e + offsetof(REC_FILE_INFO, szFileName), r.szFileName, sizeof(r.szFileName));
    }
    return out;
}

// A reply's range a list can take: begin <= end <= total and at most one
// page, or end < begin for no records. A device that counts from 1 names its
// last record by the total, so end may equal it.
inline bool rangeIsSound(const TQ_SDFileListHead &head)
{
    if (head.nTotal < 0 || head.nBegin < 0)
        return false;
    if (head.nEnd < head.nBegin)
        return true;
    return head.nEnd <= head.nTotal && static_cast<long long>(head.nEnd) - head.nBegin < kPageSize;
}

// Reads a list reply. The entries are those the head announces (end - begin
// + 1, none when end < begin), cut to what the message really holds, so a
// short or lying reply is never read past its end. False when even the head
// is missing.
inline bool decodeList(const std::uint8_t *data, std::size_t size, TQ_SDFileListHead *head,
                       std::vector<REC_FILE_INFO> *entries)
{
    entries->clear();
    if (!data || size < kHeadSize)
        return false;
    using H = TQ_SDFileListHead;
    head->nReserved0 = readI32(data + offsetof(H, nReserved0));
    head->nTotal = readI32(data + offsetof(H, nTotal));
    head->nBegin = readI32(data + offsetof(H, nBegin));
    head->nEnd = readI32(data + offsetof(H, nEnd));
    std::memcpy(head->reserved, data + offsetof(H, reserved), sizeof(head->reserved));
    const long long announced = head->nEnd >= head->nBegin ? static_cast<long long>(head->nEnd) - head->nBegin + 1 : 0;
    const long long present = static_cast<long long>((size - kHeadSize) / kEntrySize);
    const long long count = announced < present ? announced : present;
    entries->reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        const std::uint8_t *e = data + kHeadSize + kEntrySize * static_cast<std::size_t>(i);
        REC_FILE_INFO r;
        std::memcpy(r.szBeginTime, e + offsetof(REC_FILE_INFO, szBeginTime), sizeof(r.szBeginTime));
        std::memcpy(r.szEndTime, e + offsetof(REC_FILE_INFO, szEndTime), sizeof(r.szEndTime));
        std::memcpy(r.reserved, e + offsetof(REC_FILE_INFO, reserved), sizeof(r.reserved));
        r.nTimeLength = readI32(e + offsetof(REC_FILE_INFO, nTimeLength));
        r.nFileSize = readI32(e + offsetof(REC_FILE_INFO, nFileSize));
        std::memcpy(r.szFileName, e + offsetof(REC_FILE_INFO, szFileName), sizeof(r.szFileName));
        // A name the device left unterminated is cut, not read on.
        r.szFileName[sizeof(r.szFileName) - 1] = '\0';
        r.szBeginTime[sizeof(r.szBeginTime) - 1] = '\0';
        r.szEndTime[sizeof(r.szEndTime) - 1] = '\0';
        entries->push_back(r);
    }
    return true;
}

} // namespace sdrec
