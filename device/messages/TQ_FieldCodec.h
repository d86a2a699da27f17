// Field-by-field reading and writing of the devices' fixed little-endian
// records. No record is ever copied as a C struct: each codec names its
// offsets, so a layout fault shows in one place and in its tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tq_record {

class Writer {
public:
    explicit Writer(int size) : m_bytes(size, '\0') {}
    // Starts from bytes received earlier, so untouched fields go back as received.
    Writer(int size, const QByteArray &base) : m_bytes(size, '\0')
    {
        std::memcpy(m_bytes.data(), base.constData(), static_cast<std::size_t>(qMin(size, base.size())));
    }

    void u8(int off, std::uint8_t v) { m_bytes[off] = static_cast<char>(v); }
    void i16(int off, std::int16_t v) { le(off, static_cast<std::uint16_t>(v), 2); }
    void i32(int off, std::int32_t v) { le(off, static_cast<std::uint32_t>(v), 4); }
    void u32(int off, std::uint32_t v) { le(off, v, 4); }
    // A NUL-terminated text in a fixed array of cap bytes; cut at cap - 1
    // bytes without splitting a UTF-8 sequence, the rest zeroed.
    void text(int off, int cap, const QByteArray &value);
    void utf8(int off, int cap, const QString &value) { text(off, cap, value.toUtf8()); }
    // Through replace rather than memcpy: GCC 12 in the ThreadSanitizer build
    // takes data() + off for a write past the array's header.
    template <std::size_t N> void bytes(int off, const std::array<std::uint8_t, N> &b)
    {
        m_bytes.replace(off, static_cast<int>(N), reinterpret_cast<const char *>(b.data()), static_cast<int>(N));
    }

    const QByteArray &result() const { return m_bytes; }

private:
    void le(int off, std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes[off + i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
    QByteArray m_bytes;
};

class Reader {
public:
    Reader(const char *data, int size) : m_data(reinterpret_cast<const std::uint8_t *>(data)), m_size(size) {}

    std::uint8_t u8(int off) const { return m_data[off]; }
    std::int16_t i16(int off) const { return static_cast<std::int16_t>(le(off, 2)); }
    std::int32_t i32(int off) const { return static_cast<std::int32_t>(le(off, 4)); }
    std::uint32_t u32(int off) const { return le(off, 4); }
    // The text up to the first NUL inside the array (the whole array when none).
    QByteArray text(int off, int cap) const;
    QString utf8(int off, int cap) const { return QString::fromUtf8(text(off, cap)); }
    template <std::size_t N> std::array<std::uint8_t, N> bytes(int off) const
    {
        std::array<std::uint8_t, N> b{};
        std::memcpy(b.data(), m_data + off, N);
        return b;
    }
    int size() const { return m_size; }

private:
    std::uint32_t le(int off, int n) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(m_data[off + i]) << (8 * i);
        return v;
    }
    const std::uint8_t *m_data;
    int m_size;
};

// Weekly schedule of 21 masks, day 0 Sunday, 96 quarter hours a day.
using WeekMasks = std::array<std::uint32_t, 21>;
bool weekSlot(const WeekMasks &masks, int day, int quarter);
void setWeekSlot(WeekMasks &masks, int day, int quarter, bool on);
void writeWeek(Writer &w, int off, const WeekMasks &masks);
WeekMasks readWeek(const Reader &r, int off);

} // namespace tq_record
