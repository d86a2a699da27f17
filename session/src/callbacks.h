// The three callbacks registered for one handle or DID, read under a lock and
// called outside it.
#pragma once

#include "client_session.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace session {

template <typename Key, typename StreamCb, typename MsgCb, typename EventCb> class CallbackSet : public Delivery {
public:
    explicit CallbackSet(Key key) : key_(std::move(key)) {}

    void setStream(StreamCb cb, void *user)
    {
        std::lock_guard<std::mutex> g(m_);
        stream_ = cb;
        streamUser_ = user;
    }
    void setMessage(MsgCb cb, void *user)
    {
        std::lock_guard<std::mutex> g(m_);
        msg_ = cb;
        msgUser_ = user;
    }
    void setEvent(EventCb cb, void *user)
    {
        std::lock_guard<std::mutex> g(m_);
        event_ = cb;
        eventUser_ = user;
    }

    bool message(int type, const std::uint8_t *data, int n) override
    {
        MsgCb cb;
        void *user;
        {
            std::lock_guard<std::mutex> g(m_);
            cb = msg_;
            user = msgUser_;
        }
        if (!cb)
            return false;
        cb(arg(), type, reinterpret_cast<const char *>(data), n, user);
        return true;
    }
    bool event(int type, const std::uint8_t *data, int n) override
    {
        EventCb cb;
        void *user;
        {
            std::lock_guard<std::mutex> g(m_);
            cb = event_;
            user = eventUser_;
        }
        if (!cb)
            return false;
        cb(arg(), type, reinterpret_cast<const char *>(data), n, user);
        return true;
    }
    void stream(const std::uint8_t *data, int n) override
    {
        StreamCb cb;
        void *user;
        {
            std::lock_guard<std::mutex> g(m_);
            cb = stream_;
            user = streamUser_;
        }
        if (cb)
            cb(arg(), reinterpret_cast<const char *>(data), n, user);
    }

private:
    auto arg() const
    {
        if constexpr (std::is_same_v<Key, std::string>)
            return key_.c_str();
        else
            return key_;
    }

    const Key key_;
    std::mutex m_;
    StreamCb stream_ = nullptr;
    void *streamUser_ = nullptr;
    MsgCb msg_ = nullptr;
    void *msgUser_ = nullptr;
    EventCb event_ = nullptr;
    void *eventUser_ = nullptr;
};

// Packs the layer's version the way callers unpack it: most significant first.
int packedVersion(char *buffer, int length, const char *name);

// One endpoint of a C interface (a handle or a DID): its callbacks and the
// session in use.
template <typename Callbacks> struct SessionSlot {
    template <typename Key> explicit SessionSlot(Key key) : callbacks(std::make_shared<Callbacks>(std::move(key))) {}

    std::mutex opMutex; // connect, disconnect and release, one at a time
    // Set under opMutex by release: a connect that found the slot before it
    // was forgotten must not start a session nothing could stop.
    bool released = false;
    std::shared_ptr<Callbacks> callbacks;
    // Held only to swap or copy the pointer, so a callback that sends while
    // another thread disconnects never waits on the disconnect.
    std::mutex sessionMutex;
    std::shared_ptr<ClientSession> session;

    std::shared_ptr<ClientSession> current()
    {
        std::lock_guard<std::mutex> g(sessionMutex);
        return session;
    }
    std::shared_ptr<ClientSession> exchange(std::shared_ptr<ClientSession> next)
    {
        std::lock_guard<std::mutex> g(sessionMutex);
        session.swap(next);
        return next;
    }
    // Stops the current session; false when there was none.
    bool stopCurrent()
    {
        auto old = exchange(nullptr);
        if (!old)
            return false;
        old->stop();
        return true;
    }
    // Stops the session for good: a later connect is refused.
    void retire()
    {
        std::lock_guard<std::mutex> g(opMutex);
        released = true;
        stopCurrent();
    }
};

// Retires every slot of a table, for the end of the process: its static objects
// (the tables, the peer-to-peer library's session table, the client's own) go
// after the exit handlers, and no session thread may run on into that. Sets
// exiting first, under the table's mutex, so a connect that finds a slot after
// this either is retired with it or sees the flag and refuses.
template <typename Table> void retireAll(std::mutex &tableMutex, std::atomic<bool> &exiting, Table &table)
{
    std::vector<typename Table::mapped_type> slots;
    {
        std::lock_guard<std::mutex> g(tableMutex);
        exiting = true;
        for (auto &entry : table)
            slots.push_back(entry.second);
    }
    for (auto &slot : slots)
        slot->retire();
}

} // namespace session
