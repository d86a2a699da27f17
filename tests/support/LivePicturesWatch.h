// When the headless demo's screenshot is due: as soon as every enrolled
// camera's tile shows a live picture, or at a bound, naming the cameras that
// still show none. Call check() whenever a tile shows its first picture.
#pragma once

#include <QStringList>
#include <QTimer>

#include <functional>

class LivePicturesWatch {
public:
    // The enrolled cameras whose tile shows no picture yet.
    using Missing = std::function<QStringList()>;
    // Called once: with no names when every picture came, else with those missing at the bound.
    using Due = std::function<void(const QStringList &missing)>;

    LivePicturesWatch(Missing missing, Due due);

    // Checks at once, then again on each check() until boundMs have passed.
    void start(int boundMs);
    void check();
    bool isDue() const { return m_due; }
    // For connections that end with the watch.
    QObject *context() { return &m_bound; }

private:
    void fire(const QStringList &missing);

    Missing m_missing;
    Due m_onDue;
    QTimer m_bound;
    bool m_due = false;
};
