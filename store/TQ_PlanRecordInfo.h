// One weekly plan-recording schedule: 96 quarter-hour flags per day, Sunday first.
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>

class QDateTime;

class TQ_PlanRecordInfo {
public:
    static constexpr int kDays = 7;
    static constexpr int kSlotsPerDay = 96;
    static constexpr int kWordsPerDay = 3;

    TQ_PlanRecordInfo();

    // Slot s of day d is bit s % 32 of weekMask[d][s / 32]; a day outside 0..6 reads 0.
    int getBit(int day, int slot) const;
    // Ignored unless day is 0..6 and slot 0..95.
    void setBit(int day, int slot, bool on);

    bool operator==(const TQ_PlanRecordInfo &other) const { return name == other.name && ID == other.ID; }

    // 1 when the quarter hour of the present local time is selected, else 0.
    int isNowSelected() const;
    // The same for a given moment, read in local time.
    int isNowSelected(const QDateTime &moment) const;
    int isSelectedAt(std::time_t moment) const;

    // Slot of a clock time: the quarter hour that starts at or before it.
    static int slotOf(int hour, int minute) { return hour * 4 + minute / 15; }

    QString name;
    std::uint32_t weekMask[kDays][kWordsPerDay];
    QString record_time;
    QString create_time;
    int file_len;
    int stop_less_disk;
    int rewrite_less_disk;
    int ID;
};
