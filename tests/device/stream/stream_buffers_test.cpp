// The byte ring, the frame queue over it and the sorting of incoming blocks.
#include "stream/TQ_StreamBufTool.h"
#include "stream/TQ_StreamSorter.h"
#include "stream_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the path of a stream block from the raw ring, through the tool that cuts whole frames out
// of it, to the sorter that picks a lane by source and codec. The sorter tests share a fixture
// whose sorter needs a created buffer, a running lane and the online flag before it queues a
// block. Its key frame gates and counters last for a whole test, so loops reset the gates or carry
// the expected counts along. setLength overwrites the length at byte 8 of a built block, so that a
// head can claim another payload size than it has.
void setLength(std::vector<char> &b, std::int32_t length)
{
    std::memcpy(b.data() + 8, &length, 4);
}

// Reads follow the same rule as writes: asking for 11 bytes when 10 are held gives 0 and takes
// nothing, which the peek right after shows by still finding all 10.
TEST(CircleBuf, WriteIsAllOrNothingAndExactFitIsAccepted)
{
    TQ_CCircleBuf ring;
    EXPECT_EQ(ring.create(0), 0);
    ASSERT_EQ(ring.create(10), 1);
    EXPECT_EQ(ring.write("abcdef", 6), 6);
    EXPECT_EQ(ring.write("12345", 5), 0) << "one byte more than the free space";
    EXPECT_EQ(ring.dataLength(), 6);
    EXPECT_EQ(ring.write("1234", 4), 4) << "exactly the free space";
    EXPECT_EQ(ring.dataLength(), 10);
    char out[11] = {};
    EXPECT_EQ(ring.read(out, 11), 0);
    EXPECT_EQ(ring.peek(out, 10), 10);
    EXPECT_EQ(ring.dataLength(), 10);
    EXPECT_EQ(ring.read(out, 10), 10);
    EXPECT_EQ(std::string(out, 10), "abcdef1234");
    EXPECT_EQ(ring.dataLength(), 0);
}

// After the first read only 'f' is left, at index 5 of 8. The next seven bytes then fill indexes 6
// and 7 with "gh" and go on at 0 to 4 with "ijklm", so the ring is full and the read of 8 has to
// join both parts.
TEST(CircleBuf, DataWrapsAroundTheEndInOrder)
{
    TQ_CCircleBuf ring;
    ring.create(8);
    char out[8];
    ASSERT_EQ(ring.write("abcdef", 6), 6);
    ASSERT_EQ(ring.read(out, 5), 5);
    ASSERT_EQ(ring.write("ghijklm", 7), 7); // wraps
    ASSERT_EQ(ring.read(out, 8), 8);
    EXPECT_EQ(std::string(out, 8), "fghijklm");
    ring.release();
    EXPECT_FALSE(ring.isCreated());
    EXPECT_EQ(ring.write("a", 1), 0);
}

// A frame is 34 bytes and the storage 97. Round 0 passes two frames through, up to byte 68, so the
// frame of round 1 has its head and 5 payload bytes at the end and the other 5 at the start. The
// stamp and fill letter differ by round, so bytes left from an older frame would show.
TEST(StreamBufTool, FramesComeBackWholeAcrossTheEnd)
{
    // Capacity chosen so the third frame straddles the end of the storage.
    TQ_StreamBufTool tool(3 * (TQ_STREAM_FRAME_HEAD_SIZE + 10) - 5);
    int length = -1;
    TQ_StreamFrameHead head;
    for (int round = 0; round < 6; ++round) {
        const auto b = block(TQ_CODEC_H264, round == 0 ? 0 : 1, 0, 10, 100 + round, static_cast<char>('a' + round));
        ASSERT_EQ(tool.writeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
        // The payload comes back as an array the caller owns and has to free with delete[], hence
        // the unique_ptr of char[].
        std::unique_ptr<char[]> p(tool.readOneFrame(&length, &head));
        ASSERT_TRUE(p);
        EXPECT_EQ(length, 10);
        EXPECT_EQ(head.timeStamp, 100u + round);
        EXPECT_EQ(std::string(p.get(), 10), std::string(10, static_cast<char>('a' + round)));
        // The second copy in even rounds moves the start of the following frame on, so over the
        // nine frames the end of the storage falls at different places within a frame.
        if (round % 2 == 0) { // keep one frame queued now and then
            ASSERT_EQ(tool.writeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
            std::unique_ptr<char[]> q(tool.readOneFrame(&length, &head));
            ASSERT_TRUE(q);
        }
    }
}

// Feeds a frame of 124 bytes in pieces. A read that finds too little returns null and leaves the
// bytes where they are, so that later writes can complete the frame.
TEST(StreamBufTool, NoFrameUntilItIsWholeAndNothingConsumed)
{
    TQ_StreamBufTool tool(1024);
    int length = 7;
    TQ_StreamFrameHead head;
    EXPECT_EQ(tool.readOneFrame(&length, &head), nullptr);
    const auto b = block(TQ_CODEC_H264, 0, 0, 100);
    ASSERT_EQ(tool.writeData(b.data(), 20), 20); // less than a header
    EXPECT_EQ(tool.readOneFrame(&length, &head), nullptr);
    EXPECT_EQ(tool.dataLength(), 20);
    // The 20 bytes have to go first: the next write starts again at the head, and behind a broken
    // head it would be read at the wrong offset.
    tool.clear();
    // 60 bytes are the 24 of the head and 36 of the 100 payload bytes, so the head can be read but
    // the frame is not whole yet.
    ASSERT_EQ(tool.writeData(b.data(), 60), 60); // header, part of the payload
    EXPECT_EQ(tool.readOneFrame(&length, &head), nullptr);
    // The length started at 7, so the 0 shows that a failed read resets it and leaves no old value
    // for the caller.
    EXPECT_EQ(length, 0);
    EXPECT_EQ(tool.dataLength(), 60);
    ASSERT_EQ(tool.writeData(b.data() + 60, static_cast<int>(b.size()) - 60), static_cast<int>(b.size()) - 60);
    std::unique_ptr<char[]> p(tool.readOneFrame(&length, &head));
    EXPECT_TRUE(p);
    EXPECT_EQ(length, 100);
    EXPECT_EQ(tool.dataLength(), 0);
}

// Raw reads ignore frames but are all or nothing too: 11 of 10 bytes gives 0. Two bytes are still
// held when release is called; they are dropped, and later writes are refused with 0.
TEST(StreamBufTool, RawReadsAndRelease)
{
    TQ_StreamBufTool tool(16);
    EXPECT_EQ(tool.writeData("0123456789", 10), 10);
    char out[8];
    EXPECT_EQ(tool.readRaw(out, 11), 0);
    EXPECT_EQ(tool.readRaw(out, 8), 8);
    EXPECT_EQ(std::string(out, 8), "01234567");
    tool.release();
    EXPECT_EQ(tool.dataLength(), 0);
    EXPECT_EQ(tool.writeData("x", 1), 0);
}

// ---- sorting

class Sorter : public ::testing::Test {
protected:
    // Declared before the sorter, whose callback reads it. The callback loads the flag when it is
    // called, so a test can go offline halfway through.
    std::atomic<bool> online{true};
    TQ_StreamSorter sorter{[this] { return online.load(); }};

    // Gives all lanes a buffer of the same capacity and sets them running; a lane with just one of
    // the two takes no blocks. A failed ASSERT here leaves this helper, not the test that called
    // it.
    void runAll(int capacity = 4096)
    {
        for (int lane = 0; lane < TQ_StreamSorter::LaneCount; ++lane) {
            ASSERT_EQ(sorter.createBuffer(static_cast<TQ_StreamSorter::Lane>(lane), capacity), 1);
            sorter.setRunning(static_cast<TQ_StreamSorter::Lane>(lane), true);
        }
    }
    int queued(TQ_StreamSorter::Lane lane) const { return sorter.bufferedBytes(lane); }
    // Takes frames until the lane gives null and returns their time stamps in queue order. It also
    // empties the lane, and some tests call it just for that.
    std::vector<std::uint32_t> drain(TQ_StreamSorter::Lane lane)
    {
        std::vector<std::uint32_t> stamps;
        int length;
        TQ_StreamFrameHead head;
        while (char *p = sorter.takeFrame(lane, &length, &head)) {
            stamps.push_back(head.timeStamp);
            delete[] p;
        }
        return stamps;
    }
};

TEST_F(Sorter, RoutesBySourceAndCodec)
{
    runAll();
    struct Case {
        std::uint32_t codec;
        int source;
        TQ_StreamSorter::Lane lane; // LaneCount: dropped
    };
    // Codecs 256 to 259 are sorted as sound, and 255 and 260 check both edges of that range.
    // Source 2 is dropped even with a codec that is routed for sources 0 and 1.
    const Case cases[] = {
        {TQ_CODEC_H264, 0, TQ_StreamSorter::LiveVideo},
        {TQ_CODEC_JPEG, 0, TQ_StreamSorter::LiveVideo},
        {256, 0, TQ_StreamSorter::LiveAudio},
        {259, 0, TQ_StreamSorter::LiveAudio},
        {TQ_CODEC_H264, 1, TQ_StreamSorter::SDVideo},
        {TQ_CODEC_JPEG, 1, TQ_StreamSorter::SDVideo},
        {257, 1, TQ_StreamSorter::SDAudio},
        {258, 1, TQ_StreamSorter::SDAudio},
        {3, 0, TQ_StreamSorter::LaneCount},
        {255, 0, TQ_StreamSorter::LaneCount},
        {260, 0, TQ_StreamSorter::LaneCount},
        {TQ_CODEC_H264, 2, TQ_StreamSorter::LaneCount},
        {256, 2, TQ_StreamSorter::LaneCount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " source " << c.source);
        // Frame type 0 is a key frame, so the H264 cases are not held back at the gate and the
        // verdict depends on the route alone.
        const auto b = block(c.codec, 0, c.source, 8);
        const auto verdict = sorter.sort(b.data(), static_cast<int>(b.size()));
        // All lanes are looked at, so a block that also landed in a second lane would be noticed.
        // A queued block counts 32 bytes, 24 of head and 8 of payload; for a dropped one no lane
        // matches and all must hold 0.
        for (int lane = 0; lane < TQ_StreamSorter::LaneCount; ++lane)
            EXPECT_EQ(queued(static_cast<TQ_StreamSorter::Lane>(lane)), lane == c.lane ? 32 : 0);
        EXPECT_EQ(verdict, c.lane == TQ_StreamSorter::LaneCount ? TQ_StreamSorter::Verdict::Unrouted
                                                                : TQ_StreamSorter::Verdict::Queued);
        for (int lane = 0; lane < TQ_StreamSorter::LaneCount; ++lane)
            drain(static_cast<TQ_StreamSorter::Lane>(lane));
    }
}

TEST_F(Sorter, MalformedLengthsAreDroppedAndCounted)
{
    runAll(256);
    struct Case {
        const char *what;
        int payload;      // bytes actually after the header
        std::int32_t len; // what the header claims
        int cut;          // bytes handed over, -1 all
    };
    // The claimed length must equal the bytes after the head exactly, so with 16 there both 15 and
    // 17 are refused. 23 bytes is one short of a head, and 0x7fffffff is a length to which a
    // 32-bit int cannot add the 24 of the head without overflowing.
    const Case cases[] = {
        {"shorter than a header", 0, 0, 23},           {"empty", 0, 0, 0},
        {"negative payload length", 16, -16, -1},      {"length larger than the block", 16, 17, -1},
        {"length smaller than the block", 16, 15, -1}, {"huge length", 16, 0x7fffffff, -1},
    };
    // Runs on over the cases because they share one sorter. It rises by one per case although
    // isWellFormed is called as well, so the check by itself counts nothing.
    long long expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto b = block(TQ_CODEC_H264, 0, 0, c.payload);
        setLength(b, c.len);
        const int n = c.cut < 0 ? static_cast<int>(b.size()) : c.cut;
        EXPECT_FALSE(TQ_StreamSorter::isWellFormed(b.data(), n));
        EXPECT_EQ(sorter.sort(b.data(), n), TQ_StreamSorter::Verdict::Malformed);
        EXPECT_EQ(sorter.counters().malformed.load(), ++expected);
        EXPECT_EQ(queued(TQ_StreamSorter::LiveVideo), 0);
    }
    EXPECT_FALSE(sorter.admit(nullptr, 24));
    // A well-formed block larger than the buffer can never fit: dropped,
    // counted, and the buffer keeps what it had.
    const auto small = block(TQ_CODEC_H264, 0, 0, 8, 1);
    // The small key frame goes first and opens the gate, so the gate cannot account for the
    // verdict on the big block. That one takes 324 bytes and the buffer has 256. Unlike an
    // overflow, it does not clear what is queued.
    ASSERT_EQ(sorter.sort(small.data(), static_cast<int>(small.size())), TQ_StreamSorter::Verdict::Queued);
    const auto big = block(TQ_CODEC_H264, 1, 0, 300);
    EXPECT_EQ(sorter.sort(big.data(), static_cast<int>(big.size())), TQ_StreamSorter::Verdict::TooLarge);
    EXPECT_EQ(sorter.counters().tooLarge.load(), 1);
    EXPECT_EQ(drain(TQ_StreamSorter::LiveVideo), std::vector<std::uint32_t>{1});
}

TEST_F(Sorter, H264WaitsForAKeyFrameJpegDoesNot)
{
    runAll();
    for (int source = 0; source <= 1; ++source) {
        SCOPED_TRACE(testing::Message() << "source " << source);
        const auto lane = source == 0 ? TQ_StreamSorter::LiveVideo : TQ_StreamSorter::SDVideo;
        const int other = 1 - source;
        // The payload is 8 bytes and not 0, because an empty block from source 1 is the replay end
        // block, which passes a shut gate.
        auto send = [&](std::uint32_t codec, int type, std::uint32_t ts, int from) {
            const auto b = block(codec, type, from, 8, ts);
            return sorter.sort(b.data(), static_cast<int>(b.size()));
        };
        // Both gates are shut again here, since the pass for the other source may have left one
        // open.
        sorter.clearKeyFlag(TQ_StreamSorter::LiveVideo);
        sorter.clearKeyFlag(TQ_StreamSorter::SDVideo);
        EXPECT_EQ(send(TQ_CODEC_H264, 1, 1, source), TQ_StreamSorter::Verdict::WaitKey);
        EXPECT_EQ(send(TQ_CODEC_H264, 2, 2, source), TQ_StreamSorter::Verdict::WaitKey);
        EXPECT_EQ(send(TQ_CODEC_H264, 0, 3, source), TQ_StreamSorter::Verdict::Queued);
        EXPECT_EQ(send(TQ_CODEC_H264, 1, 4, source), TQ_StreamSorter::Verdict::Queued);
        // Stamps 1 and 2 are missing: frames refused while waiting are lost and not held for
        // later. Types 1 and 2 both wait, and type 0 opens the gate.
        EXPECT_EQ(drain(lane), (std::vector<std::uint32_t>{3, 4}));
        // The other source's gate is its own.
        EXPECT_EQ(send(TQ_CODEC_H264, 1, 5, other), TQ_StreamSorter::Verdict::WaitKey);
        EXPECT_EQ(send(TQ_CODEC_JPEG, 1, 6, other), TQ_StreamSorter::Verdict::Queued);
        // A stream start closes the gate again.
        sorter.clearKeyFlag(lane);
        EXPECT_EQ(send(TQ_CODEC_H264, 1, 7, source), TQ_StreamSorter::Verdict::WaitKey);
        drain(TQ_StreamSorter::LiveVideo);
        drain(TQ_StreamSorter::SDVideo);
    }
}

// Live and SD-card replay lanes: each source's video and audio buffer.
struct SourceLanes {
    int source;
    TQ_StreamSorter::Lane video, audio;
};
const SourceLanes kSources[] = {
    {0, TQ_StreamSorter::LiveVideo, TQ_StreamSorter::LiveAudio},
    {1, TQ_StreamSorter::SDVideo, TQ_StreamSorter::SDAudio},
};

TEST_F(Sorter, AFullVideoBufferIsClearedUntilTheNextKeyFrame)
{
    // The three frames fill the 96 bytes exactly, so the fourth is the first to find no room.
    runAll(3 * 32); // three 8-byte frames
    long long overflows = 0;
    for (const SourceLanes &l : kSources) {
        SCOPED_TRACE(testing::Message() << "source " << l.source);
        auto send = [&](int type, std::uint32_t ts) {
            const auto b = block(TQ_CODEC_H264, type, l.source, 8, ts);
            return sorter.sort(b.data(), static_cast<int>(b.size()));
        };
        EXPECT_EQ(send(0, 1), TQ_StreamSorter::Verdict::Queued);
        EXPECT_EQ(send(1, 2), TQ_StreamSorter::Verdict::Queued);
        EXPECT_EQ(send(1, 3), TQ_StreamSorter::Verdict::Queued);
        // The frame that does not fit is lost along with the three queued ones, and the gate
        // shuts. H264 frames between key frames build on earlier ones, so those that follow could
        // not be decoded without the lost frames.
        EXPECT_EQ(send(1, 4), TQ_StreamSorter::Verdict::Overflow);
        EXPECT_EQ(queued(l.video), 0) << "everything queued is dropped";
        EXPECT_EQ(send(1, 5), TQ_StreamSorter::Verdict::WaitKey);
        EXPECT_EQ(send(0, 6), TQ_StreamSorter::Verdict::Queued);
        EXPECT_EQ(drain(l.video), std::vector<std::uint32_t>{6});
        // One counter serves both sources, so the expected value goes on from the first pass to
        // the second.
        EXPECT_EQ(sorter.counters().overflow.load(), ++overflows);
    }
}

TEST_F(Sorter, AFullAudioBufferIsClearedAndTheBlockLost)
{
    // Two blocks fit. The third finds the buffer full, and both it and the two queued are dropped,
    // which is why the lane holds 0 bytes after the loop.
    runAll(2 * 32);
    for (const SourceLanes &l : kSources) {
        SCOPED_TRACE(testing::Message() << "source " << l.source);
        for (std::uint32_t ts = 1; ts <= 3; ++ts) {
            const auto b = block(258, 1, l.source, 8, ts);
            sorter.sort(b.data(), static_cast<int>(b.size()));
        }
        EXPECT_EQ(queued(l.audio), 0);
        // No gate on sound: the next block goes in whatever its frame type.
        const auto b = block(258, 1, l.source, 8, 4);
        EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::Queued);
        EXPECT_EQ(drain(l.audio), std::vector<std::uint32_t>{4});
    }
}

TEST_F(Sorter, EachSourceFillsOnlyItsOwnLanes)
{
    // Only one source's streams run; the other source's blocks find nothing.
    for (const SourceLanes &running : kSources) {
        // Both sources lose their buffers before each pass, so nothing is left of the source that
        // ran before. On the first pass there is nothing to delete yet.
        for (const SourceLanes &l : kSources) {
            sorter.deleteBuffer(l.video);
            sorter.deleteBuffer(l.audio);
        }
        ASSERT_EQ(sorter.createBuffer(running.video, 4096), 1);
        ASSERT_EQ(sorter.createBuffer(running.audio, 4096), 1);
        for (const SourceLanes &l : kSources) {
            sorter.setRunning(l.video, l.source == running.source);
            sorter.setRunning(l.audio, l.source == running.source);
        }
        for (const SourceLanes &sent : kSources) {
            SCOPED_TRACE(testing::Message() << "running " << running.source << ", sent " << sent.source);
            const bool own = sent.source == running.source;
            const std::uint32_t codecs[] = {TQ_CODEC_H264, TQ_CODEC_JPEG, 256, 259};
            for (std::uint32_t codec : codecs) {
                // The codec doubles as the time stamp, so draining a lane shows which blocks
                // reached it and in what order. Type 0 keeps the H264 block from waiting at the
                // gate.
                const auto b = block(codec, 0, sent.source, 8, codec);
                EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())),
                          own ? TQ_StreamSorter::Verdict::Queued : TQ_StreamSorter::Verdict::NotRunning);
            }
        }
        EXPECT_EQ(drain(running.video), (std::vector<std::uint32_t>{TQ_CODEC_H264, TQ_CODEC_JPEG}));
        EXPECT_EQ(drain(running.audio), (std::vector<std::uint32_t>{256, 259}));
    }
}

// A block from source 1 without payload marks the end of a replay. It has to reach the reader
// whatever state the lane is in, so neither a shut gate nor a full buffer may hold it up.
TEST_F(Sorter, TheReplayEndBlockPassesTheGateAndAFullBuffer)
{
    runAll(3 * 32);
    auto send = [&](int source, int type, int payload, std::uint32_t ts) {
        const auto b = block(TQ_CODEC_H264, type, source, payload, ts);
        return sorter.sort(b.data(), static_cast<int>(b.size()));
    };
    // Before any key frame: the end block goes in and leaves the gate shut.
    EXPECT_EQ(send(1, 1, 0, 1), TQ_StreamSorter::Verdict::Queued);
    EXPECT_EQ(send(1, 1, 8, 2), TQ_StreamSorter::Verdict::WaitKey);
    EXPECT_EQ(drain(TQ_StreamSorter::SDVideo), std::vector<std::uint32_t>{1});
    int length = -1;
    // A full buffer is cleared, and the end block is still queued.
    EXPECT_EQ(send(1, 0, 8, 3), TQ_StreamSorter::Verdict::Queued);
    EXPECT_EQ(send(1, 1, 8, 4), TQ_StreamSorter::Verdict::Queued);
    EXPECT_EQ(send(1, 1, 8, 5), TQ_StreamSorter::Verdict::Queued) << "the buffer is full now";
    // The verdict is Queued and not Overflow, yet the overflow counter goes up, because the three
    // frames before it were thrown away to make room.
    EXPECT_EQ(send(1, 1, 0, 6), TQ_StreamSorter::Verdict::Queued);
    EXPECT_EQ(sorter.counters().overflow.load(), 1);
    TQ_StreamFrameHead head;
    std::unique_ptr<char[]> end(sorter.takeFrame(TQ_StreamSorter::SDVideo, &length, &head));
    // The pointer is not null although the length is 0. Null stands for no frame, so an end block
    // must still come back as one, and the caller frees it as usual. Stamp 6 coming first shows
    // that 3 to 5 are gone.
    ASSERT_TRUE(end);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(head.timeStamp, 6u);
    EXPECT_EQ(send(1, 1, 8, 7), TQ_StreamSorter::Verdict::WaitKey) << "refilled from the next key frame";
    // A live block without payload is gated like any other.
    EXPECT_EQ(send(0, 1, 0, 8), TQ_StreamSorter::Verdict::WaitKey);
}

// Adds the conditions one at a time: no buffer, then a buffer that is not running, then running
// but offline. The same key frame is sent throughout, so a changed verdict can only come from the
// changed state.
TEST_F(Sorter, DropsWhileOfflineOrNotRunning)
{
    const auto b = block(TQ_CODEC_H264, 0, 0, 8);
    EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::NotRunning);
    ASSERT_EQ(sorter.createBuffer(TQ_StreamSorter::LiveVideo, 1024), 1);
    EXPECT_EQ(sorter.createBuffer(TQ_StreamSorter::LiveVideo, 1024), 1) << "an existing buffer is kept";
    EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::NotRunning);
    sorter.setRunning(TQ_StreamSorter::LiveVideo, true);
    online = false;
    EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::Offline);
    EXPECT_EQ(queued(TQ_StreamSorter::LiveVideo), 0);
    online = true;
    EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::Queued);
    // The frame queued just before goes with the buffer. The gone flag lets a reader tell a
    // deleted buffer from one that is merely empty, as both give null. The head pointer may be
    // null here.
    sorter.deleteBuffer(TQ_StreamSorter::LiveVideo);
    bool gone = false;
    int length;
    EXPECT_EQ(sorter.takeFrame(TQ_StreamSorter::LiveVideo, &length, nullptr, &gone), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::NotRunning);
}

} // namespace
