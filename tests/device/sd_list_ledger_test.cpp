// The SD-card list requests a device owes, and which request each answer is
// taken for: in order, after the bound, after a lost answer.
#include "TQ_SDListLedger.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kBound = TQ_SDListLedger::kAnswerMs;

TQ_SDListQuery query(int date, int type, int begin = 0, int end = 19)
{
    return {date, type, begin, end};
}

// A step: a request sent, or an answer (its first record) and the query it
// is to be taken for (none: not tied to one).
struct Step {
    std::int64_t atMs;
    bool send;
    TQ_SDListQuery query; // sent, or expected for an answer
    int firstRecord = 0;  // of an answer; -1 holds none
    bool known = true;    // of an answer
};

Step send(std::int64_t at, TQ_SDListQuery q)
{
    return {at, true, q};
}
Step answer(std::int64_t at, int firstRecord, std::optional<TQ_SDListQuery> q)
{
    return {at, false, q.value_or(TQ_SDListQuery{}), firstRecord, q.has_value()};
}

struct Case {
    std::string name;
    std::vector<Step> steps;
    std::size_t owedAfter;
};

const TQ_SDListQuery kPlanYesterday = query(20261214, 1);
const TQ_SDListQuery kPlanToday = query(20261215, 1);
const TQ_SDListQuery kAlarmToday = query(20261215, 2);
const TQ_SDListQuery kPage2 = query(20261215, 1, 20, 39);
const TQ_SDListQuery kPage3 = query(20261215, 1, 40, 44);

const std::vector<Case> kCases = {
    {"answers in order",
     {send(0, kPlanYesterday), send(1, kPlanToday), answer(5, 0, kPlanYesterday), answer(6, 0, kPlanToday),
      answer(7, 0, std::nullopt)},
     0},
    {"an answer past the bound is not the next request's",
     {send(0, kPlanYesterday), send(kBound, kAlarmToday), answer(kBound + 500, 0, std::nullopt),
      send(kBound + 501, kAlarmToday), answer(kBound + 900, 0, kAlarmToday), answer(kBound + 950, 0, kAlarmToday)},
     0},
    {"a lost answer, then the same list",
     {send(0, kAlarmToday), send(kBound, kAlarmToday), answer(kBound + 10, 0, kAlarmToday)},
     1},
    {"a lost answer, then a new day: asked again, it shows",
     {send(0, kPlanYesterday), send(kBound, kPlanToday), answer(kBound + 10, 0, std::nullopt),
      send(kBound + 11, kPlanToday), answer(kBound + 20, 0, kPlanToday),
      // the one left in doubt costs the next list one more asking, no wait
      send(kBound + 30, kAlarmToday), answer(kBound + 40, 0, std::nullopt), send(kBound + 41, kAlarmToday),
      answer(kBound + 50, 0, kAlarmToday)},
     1},
    {"a lost answer, then another page: the first record tells",
     {send(0, kPage2), send(kBound, kPage3), answer(kBound + 10, 40, kPage3)},
     0},
    {"a device counting from 1", {send(0, kPage2), send(kBound, kPage3), answer(kBound + 10, 41, kPage3)}, 0},
    {"an answer with no records rules nothing out",
     {send(0, kPage2), send(kBound, kPage3), answer(kBound + 10, -1, std::nullopt)},
     1},
    {"within the bound the oldest answers, whatever its range",
     {send(0, kPage2), send(1, kPage3), answer(5, 40, kPage2), answer(6, 40, kPage3)},
     0},
};

TEST(SDListLedger, TiesEachAnswerToTheRequestItAnswers)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TQ_SDListLedger ledger;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step &s = c.steps[i];
            if (s.send) {
                ledger.sent(s.query, s.atMs);
                continue;
            }
            const std::optional<TQ_SDListQuery> got = ledger.answered(s.firstRecord, s.atMs);
            ASSERT_EQ(got.has_value(), s.known);
            if (s.known) {
                EXPECT_TRUE(*got == s.query);
            }
        }
        EXPECT_EQ(ledger.owed(), c.owedAfter);
    }
}

TEST(SDListLedger, AwaitsAnAnswerOnlyWithinTheBoundAndNotInDoubt)
{
    TQ_SDListLedger ledger;
    EXPECT_FALSE(ledger.awaiting(0));
    ledger.sent(kPlanToday, 0);
    EXPECT_TRUE(ledger.awaiting(kBound - 1));
    EXPECT_FALSE(ledger.awaiting(kBound));
    // An answer that may have been the later one's leaves it in doubt.
    ledger.sent(kAlarmToday, kBound);
    EXPECT_TRUE(ledger.awaiting(kBound));
    EXPECT_FALSE(ledger.answered(0, kBound + 1).has_value());
    EXPECT_FALSE(ledger.awaiting(kBound + 1));
    EXPECT_EQ(ledger.owed(), 1u);
}

TEST(SDListLedger, WithdrawnClearedAndBounded)
{
    TQ_SDListLedger ledger;
    const std::uint64_t first = ledger.sent(kPlanYesterday, 0);
    ledger.sent(kPlanToday, 1);
    ledger.withdraw(first);
    const std::optional<TQ_SDListQuery> got = ledger.answered(0, 2);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == kPlanToday);

    ledger.sent(kPlanToday, 3);
    ledger.clear();
    EXPECT_EQ(ledger.owed(), 0u);
    EXPECT_FALSE(ledger.answered(0, 4).has_value());

    for (int i = 0; i < static_cast<int>(TQ_SDListLedger::kMaxOwed) + 6; ++i)
        ledger.sent(query(20261215, 1, i, i), i);
    EXPECT_EQ(ledger.owed(), TQ_SDListLedger::kMaxOwed);
}

// A caller hearing of answers and drops later still knows whether its own
// request is owed: each answer is numbered and names the requests it
// settled, and a drop names those it dropped.
TEST(SDListLedger, SaysWhichRequestsEachAnswerAndDropSettled)
{
    TQ_SDListLedger ledger;
    const std::uint64_t yesterday = ledger.sent(kPlanYesterday, 0);
    const std::uint64_t today = ledger.sent(kPlanToday, 1);
    const std::uint64_t alarms = ledger.sent(kAlarmToday, 2);
    TQ_SDListAnswerInfo info;
    ASSERT_TRUE(ledger.answered(0, 5, &info).has_value());
    EXPECT_EQ(info.number, 1u);
    EXPECT_TRUE(info.settled.holds(yesterday));
    EXPECT_FALSE(info.settled.holds(today));
    // Taken, but not yet heard of: still awaited by who heard of none.
    EXPECT_TRUE(ledger.awaiting(kBound + 5, 0));
    EXPECT_FALSE(ledger.awaiting(kBound + 5, 1));
    // Past the bound an answer may be either's: it settles both.
    EXPECT_FALSE(ledger.answered(0, kBound + 5, &info).has_value());
    EXPECT_EQ(info.number, 2u);
    EXPECT_TRUE(info.settled.holds(today));
    EXPECT_TRUE(info.settled.holds(alarms));
    const std::uint64_t page2 = ledger.sent(kPage2, kBound + 6);
    const TQ_SDListTickets dropped = ledger.clear();
    EXPECT_FALSE(dropped.holds(today));
    EXPECT_TRUE(dropped.holds(alarms));
    EXPECT_TRUE(dropped.holds(page2));
    EXPECT_TRUE(ledger.clear().empty());
    EXPECT_FALSE(ledger.answered(0, kBound + 7, &info).has_value());
    EXPECT_EQ(info.number, 3u);
    EXPECT_TRUE(info.settled.empty());
}

// More requests than the ledger keeps, all within the bound: the answers
// to those it could not keep are tied to none, never to a later request;
// those it kept are tied to theirs.
TEST(SDListLedger, PastTheCapNoAnswerIsTiedToALaterRequest)
{
    TQ_SDListLedger ledger;
    const int yesterdays = static_cast<int>(TQ_SDListLedger::kMaxOwed) + 6;
    for (int i = 0; i < yesterdays; ++i)
        ledger.sent(kPlanYesterday, i);
    ledger.sent(kPlanToday, yesterdays);
    int tiedToYesterday = 0;
    for (int i = 0; i < yesterdays; ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        const std::optional<TQ_SDListQuery> got = ledger.answered(0, 100 + i);
        if (got.has_value()) {
            EXPECT_TRUE(*got == kPlanYesterday);
            ++tiedToYesterday;
        }
    }
    EXPECT_EQ(tiedToYesterday, static_cast<int>(TQ_SDListLedger::kMaxOwed) - 1);
    const std::optional<TQ_SDListQuery> today = ledger.answered(0, 100 + yesterdays);
    ASSERT_TRUE(today.has_value());
    EXPECT_TRUE(*today == kPlanToday);
    EXPECT_EQ(ledger.owed(), 0u);
}

} // namespace
