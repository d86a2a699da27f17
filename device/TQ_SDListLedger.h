// The SD-card list requests a camera's device still owes an answer to.
//
// A device answers in order and its answer names neither the day nor the
// kind, so an answer is the answer to the oldest request owed, unless that
// one's answer was lost. A request is in doubt once it waited past the bound
// (its answer may never come) or once an earlier answer may have been its
// own. An answer may then belong to any request from the oldest up to the
// first one not in doubt; its first record rules out those of another page.
// It is tied to a query only when every request it may belong to asked the
// same. Requests stay owed until an answer retires them or the link drops,
// so a late answer is never taken for a later request's; one lost answer
// costs the requests after it at most a second asking (an answer that may be
// either of two is dropped, and the list still wanted is asked again), never
// a wait.
//
// Each request has a ticket, counted up, and every answer and dropped link
// says which tickets it settled, so a caller hearing of them later, through
// a queue, still knows whether its own request is owed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

struct TQ_SDListQuery {
    int date = 0; // yyyymmdd
    int recordType = 0;
    int begin = 0;
    int end = 0;
    bool operator==(const TQ_SDListQuery &o) const
    {
        return date == o.date && recordType == o.recordType && begin == o.begin && end == o.end;
    }
    bool operator!=(const TQ_SDListQuery &o) const { return !(*this == o); }
};

// The requests from ticket first to last that were still owed; none when
// last is 0.
struct TQ_SDListTickets {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool holds(std::uint64_t ticket) const { return ticket != 0 && first <= ticket && ticket <= last; }
    bool empty() const { return last == 0; }
};

// What an answer did besides naming the query it answers.
struct TQ_SDListAnswerInfo {
    // The ledger's answers so far, this one included.
    std::uint64_t number = 0;
    // The requests it retired or left in doubt: their own answers are no
    // longer waited for.
    TQ_SDListTickets settled;
};

class TQ_SDListLedger {
public:
    // How long a request's answer is waited for before it is in doubt.
    static constexpr std::int64_t kAnswerMs = 10000;
    // Requests kept at most. Beyond it the oldest is forgotten: its answer,
    // still to come, is then tied to no request.
    static constexpr std::size_t kMaxOwed = 64;

    // A request about to leave at nowMs (before it leaves: its answer may
    // come before the send returns); its ticket, never 0. The ticket
    // withdraws it if it did not leave.
    std::uint64_t sent(const TQ_SDListQuery &query, std::int64_t nowMs);
    void withdraw(std::uint64_t ticket);
    // An answer came at nowMs, its first record at firstRecord (-1 when it
    // holds none). The query it answers; none when nothing was owed or when
    // it may belong to requests that asked differently or were forgotten.
    std::optional<TQ_SDListQuery> answered(int firstRecord, std::int64_t nowMs, TQ_SDListAnswerInfo *info = nullptr);
    // Whether a request is owed whose answer is still expected.
    bool awaiting(std::int64_t nowMs) const;
    // The same for a caller that heard of answersHeard answers: also while
    // an answer already given out has not reached it.
    bool awaiting(std::int64_t nowMs, std::uint64_t answersHeard) const;
    std::uint64_t answers() const;
    // The requests an answer can still be tied to.
    std::size_t owed() const;
    // The link dropped: nothing sent over it is answered. The tickets dropped.
    TQ_SDListTickets clear();

private:
    struct Entry {
        TQ_SDListQuery query;
        std::int64_t sentMs = 0;
        std::uint64_t firstTicket = 0;
        std::uint64_t ticket = 0;
        bool mayBeAnswered = false; // an earlier answer may have been its own
        // More than 0: it stands for that many forgotten requests, the
        // oldest of all; sentMs, ticket and mayBeAnswered are the newest's.
        std::size_t forgotten = 0;
    };
    static bool inDoubt(const Entry &e, std::int64_t nowMs);
    bool expecting(std::int64_t nowMs) const;
    std::size_t kept() const;
    // Whether an answer starting at firstRecord can be this request's: a
    // device counts from 0 or 1 and holds the end to what it has.
    static bool fits(const Entry &e, int firstRecord);
    // The oldest request kept joins the forgotten ones at the front.
    void forgetOldest();
    // answered() under the lock; settled gets the tickets it settled.
    std::optional<TQ_SDListQuery> tie(int firstRecord, std::int64_t nowMs, TQ_SDListTickets *settled);

    mutable std::mutex m_mutex;
    std::deque<Entry> m_owed;
    std::uint64_t m_nextTicket = 1;
    std::uint64_t m_answers = 0;
};
