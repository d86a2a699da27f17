// The replay's sound timing over the table of rates, links and clocks (see
// replay_sound_table.h). With REPLAY_SOUND_TABLE=print it prints each cell.
#include "replay_sound_table.h"
#include "stream/TQ_StreamPacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace replay_sound_table {

struct Taker {
    TQ_ReplaySoundTiming timing;
    std::int64_t take(std::uint32_t stamp, const TQ_ShownPicture &shown, std::int64_t nowMs,
                      const std::uint32_t *newest, const std::uint32_t *pictureCame)
    {
        const std::int64_t delay = timing.delayFor(stamp, shown, nowMs, 500, newest, pictureCame);
        return delay == TQ_ReplaySoundTiming::kDrop ? -1 : delay;
    }
};

Result playCell(const Cell &c, double fps)
{
    Taker taker;
    return play<TQ_ShownPicture>(c, fps, taker);
}

bool has(const Cell &c, const char *text)
{
    return c.name.find(text) != std::string::npos;
}

// Every cell whose name holds one of texts, at every rate: no more sound
// dropped than lostMs, and 10 s after the event and at the end no further
// behind its pictures than before it by slackMs (the cell's own link delay
// may add half of itself to a median).
template <typename Lost> void expectCells(std::initializer_list<const char *> texts, Lost lostMs, std::int64_t slackMs)
{
    for (const double fps : rates())
        for (const Cell &c : cells()) {
            if (std::none_of(texts.begin(), texts.end(), [&c](const char *t) { return has(c, t); }))
                continue;
            SCOPED_TRACE(std::to_string(fps) + " fps, " + c.name);
            const Result r = playCell(c, fps);
            const std::int64_t slack = slackMs + c.linkMs / 2;
            EXPECT_LE(r.lostMs(), lostMs(c)) << "of " << r.sentFrames * kFrameMs << " ms";
            ASSERT_GE(r.before, 0);
            EXPECT_LE(r.after10, r.before + slack) << "behind its pictures by " << r.before << " ms before";
            EXPECT_LE(r.end, r.before + slack) << "behind its pictures by " << r.before << " ms before";
        }
}

std::int64_t none(const Cell &)
{
    return 0;
}

// A hold longer than a link's delay costs what it held; shorter ones nothing.
std::int64_t whatTheHoldHeld(const Cell &c)
{
    return c.holdMaxMs > 500 ? c.holdMaxMs + 2 * kFrameMs : 0;
}

// Sound that pauses while pictures go on, or stamps that jump with nothing
// waiting across them: nothing had waited, so nothing is late after it.
TEST(ReplaySoundTable, SoundAfterAPauseOrAJumpThatNothingWaitedAcrossIsKept)
{
    expectCells({"sound missing", "both stamps 5 s on", "both stamps 5 s back"}, whatTheHoldHeld, 100);
}

// A link that delays groups at random (a relay, Wi-Fi, slow card reads):
// its jitter averages out and is never cut.
TEST(ReplaySoundTable, GroupsALinkDelaysAtRandomAreNotCut)
{
    expectCells({"ms late, seed"}, none, 100);
}

// The sound thread takes a picture's sound before the picture thread shows
// it: the sound is no later for that.
TEST(ReplaySoundTable, SoundTakenBeforeItsPictureIsShownIsNotLate)
{
    expectCells({"pictures shown 30 ms after"}, whatTheHoldHeld, 100);
}

// Sound stamped slower than its pictures hands itself over faster than it
// comes; beside busy moments too, none of it is cut.
TEST(ReplaySoundTable, SoundStampedSlowIsNotCut)
{
    expectCells({"% slow"}, none, 100);
}

// Sound stamped fast or jittered paces itself later and later behind its
// pictures a little at a time: the lag that grows is taken back.
TEST(ReplaySoundTable, ALagThatGrowsSlowlyIsTakenBack)
{
    expectCells({"% fast", "sound stamps +-30"}, none, 100);
    for (const double fps : rates()) {
        SCOPED_TRACE(fps);
        const Result steady = playCell(cells().front(), fps);
        for (const Cell &c : cells())
            if (has(c, "% fast") || has(c, "sound stamps +-30")) {
                SCOPED_TRACE(c.name);
                EXPECT_LE(playCell(c, fps).end, steady.end + 150) << "steady: " << steady.end;
            }
    }
}

// Holds of the sound thread at any rate, once or again and again: a hold
// within a link's delay costs no sound, a longer one no more than it held,
// and none adds lag for good.
TEST(ReplaySoundTable, HoldsCostNoMoreThanTheyHeldAndAddNoLagForGood)
{
    expectCells({"hold", "steady", "picture stamps"}, whatTheHoldHeld, 100);
}

TEST(ReplaySoundTable, Print)
{
    const char *mode = std::getenv("REPLAY_SOUND_TABLE");
    if (!mode || std::strcmp(mode, "print") != 0)
        GTEST_SKIP() << "REPLAY_SOUND_TABLE=print prints the table";
    for (const double fps : rates())
        for (const Cell &c : cells())
            printLine(stdout, fps, c, playCell(c, fps));
}

} // namespace replay_sound_table
