/*
 * Tells whether a weekly schedule selects a given quarter hour. Both isNowSelected forms reduce
 * their moment to a time_t, isSelectedAt turns that into a local weekday and slot, and getBit
 * reads the flag.
 */
#include "TQ_PlanRecordInfo.h"

#include <QDateTime>

#include <cstring>

TQ_PlanRecordInfo::TQ_PlanRecordInfo() : file_len(0), stop_less_disk(0), rewrite_less_disk(0), ID(0)
{
    // The header gives the mask no initialiser, so without this a new schedule would start with
    // arbitrary flags.
    std::memset(weekMask, 0, sizeof(weekMask));
}

int TQ_PlanRecordInfo::getBit(int day, int slot) const
{
    if (day < 0 || day >= kDays || slot < 0 || slot >= kSlotsPerDay)
        return 0;
    // For 09:15 the slot is 37: bit 5 of word 1.
    return (weekMask[day][slot / 32] >> (slot % 32)) & 1u;
}

void TQ_PlanRecordInfo::setBit(int day, int slot, bool on)
{
    if (day < 0 || day >= kDays || slot < 0 || slot >= kSlotsPerDay)
        return;
    const std::uint32_t bit = 1u << (slot % 32);
    if (on)
        weekMask[day][slot / 32] |= bit;
    else
        weekMask[day][slot / 32] &= ~bit;
}

int TQ_PlanRecordInfo::isSelectedAt(std::time_t moment) const
{
    // The C library's numeric weekday: 0 is Sunday, whatever the locale.
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return 0;
    return getBit(local.tm_wday, slotOf(local.tm_hour, local.tm_min)) ? 1 : 0;
}

int TQ_PlanRecordInfo::isNowSelected() const
{
    return isSelectedAt(std::time(nullptr));
}

int TQ_PlanRecordInfo::isNowSelected(const QDateTime &moment) const
{
    return isSelectedAt(static_cast<std::time_t>(moment.toSecsSinceEpoch()));
}
