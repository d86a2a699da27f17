/*
 * Packs texts and weekly schedules into fixed-offset records through Writer and Reader; a schedule
 * is 21 masks of 32 quarter hours, three to a day.
 */
#include "TQ_FieldCodec.h"

namespace tq_record {

void Writer::text(int off, int cap, const QByteArray &value)
{
    int n = qMin(value.size(), cap - 1);
    // Never leave half a UTF-8 sequence at the end.
    if (n < value.size()) {
        // With cap 4, the four bytes of "abé" give n = 3, which points at a continuation byte, so
        // n drops to 2 and only "ab" is stored.
        while (n > 0 && (static_cast<std::uint8_t>(value[n]) & 0xC0u) == 0x80u)
            --n;
    }
    std::memset(m_bytes.data() + off, 0, static_cast<std::size_t>(cap));
    std::memcpy(m_bytes.data() + off, value.constData(), static_cast<std::size_t>(n));
}

QByteArray Reader::text(int off, int cap) const
{
    const char *p = reinterpret_cast<const char *>(m_data + off);
    return QByteArray(p, static_cast<int>(strnlen(p, static_cast<std::size_t>(cap))));
}

bool weekSlot(const WeekMasks &masks, int day, int quarter)
{
    if (day < 0 || day > 6 || quarter < 0 || quarter > 95)
        return false;
    // Day 1, quarter 40 (10:00) is bit 8 of mask 3 * 1 + 40 / 32 = 4.
    return (masks[static_cast<std::size_t>(3 * day + quarter / 32)] >> (quarter % 32)) & 1u;
}

void setWeekSlot(WeekMasks &masks, int day, int quarter, bool on)
{
    if (day < 0 || day > 6 || quarter < 0 || quarter > 95)
        return;
    std::uint32_t &m = masks[static_cast<std::size_t>(3 * day + quarter / 32)];
    const std::uint32_t bit = 1u << (quarter % 32);
    m = on ? (m | bit) : (m & ~bit);
}

void writeWeek(Writer &w, int off, const WeekMasks &masks)
{
    // Fills 84 bytes from off, which the record must have room for.
    for (std::size_t i = 0; i < masks.size(); ++i)
        w.u32(off + 4 * static_cast<int>(i), masks[i]);
}

WeekMasks readWeek(const Reader &r, int off)
{
    WeekMasks m{};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = r.u32(off + 4 * static_cast<int>(i));
    return m;
}

} // namespace tq_record
