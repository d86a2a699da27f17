// The emulated device's memory card: a day holds a fixed set of recordings
// made from the test pattern; the list request answers a page of them and a
// replay streams one file from a given second, marked as SD-card frames, and
// ends with an empty frame.
#pragma once

#include "emulator/frame_source.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emulator {

struct SDCardLayout {
    int filesPerDay = 45;     // more than two pages of 20
    int fileSeconds = 600;    // every recording lasts ten minutes
    int alarmFilesPerDay = 7; // record type 2 holds fewer
};

struct ReplayMedia {
    int videoCodec = 2;
    int resolution = 1;
    int fps = 15;
    int keyInterval = 15;
    int audioCodec = 0; // 0: no sound
    int audioRate = 8000;
};

class SDCard {
public:
    // Sends one stream block (24-byte frame head, then the payload); false
    // when the client is gone.
    using Sender = std::function<bool(const std::uint8_t *head, const std::uint8_t *data, std::size_t n)>;

    SDCard(std::shared_ptr<FrameSource> source, SDCardLayout layout = SDCardLayout());
    ~SDCard();
    SDCard(const SDCard &) = delete;
    SDCard &operator=(const SDCard &) = delete;

    const SDCardLayout &layout() const { return layout_; }
    // Records of a day (yyyymmdd) and record type; 0 for a date that is none.
    int count(int date, int recordType) const;
    static std::string fileName(int date, int recordType, int index);
    // Reply 425 to a list request (424): the entries asked for that the day holds.
    std::vector<std::uint8_t> list(const std::uint8_t *query, std::size_t n) const;
    // Shifts the numbers of the records in list replies by `first` (1: a
    // device that counts from 1); 0 as the client counts.
    void setFirstIndex(int first) { firstIndex_ = first; }
    // True for a file this card lists.
    bool exists(const std::string &name) const;

    // Starts the replay of one file for one client; a replay that client
    // already runs ends first. False when the file is unknown or the second
    // lies outside it.
    bool startReplay(const void *client, const std::string &name, int startSecond, const ReplayMedia &media,
                     Sender send);
    // Stops that client's replay; true when one ran.
    bool stopReplay(const void *client);
    void stopAll();
    int activeReplays() const;
    std::uint64_t framesSent() const { return framesSent_; }

private:
    struct Replay;
    void run(Replay *r);

    std::shared_ptr<FrameSource> source_;
    SDCardLayout layout_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Replay>> replays_;
    std::atomic<std::uint64_t> framesSent_{0};
    std::atomic<int> firstIndex_{0};
};

} // namespace emulator
