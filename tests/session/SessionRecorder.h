// Records what a session's callbacks receive, for the tests of both session
// interfaces: by handle or by DID.
#pragma once

#include "session/kvp2p_appsdk.h"
#include "session/rq_appsdk.h"

#include "TestWait.h"

#include "emulator/config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sessiontest {

// Each step of a login holds the other side's password hash, which a loaded
// machine stretches to seconds. So the sessions of the tests lose their link,
// on either side, only when it hangs; the tests of link loss shorten the
// client's time after a first login has left the device's hash done.
constexpr int kKeepAliveMs = testsupport::scaledMs(150);
constexpr int kLinkLossMs = testsupport::scaledMs(10000);
// Short, so link loss shows in well under a second.
constexpr int kShortLinkLossMs = testsupport::scaledMs(600);
constexpr int kWaitMs = testsupport::scaledMs(10000);

// The emulated camera of the session tests: a stream of 320 x 240 at 25
// frames a second with a key frame every fifth, sound, and the tests'
// link-loss time.
inline emulator::DeviceConfig streamingCamera(const std::string &name)
{
    emulator::DeviceConfig c;
    c.name = name;
    c.resolution = 1;
    c.fps = 25;
    c.keyInterval = 5;
    c.audioCodec = 258;
    c.linkLossMs = kLinkLossMs;
    return c;
}

// The statuses of a login that succeeds, in order.
inline const std::vector<int> kStatusesToOnline{SESSION_STATUS_CONNECTING, SESSION_STATUS_INITIALISING,
                                                SESSION_STATUS_CONNECTED};

struct StatusRecord {
    int status;
    int value;
};

// Records what a handle's callbacks receive.
class Recorder {
public:
    explicit Recorder(int handle) : handle_(handle) {}
    explicit Recorder(std::string did) : did_(std::move(did)) {}
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    // A DID keeps its callbacks from one session to the next: the last
    // recorder attached to it takes them away when it goes.
    ~Recorder()
    {
        if (!did_.empty() && releaseDid(did_, this)) {
            KVP2P_SetStreamCallback(did_.c_str(), nullptr, nullptr);
            KVP2P_SetMsgCallback(did_.c_str(), nullptr, nullptr);
            KVP2P_SetEventCallback(did_.c_str(), nullptr, nullptr);
        }
    }

    // Registers for the handle, or for the DID when made with one.
    void attach()
    {
        if (!did_.empty()) {
            claimDid(did_, this);
            KVP2P_SetStreamCallback(did_.c_str(), &Recorder::onDidStream, this);
            KVP2P_SetMsgCallback(did_.c_str(), &Recorder::onDidMessage, this);
            KVP2P_SetEventCallback(did_.c_str(), &Recorder::onDidEvent, this);
            return;
        }
        RQ_SetStreamCallback(handle_, &Recorder::onStream, this);
        RQ_SetMsgCallback(handle_, &Recorder::onMessage, this);
        RQ_SetEventCallback(handle_, &Recorder::onEvent, this);
    }

    // Waits for a status; false when it did not come in time.
    bool waitStatus(int status, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            for (const auto &s : statuses_)
                if (s.status == status)
                    return true;
            return false;
        });
    }
    // Waits for the first status that ends a session or its attempt: any but
    // connecting, initialising and connected.
    StatusRecord waitTerminal(int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> l(m_);
        StatusRecord r{-1, -1};
        cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            for (const auto &s : statuses_)
                if (s.status != SESSION_STATUS_CONNECTING && s.status != SESSION_STATUS_INITIALISING &&
                    s.status != SESSION_STATUS_CONNECTED) {
                    r = s;
                    return true;
                }
            return false;
        });
        return r;
    }
    bool waitMessage(int type, std::vector<std::uint8_t> *out, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            for (const auto &msg : messages_)
                if (msg.first == type) {
                    if (out)
                        *out = msg.second;
                    return true;
                }
            return false;
        });
    }
    bool waitFrames(long n, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return frames_ >= n; });
    }
    std::vector<int> statuses()
    {
        std::lock_guard<std::mutex> g(m_);
        std::vector<int> v;
        for (const auto &s : statuses_)
            v.push_back(s.status);
        return v;
    }
    // The statuses so far, for failure messages.
    std::string statusText()
    {
        std::string text;
        for (int s : statuses())
            text += (text.empty() ? "" : " ") + std::to_string(s);
        return text.empty() ? "none" : text;
    }
    long frames()
    {
        std::lock_guard<std::mutex> g(m_);
        return frames_;
    }

    std::atomic<bool> closed{false};   // set once disconnect returned
    std::atomic<int> lateCallbacks{0}; // callbacks seen after that
    std::atomic<std::uint64_t> streamThread{0}, messageThread{0};
    std::function<void(int type)> onMessageHook;
    std::function<void()> onStreamHook;

    std::vector<std::pair<int, std::vector<std::uint8_t>>> waitEvents(std::size_t n, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return events_.size() >= n; });
        return events_;
    }

private:
    // Which recorder each DID's callbacks point at.
    static std::mutex &didOwnersMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, const Recorder *> &didOwners()
    {
        static std::map<std::string, const Recorder *> owners;
        return owners;
    }
    static void claimDid(const std::string &did, const Recorder *r)
    {
        std::lock_guard<std::mutex> g(didOwnersMutex());
        didOwners()[did] = r;
    }
    static bool releaseDid(const std::string &did, const Recorder *r)
    {
        std::lock_guard<std::mutex> g(didOwnersMutex());
        const auto it = didOwners().find(did);
        if (it == didOwners().end() || it->second != r)
            return false;
        didOwners().erase(it);
        return true;
    }

    static std::uint64_t tid() { return std::hash<std::thread::id>()(std::this_thread::get_id()); }

    static int onStream(int handle, const char *frame, int len, void *user)
    {
        auto *r = static_cast<Recorder *>(user);
        if (r->closed)
            r->lateCallbacks++;
        EXPECT_EQ(handle, r->handle_);
        EXPECT_GE(len, 24);
        r->streamThread = tid();
        if (r->onStreamHook)
            r->onStreamHook();
        std::lock_guard<std::mutex> g(r->m_);
        std::uint32_t payload;
        std::memcpy(&payload, frame + 8, 4);
        EXPECT_EQ(payload + 24u, static_cast<unsigned>(len));
        r->frames_++;
        if (r->blocks_.size() < 256)
            r->blocks_.emplace_back(frame, frame + len);
        r->cv_.notify_all();
        return 0;
    }
    static int onMessage(int handle, int type, const char *rec, int len, void *user)
    {
        auto *r = static_cast<Recorder *>(user);
        if (r->closed)
            r->lateCallbacks++;
        EXPECT_EQ(handle, r->handle_);
        r->messageThread = tid();
        {
            std::lock_guard<std::mutex> g(r->m_);
            if (type == 256) {
                EXPECT_EQ(len, 8);
                StatusRecord s;
                std::memcpy(&s.status, rec, 4);
                std::memcpy(&s.value, rec + 4, 4);
                r->statuses_.push_back(s);
            } else {
                r->messages_.push_back({type, std::vector<std::uint8_t>(rec, rec + len)});
            }
            r->cv_.notify_all();
        }
        if (r->onMessageHook)
            r->onMessageHook(type);
        return 0;
    }
    static int onDidStream(const char *did, const char *frame, int len, void *user)
    {
        EXPECT_STREQ(did, static_cast<Recorder *>(user)->did_.c_str());
        return onStream(0, frame, len, user);
    }
    static int onDidMessage(const char *did, int type, const char *rec, int len, void *user)
    {
        EXPECT_STREQ(did, static_cast<Recorder *>(user)->did_.c_str());
        return onMessage(0, type, rec, len, user);
    }
    static int onDidEvent(const char *did, int type, const char *data, int len, void *user)
    {
        EXPECT_STREQ(did, static_cast<Recorder *>(user)->did_.c_str());
        return onEvent(0, type, data, len, user);
    }
    static int onEvent(int, int type, const char *data, int len, void *user)
    {
        auto *r = static_cast<Recorder *>(user);
        if (r->closed)
            r->lateCallbacks++;
        std::lock_guard<std::mutex> g(r->m_);
        r->events_.push_back({type, std::vector<std::uint8_t>(data, data + len)});
        r->cv_.notify_all();
        return 0;
    }

    const int handle_ = 0;
    const std::string did_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<StatusRecord> statuses_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> messages_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> events_;
    long frames_ = 0;
    std::vector<std::vector<std::uint8_t>> blocks_;

public:
    std::vector<std::vector<std::uint8_t>> blocks()
    {
        std::lock_guard<std::mutex> g(m_);
        return blocks_;
    }
};

// A test of one session family: Family opens its camera and handle before
// the test and closes them after.
template <typename Family> class SessionTest : public ::testing::Test, public Family {
protected:
    void SetUp() override { this->open(); }
    void TearDown() override { this->close(); }
};

} // namespace sessiontest
