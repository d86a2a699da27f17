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

class TQ_SDListLedger {
public:
    // How long a request's answer is waited for before it is in doubt.
    static constexpr std::int64_t kAnswerMs = 10000;
    // Requests kept at most: beyond it the oldest, long in doubt, goes.
    static constexpr std::size_t kMaxOwed = 64;

    // A request about to leave at nowMs (before it leaves: its answer may
    // come before the send returns). The ticket withdraws it if it did not.
    std::uint64_t sent(const TQ_SDListQuery &query, std::int64_t nowMs);
    void withdraw(std::uint64_t ticket);
    // An answer came at nowMs, its first record at firstRecord (-1 when it
    // holds none). The query it answers; none when nothing was owed or when
    // it may belong to requests that asked differently.
    std::optional<TQ_SDListQuery> answered(int firstRecord, std::int64_t nowMs);
    // Whether a request is owed whose answer is still expected.
    bool awaiting(std::int64_t nowMs) const;
    std::size_t owed() const;
    // The link dropped: nothing sent over it is answered.
    void clear();

private:
    struct Entry {
        TQ_SDListQuery query;
        std::int64_t sentMs = 0;
        std::uint64_t ticket = 0;
        bool mayBeAnswered = false; // an earlier answer may have been its own
    };
    static bool inDoubt(const Entry &e, std::int64_t nowMs);
    // Whether an answer starting at firstRecord can be this request's: a
    // device counts from 0 or 1 and holds the end to what it has.
    static bool fits(const Entry &e, int firstRecord);

    mutable std::mutex m_mutex;
    std::deque<Entry> m_owed;
    std::uint64_t m_nextTicket = 1;
};
