#include "TQ_SDListLedger.h"

#include <algorithm>
#include <vector>

std::uint64_t TQ_SDListLedger::sent(const TQ_SDListQuery &query, std::int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (kept() >= kMaxOwed)
        forgetOldest();
    const std::uint64_t ticket = m_nextTicket++;
    m_owed.push_back({query, nowMs, ticket, ticket, false, 0});
    return ticket;
}

void TQ_SDListLedger::forgetOldest()
{
    // Its answer may still come, before those of the requests after it, so
    // it keeps its place: answers are tied to nothing until it has had one.
    Entry &front = m_owed.front();
    if (front.forgotten == 0) {
        front.forgotten = 1;
        return;
    }
    const Entry next = m_owed[1];
    ++front.forgotten;
    front.sentMs = next.sentMs;
    front.ticket = next.ticket;
    front.mayBeAnswered = next.mayBeAnswered;
    m_owed.erase(m_owed.begin() + 1);
}

void TQ_SDListLedger::withdraw(std::uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_owed.empty() && m_owed.front().forgotten > 0 && m_owed.front().firstTicket <= ticket &&
        ticket <= m_owed.front().ticket) {
        if (--m_owed.front().forgotten == 0)
            m_owed.pop_front();
        return;
    }
    m_owed.erase(std::remove_if(m_owed.begin(), m_owed.end(), [ticket](const Entry &e) { return e.ticket == ticket; }),
                 m_owed.end());
}

bool TQ_SDListLedger::inDoubt(const Entry &e, std::int64_t nowMs)
{
    return e.mayBeAnswered || nowMs - e.sentMs >= kAnswerMs;
}

bool TQ_SDListLedger::fits(const Entry &e, int firstRecord)
{
    return e.forgotten > 0 || firstRecord < 0 || firstRecord == e.query.begin || firstRecord == e.query.begin + 1;
}

std::optional<TQ_SDListQuery> TQ_SDListLedger::answered(int firstRecord, std::int64_t nowMs, TQ_SDListAnswerInfo *info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TQ_SDListAnswerInfo done;
    done.number = ++m_answers;
    const std::optional<TQ_SDListQuery> query = tie(firstRecord, nowMs, &done.settled);
    if (info)
        *info = done;
    return query;
}

std::optional<TQ_SDListQuery> TQ_SDListLedger::tie(int firstRecord, std::int64_t nowMs, TQ_SDListTickets *settled)
{
    if (m_owed.empty())
        return std::nullopt;
    // Whose it may be: the requests in doubt at the front and the first one not.
    std::size_t last = 0;
    while (last + 1 < m_owed.size() && inDoubt(m_owed[last], nowMs))
        ++last;
    std::vector<std::size_t> mayBe;
    for (std::size_t i = 0; i <= last; ++i)
        if (fits(m_owed[i], firstRecord))
            mayBe.push_back(i);
    // A range no request fits rules none out.
    if (mayBe.empty())
        for (std::size_t i = 0; i <= last; ++i)
            mayBe.push_back(i);
    std::optional<TQ_SDListQuery> query = m_owed[mayBe.front()].query;
    for (std::size_t i : mayBe)
        if (m_owed[i].forgotten > 0 || m_owed[i].query != *query)
            query.reset();
    *settled = {m_owed.front().firstTicket, m_owed[mayBe.back()].ticket};
    // Answers come in order: those before the first it may answer were lost.
    // Of the forgotten requests it answers one.
    const std::size_t first = mayBe.front();
    const std::size_t doubtful = mayBe.back() - first; // after the first, up to the last
    const bool keepFirst = m_owed[first].forgotten > 1;
    if (keepFirst)
        --m_owed[first].forgotten;
    m_owed.erase(m_owed.begin(), m_owed.begin() + static_cast<std::ptrdiff_t>(first + (keepFirst ? 0 : 1)));
    const std::size_t after = keepFirst ? 1 : 0;
    for (std::size_t i = 0; i < doubtful; ++i)
        m_owed[after + i].mayBeAnswered = true;
    return query;
}

bool TQ_SDListLedger::expecting(std::int64_t nowMs) const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [nowMs](const Entry &e) { return !inDoubt(e, nowMs); });
}

bool TQ_SDListLedger::awaiting(std::int64_t nowMs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return expecting(nowMs);
}

bool TQ_SDListLedger::awaiting(std::int64_t nowMs, std::uint64_t answersHeard) const
{
    // Under one lock with what answered() changes: an answer retired is one
    // given out.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers > answersHeard || expecting(nowMs);
}

std::uint64_t TQ_SDListLedger::answers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

std::size_t TQ_SDListLedger::kept() const
{
    return m_owed.size() - (!m_owed.empty() && m_owed.front().forgotten > 0 ? 1 : 0);
}

std::size_t TQ_SDListLedger::owed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return kept();
}

TQ_SDListTickets TQ_SDListLedger::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TQ_SDListTickets dropped;
    if (!m_owed.empty())
        dropped = {m_owed.front().firstTicket, m_owed.back().ticket};
    m_owed.clear();
    return dropped;
}
