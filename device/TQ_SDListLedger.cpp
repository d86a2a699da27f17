#include "TQ_SDListLedger.h"

#include <algorithm>
#include <vector>

std::uint64_t TQ_SDListLedger::sent(const TQ_SDListQuery &query, std::int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owed.size() >= kMaxOwed)
        m_owed.pop_front();
    const std::uint64_t ticket = m_nextTicket++;
    m_owed.push_back({query, nowMs, ticket, false});
    return ticket;
}

void TQ_SDListLedger::withdraw(std::uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owed.erase(std::remove_if(m_owed.begin(), m_owed.end(), [ticket](const Entry &e) { return e.ticket == ticket; }),
                 m_owed.end());
}

bool TQ_SDListLedger::inDoubt(const Entry &e, std::int64_t nowMs)
{
    return e.mayBeAnswered || nowMs - e.sentMs >= kAnswerMs;
}

bool TQ_SDListLedger::fits(const Entry &e, int firstRecord)
{
    return firstRecord < 0 || firstRecord == e.query.begin || firstRecord == e.query.begin + 1;
}

std::optional<TQ_SDListQuery> TQ_SDListLedger::answered(int firstRecord, std::int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
        if (m_owed[i].query != *query)
            query.reset();
    // Answers come in order: those before the first it may answer were lost.
    const std::size_t first = mayBe.front();
    const std::size_t doubtful = mayBe.back() - first; // after the first, up to the last
    m_owed.erase(m_owed.begin(), m_owed.begin() + static_cast<std::ptrdiff_t>(first + 1));
    for (std::size_t i = 0; i < doubtful; ++i)
        m_owed[i].mayBeAnswered = true;
    return query;
}

bool TQ_SDListLedger::awaiting(std::int64_t nowMs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_owed.begin(), m_owed.end(), [nowMs](const Entry &e) { return !inDoubt(e, nowMs); });
}

std::size_t TQ_SDListLedger::owed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_owed.size();
}

void TQ_SDListLedger::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owed.clear();
}
