// What the settings page tests share: the tip the application shows last,
// widgets by object name, presses, the requests an emulated device received,
// screenshots, and a watch on the debug output for secrets.
#pragma once

#include "AppTips.h"
#include "Screenshot.h"
#include "TestWait.h"
#include "app/TQ_AppManager.h"
#include "config/device/TQ_SettingsPageLink.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "emulator/emulator.h"
#include "store/TQ_DBSchema.h"
#include "ui/framework/KTipsDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <cstdint>
#include <vector>

namespace pagetest {

// Enrols an emulated address-and-port device as the user "admin".
inline TQ_Camera *addCamera(emulator::EmulatedDevice *dev, const QString &name, const QString &password)
{
    TQ_DeviceInfo r;
    r.name = name;
    r.did = QStringLiteral("127.0.0.1");
    r.port = dev->port();
    r.isp2p = 0;
    r.user = QStringLiteral("admin");
    r.pwd = password;
    r.dev_group_id = GROUP_ID_DEFAULT_IP;
    return TQ_DeviceManger::getInstance()->addDevice(r);
}

using testsupport::clearTip;
using testsupport::lastTip;

template <typename T> T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

inline void press(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

inline std::int32_t le32(const std::vector<std::uint8_t> &r, int off)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(r[static_cast<std::size_t>(off + i)]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

inline void putLe32(std::vector<std::uint8_t> &r, int off, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(off + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

inline QString textAt(const std::vector<std::uint8_t> &r, int off)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(r.data()) + off);
}

// The records of one type a device received since mark.
inline std::vector<std::vector<std::uint8_t>> sent(emulator::EmulatedDevice *dev, int type, std::size_t mark = 0)
{
    std::vector<std::vector<std::uint8_t>> out;
    const auto all = dev->commands();
    for (std::size_t i = mark; i < all.size(); ++i)
        if (all[i].type == type)
            out.push_back(all[i].record);
    return out;
}

inline std::size_t mark(emulator::EmulatedDevice *dev)
{
    return dev->commands().size();
}

// A device handles a session's commands in order and logs each before it
// handles it, so a set the last test saw arrive may still be applied after
// the next test has put its own record. Once a request no device knows, sent
// now, is logged, every earlier one has been applied. Offline cameras have
// nothing in flight.
inline void settle(TQ_Camera *cam, emulator::EmulatedDevice *dev)
{
    static int next = 0;
    if (!cam || !cam->isOnline())
        return;
    const int type = 61000 + (next++ % 4000);
    QCOMPARE(cam->sendCommand(type, nullptr, 0), 0);
    QVERIFY(dev->waitForCommand(type, testsupport::scaledMs(testsupport::kDefaultWaitMs)));
}

inline void shoot(QWidget *w, const QString &name)
{
    QVERIFY(!saveScreenshot(w, QStringLiteral("advance_") + name).isEmpty());
}

// Follows a settings page's link to its camera from now on. A reply the link
// passes on makes the page ask for a refresh, at once or on its 300 ms timer
// (restarted by each reply), and the page shows the record only after it.
class RefreshWatch {
public:
    explicit RefreshWatch(QObject *page)
        : m_link(page->findChild<TQ_SettingsPageLink *>()), m_replies(m_link, &TQ_SettingsPageLink::reply)
    {
    }

    // True once a reply of this type has come in since the watch began and
    // the refresh it asked for has run.
    bool refreshedAfter(int type, int ms = testsupport::kDefaultWaitMs)
    {
        const QTimer *timer = m_link->findChild<QTimer *>();
        return testsupport::waitUntil([&] { return hasReply(type) && !(timer && timer->isActive()); }, ms) &&
               testsupport::waitForQueued(m_link);
    }

private:
    bool hasReply(int type) const
    {
        for (const QList<QVariant> &r : m_replies)
            if (r.at(1).toInt() == type)
                return true;
        return false;
    }

    TQ_SettingsPageLink *m_link;
    QSignalSpy m_replies;
};

// Turns on every debug category and keeps every line written while it lives.
class DebugCapture {
public:
    DebugCapture()
    {
        state().previousFilter = QLoggingCategory::installFilter(filter);
        state().previousHandler = qInstallMessageHandler(handler);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(state().previousHandler);
        QLoggingCategory::installFilter(state().previousFilter);
    }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    static QStringList lines()
    {
        QMutexLocker l(&state().mutex);
        return state().lines;
    }

private:
    struct State {
        QLoggingCategory::CategoryFilter previousFilter = nullptr;
        QtMessageHandler previousHandler = nullptr;
        QMutex mutex;
        QStringList lines;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static void filter(QLoggingCategory *cat)
    {
        if (state().previousFilter)
            state().previousFilter(cat);
        cat->setEnabled(QtDebugMsg, true);
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        {
            QMutexLocker l(&state().mutex);
            state().lines.append(text);
        }
        if (type != QtDebugMsg && state().previousHandler)
            state().previousHandler(type, context, text);
    }
};

} // namespace pagetest
