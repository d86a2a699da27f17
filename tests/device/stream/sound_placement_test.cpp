// Where sound that keeps its time goes, against a model of the stream: each
// write is 40 ms and due where the one before it ends; the sound can really
// lie off that (a drift, a seek behind older sound still held) and the
// server's guess of where it plays can be off the truth (it swings on a busy
// machine). What counts is what is heard: silence put in front of sound is a
// hole, sound cut from the front is lost, and either is only right where
// the sound really lies off its time.
#include "stream/TQ_SoundPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Case {
    const char *what;
    // Per write: how much later than due the sound really comes from it on
    // (added to what came before), and how far the server's guess of that
    // is off (positive: it takes the sound for earlier than it is).
    std::vector<int> stepMs, guessOffMs;
    // Silence put in and sound cut over all the writes.
    int gapMs, cutMs;
    // From this write on the sound keeps its time (within the tolerance).
    std::size_t inTimeFrom;
};

struct Heard {
    long long gapUsec = 0, cutUsec = 0;
    std::vector<long long> lateUsec; // after each write, how late the sound after it comes
};

Heard play(const Case &c)
{
    TQ_SoundPlacement placement;
    Heard h;
    long long late = 0;
    for (std::size_t i = 0; i < c.stepMs.size(); ++i) {
        late += c.stepMs[i] * 1000LL;
        const long long guessOff = i < c.guessOffMs.size() ? c.guessOffMs[i] * 1000LL : 0;
        const TQ_SoundPlacement::Move move = placement.place(-late + guessOff);
        h.gapUsec += move.gapUsec;
        h.cutUsec += move.dropUsec;
        late += move.gapUsec - move.dropUsec;
        h.lateUsec.push_back(late);
    }
    return h;
}

} // namespace

// A guess that swings is no reason to move sound: a write taken for 22 ms
// late was cut by as much, and the next, now really early, got silence in
// front of it. An offset that stays, late or early, after a seek or as a
// slow drift, is still corrected within two writes, and by what it is.
TEST(SoundPlacement, ASwingOfTheGuessMovesNothingAndAnOffsetThatStaysIsCorrected)
{
    const std::vector<Case> cases = {
        {"the guess once takes a write for 22 ms late", {0, 0, 0, 0, 0, 0}, {0, 0, -22, 0, 0, 0}, 0, 0, 0},
        {"the guess swings 35 ms late and back", {0, 0, 0, 0, 0, 0}, {0, -35, 0, 0, 0, 0}, 0, 0, 0},
        {"the guess swings 35 ms early and back", {0, 0, 0, 0, 0, 0}, {0, 35, 0, 0, 0, 0}, 0, 0, 0},
        {"the guess 22 ms late, then 13 early", {0, 0, 0, 0, 0}, {0, -22, 13, 0, 0}, 0, 0, 0},
        {"the guess swings by 35 ms each write",
         {0, 0, 0, 0, 0, 0, 0, 0},
         {18, -17, 18, -17, 18, -17, 18, -17},
         0,
         0,
         0},
        {"sound 50 ms late", {0, 50, 0, 0, 0, 0}, {}, 0, 50, 2},
        {"sound 50 ms early", {0, -50, 0, 0, 0, 0}, {}, 50, 0, 2},
        {"sound 50 ms late, the guess swinging 22 ms on its first write",
         {0, 50, 0, 0, 0},
         {0, -22, 0, 0, 0},
         0,
         50,
         2},
        {"sound 50 ms early, the guess swinging 22 ms on its first write",
         {0, -50, 0, 0, 0},
         {0, 22, 0, 0, 0},
         50,
         0,
         2},
        {"a seek: sound written behind 100 ms of older sound", {0, 0, 100, 0, 0, 0}, {}, 0, 100, 3},
        {"a seek that leaves 120 ms of silence before the sound", {0, 0, -120, 0, 0, 0}, {}, 120, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Heard h = play(c);
        EXPECT_EQ(h.gapUsec, c.gapMs * 1000LL);
        EXPECT_EQ(h.cutUsec, c.cutMs * 1000LL);
        for (std::size_t i = c.inTimeFrom; i < h.lateUsec.size(); ++i)
            EXPECT_LE(std::llabs(h.lateUsec[i]), TQ_SoundPlacement::kToleranceUsec) << "after write " << i;
    }
}

// A drift of a millisecond a write is followed: the sound is never further
// off its time than a write beyond the tolerance, and what is cut adds up
// to the drift.
TEST(SoundPlacement, ADriftIsFollowed)
{
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign > 0 ? "sound drifting later" : "sound drifting earlier");
        const Case c{"", std::vector<int>(200, sign), {}, 0, 0, 0};
        const Heard h = play(c);
        for (std::size_t i = 0; i < h.lateUsec.size(); ++i)
            ASSERT_LE(std::llabs(h.lateUsec[i]), TQ_SoundPlacement::kToleranceUsec + 2000) << "after write " << i;
        EXPECT_EQ((sign > 0 ? h.cutUsec - h.gapUsec : h.gapUsec - h.cutUsec) + sign * h.lateUsec.back(), 200000);
    }
}
