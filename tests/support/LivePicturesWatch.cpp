/*
 * Lets an emptied list of missing names race a single-shot timer; whichever comes first reports,
 * once.
 */
#include "LivePicturesWatch.h"

LivePicturesWatch::LivePicturesWatch(Missing missing, Due due) : m_missing(std::move(missing)), m_onDue(std::move(due))
{
    m_bound.setSingleShot(true);
    QObject::connect(&m_bound, &QTimer::timeout, [this] { fire(m_missing()); });
}

void LivePicturesWatch::start(int boundMs)
{
    m_bound.start(qMax(0, boundMs));
    check();
}

void LivePicturesWatch::check()
{
    if (!m_due && m_missing().isEmpty())
        fire({});
}

void LivePicturesWatch::fire(const QStringList &missing)
{
    if (m_due)
        return;
    // Set before the callback runs, so a check() made from inside it cannot fire again.
    m_due = true;
    m_bound.stop();
    m_onDue(missing);
}
