// One emulated device: listens on loopback, logs clients in with the session
// protocol, answers device messages from its records, and streams a test
// pattern and a tone. Every knob a test needs is a method here; the control
// interface maps text commands onto them.
#pragma once

#include "emulator/config.h"
#include "emulator/frame_source.h"
#include "emulator/records.h"
#include "emulator/sd_card.h"

#include "session/transport.h"

#include "platform/socket.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace emulator {

// AcceptAnyProof plays an impostor: it welcomes a client without checking
// its proof (and so without knowing the password).
enum class LoginMode { Accept, BadLogin, TooManyUsers, Busy, AcceptAnyProof };

// Hostile frames the device can send to its clients.
enum class Malformed {
    Short,     // a frame header cut short, then the stream ends
    Oversize,  // a header announcing a body over every cap
    WrongType, // a frame kind no one defined
    Truncated, // a sealed frame whose body stops half way, then the stream ends
    Garbage,   // bytes that are no frame at all
    BadAuth,   // a sealed frame that fails authentication
    BadStream, // a media block whose length field lies
    BadInner,  // a sealed frame of a kind only clients send
};

struct TalkLog {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    long long lastTimestampMs = 0;
    std::vector<std::uint8_t> raw; // everything received, in order (capped)
    std::vector<std::int16_t> pcm; // decoded, when the source could decode (capped)
};

struct ReceivedCommand {
    int type = 0;
    std::vector<std::uint8_t> record;
};

class EmulatedDevice {
public:
    explicit EmulatedDevice(DeviceConfig config, std::shared_ptr<FrameSource> source = defaultFrameSource());
    ~EmulatedDevice();
    EmulatedDevice(const EmulatedDevice &) = delete;
    EmulatedDevice &operator=(const EmulatedDevice &) = delete;

    bool start(std::string *error = nullptr);
    void stop();
    // Serves one client over a byte stream that is ready, as a connection the
    // listener took is served. False (the stream is dropped) while the device
    // is stopped or offline, or while too many clients are still logging in.
    bool serve(std::unique_ptr<session::Transport> transport);

    const DeviceConfig &config() const { return config_; }
    // Known by DID through the peer-to-peer library rather than by address and port.
    bool isP2P() const { return config_.family == "p2p"; }
    std::uint16_t port() const { return port_; }
    RecordStore &records() { return records_; }
    SDCard &sdCard() { return sdCard_; }
    int sessionCount() const;
    int videoViewers() const;
    std::uint64_t framesSent() const { return framesSent_; }

    // Offline: stop listening and close every session; online listens again on the same port.
    // False when the port cannot be taken again.
    bool setOnline(bool online);
    bool online() const { return online_; }
    // Sessions go silent and deaf, as over a dead link.
    void dropLinks();
    // Sessions end with a goodbye.
    void closeSessions();
    void setLoginMode(LoginMode mode) { loginMode_ = mode; }
    void setReplyDelay(int ms) { replyDelayMs_ = ms; }
    // Video leaves in bursts of this many frames, each stamped with its own
    // frame time, as over a link that delivers in clumps; 1 sends evenly.
    void setVideoBurst(int frames) { videoBurst_ = frames < 1 ? 1 : frames; }
    // What the next e-mail test reports (reply 373): 0 success .. 4 still running.
    void setEmailTestState(int state) { emailTestState_ = state; }
    // How long after a set request that starts a test mail (370 with byte
    // 648 set) the test reports "still running" before that state. No mail
    // is ever sent.
    void setEmailTestDuration(int ms) { emailTestMs_ = ms < 0 ? 0 : ms; }
    // Turns the device hostile (or back to None); slow_loris pauses trickleMs
    // after each byte, from the next login on and in sessions already open.
    void setHostile(HostileMode mode, int trickleMs = 250);
    HostileMode hostile() const { return hostile_; }
    // Connections still logging in; beyond a small cap new ones are closed.
    int pendingLogins() const;
    // No reply to this request type until cleared (type 0 clears all).
    void refuseReplies(int request);
    // Every set of this request type is answered with a failure (result 1)
    // and changes nothing, until cleared (type 0 clears all). False for a
    // type that is no set request.
    bool failSets(int request);
    // How long a reboot (406) keeps the device offline before it listens again.
    void setRebootTime(int ms) { rebootMs_ = ms < 0 ? 0 : ms; }
    bool rebooting() const { return rebooting_; }
    void sendMalformed(Malformed kind);
    void sendEvent(int type, const std::vector<std::uint8_t> &data);
    void sendMessage(int type, const std::vector<std::uint8_t> &data);

    TalkLog talk() const;
    std::vector<ReceivedCommand> commands() const;
    // Waits until a command of this type has arrived (counting earlier ones).
    bool waitForCommand(int type, int timeoutMs) const;
    // The AV record sent at login.
    std::vector<std::uint8_t> avRecord() const;

private:
    class Session;
    friend class Session;

    void acceptLoop();
    // Keeps one listen of the peer-to-peer library running and serves what it accepts.
    void p2pListenLoop();
    void streamLoop();
    void reap(bool all);
    bool passwordKey(const std::string &user, std::uint8_t *salt, std::uint8_t *key);
    void handleCommand(Session &s, int type, const std::vector<std::uint8_t> &record);
    void reboot();
    void handleTalk(long long ts, const std::uint8_t *data, std::size_t n);
    std::vector<std::shared_ptr<Session>> sessions() const;
    bool listen(std::string *error);

    DeviceConfig config_;
    std::shared_ptr<FrameSource> source_;
    RecordStore records_;
    SDCard sdCard_;
    std::uint16_t port_ = 0;

    std::atomic<bool> running_{false};
    std::atomic<bool> online_{false};
    std::atomic<LoginMode> loginMode_{LoginMode::Accept};
    std::atomic<int> replyDelayMs_{0};
    std::atomic<int> videoBurst_{1};
    std::atomic<int> emailTestState_{0};
    std::atomic<int> emailTestMs_{0};
    // When the running test mail reports its state; 0 when none runs.
    std::atomic<std::uint64_t> emailTestDoneMs_{0};
    std::atomic<HostileMode> hostile_{HostileMode::None};
    std::atomic<int> trickleMs_{250};
    std::atomic<std::uint64_t> framesSent_{0};
    std::atomic<int> rebootMs_{3000};
    std::atomic<bool> rebooting_{false};

    std::mutex rebootMutex_;
    std::condition_variable rebootCv_;
    std::thread rebootThread_;

    std::mutex listenMutex_;
    platform::TcpListener listener_;
    std::thread acceptThread_;
    std::atomic<bool> acceptLoopDone_{false};
    std::thread streamThread_;
    std::mutex streamMutex_;
    std::condition_variable streamCv_;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Session>> sessions_;
    std::set<int> refused_;
    std::set<int> failing_;
    std::map<std::string, std::vector<std::uint8_t>> keyCache_; // salt + key per user
    std::uint8_t salt_[16] = {};

    mutable std::mutex logMutex_;
    mutable std::condition_variable logCv_;
    std::vector<ReceivedCommand> commands_;
    std::size_t loggedBytes_ = 0; // of the records in commands_
    TalkLog talk_;
};

} // namespace emulator
