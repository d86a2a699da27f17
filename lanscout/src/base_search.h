// What every searcher shares: its socket, a sender thread that broadcasts the
// request on a short schedule, a receiver thread that turns replies into records and
// reports each device once per search, and the update path.
#pragma once

#include "lanscout/lanscout.h"
#include "records.h"

#include "platform/lock.h"
#include "platform/thread.h"
#include "platform/udp.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace lanscout {

constexpr int kMaxAdapters = 10;
constexpr int kReceiveBufferSize = 1024;
constexpr int kReceiveWaitMs = 2000;
constexpr std::uint32_t kLimitedBroadcast = 0xffffffffu;
// A receive result that ends a receiver thread: its socket is not open.
constexpr int kLaneClosed = -5;

using ReportFunction = void (*)(const SCH_SEARCH_RESP *record, int size, void *user);

// Ports tried when a protocol port is taken: 64000..64189.
std::uint16_t NextRandomPort();

// Opens the searcher socket: broadcast on, address reuse on, a receive buffer four
// times the default, bound to *port (a fallback port when null or 0, written back).
// Returns the socket or a negative code (-1 create, -2 option, -3/-4 buffer, -5 bind).
int CreateSearchSocket(std::uint16_t *port);

// Waits up to kReceiveWaitMs for either socket (b only when it differs from a) and
// receives one datagram into the zero-filled buffer, preferring b when both are ready.
// Returns its length, 0 on time-out or when the waker fired, -1 when the wait fails,
// -2 when the receive fails, -3 for an empty datagram, -4 when neither socket is ready.
int RecvFromEither(int a, int b, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from,
                   const platform::Waker *waker);
inline int RecvWithTimeout(int socket, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from,
                           const platform::Waker *waker)
{
    return RecvFromEither(socket, socket, buffer, size, from, waker);
}

// Devices already reported in this search, by key text (64-byte entries).
class DuplicateTable {
public:
    explicit DuplicateTable(int entries) : entries_(static_cast<std::size_t>(entries)) {}
    void clear();
    // True when the key is new (and is now remembered). An empty key is always new
    // and never stored; with the table full a new key is reported but not stored.
    bool insertIfNew(const char *key);

private:
    struct Entry {
        char key[SCH_TEXT_SIZE];
    };
    platform::CriticalSection lock_;
    std::vector<Entry> entries_;
};

class BaseSearch {
public:
    virtual ~BaseSearch();
    BaseSearch(const BaseSearch &) = delete;
    BaseSearch &operator=(const BaseSearch &) = delete;

    void SetAdapters(const std::uint32_t *broadcasts, const std::uint32_t *addresses, int count);
    void SetCallback(ReportFunction fn, void *user);
    virtual int Start();
    int Stop();
    virtual int Update(const SCH_SEARCH_RESP *request);
    // Whether the values of an update request can go out as they are; checked before
    // Update, so a refused request sends nothing.
    virtual bool CheckUpdate(const SCH_SEARCH_RESP &) const { return true; }

    // The port the searcher socket is bound to while running (0 when closed).
    std::uint16_t boundPort() const;

protected:
    BaseSearch(std::int8_t type, std::uint16_t boundPort, std::uint16_t requestPort, int tableSize,
               int receiveSize = kReceiveBufferSize);

    // The receivers: the main one on the searcher socket, and a second one for
    // protocols that listen on another socket too.
    enum Lane { kMainLane = 0, kSecondLane = 1 };

    // One datagram of positive length, up to the receive size; called on either lane.
    virtual void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) = 0;
    // Builds the protocol's settings change; false when the protocol has none.
    virtual bool buildUpdate(const SCH_SEARCH_RESP &, std::vector<std::uint8_t> *) { return false; }
    // The request broadcast by the sender.
    virtual const std::uint8_t *request(int *size) const = 0;
    // The sender's whole schedule; the default sends to one port.
    virtual void sendSchedule();
    // Two cycles over the adapters' directed broadcasts on the request port.
    void sendAdapterCycles();
    // Called on the main receiver thread before its first wait.
    virtual void onReceiverStart() {}
    // Extra sockets some protocols keep beside the searcher socket.
    virtual void openExtraSockets() {}
    virtual void closeExtraSockets() {}
    // A lane's wait: RecvFromEither's results. The main lane waits on the searcher
    // socket (P2P watches its second socket too); a lane without a socket answers
    // kLaneClosed, which ends its thread.
    virtual int receive(Lane lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from);
    // Starts the second receiver when it is not running yet; false when it was.
    bool startSecondReceiver();
    bool hasSecondReceiver() const { return secondReceiver_ != nullptr; }
    void setRunning() { running_.store(true); }
    // Marks an update as waiting for its answer.
    void beginUpdate() { updatePending_.store(true); }
    // Sends a packet to `first` on firstPort, then to each adapter's directed broadcast
    // on adapterPort, 10 ms apart, stopping at a failed send. The last send's result.
    int sendToAll(const void *data, std::size_t size, std::uint32_t first, std::uint16_t firstPort,
                  std::uint16_t adapterPort);

    // Sleeps unless the searcher is being stopped; false when it is.
    bool pause(int ms);
    // One datagram; bytes sent or -1.
    int sendTo(int socket, const void *data, std::size_t size, std::uint32_t address, std::uint16_t port);
    bool running() const { return running_.load(); }

    // Fills mark, kind and type and reports, unless the device is a duplicate. A reply
    // without a key counts under its sender's address, so one host is one device.
    void reportFound(SCH_SEARCH_RESP *record, const char *key, const platform::Ipv4Endpoint &from);
    // Reports an update answer when one is pending; later answers are dropped.
    void reportUpdateResult(std::int32_t result);
    // What a parser made of a datagram: a found device under `key`, or an answer.
    void report(ReplyKind kind, SCH_SEARCH_RESP *record, const char *key, std::int32_t result,
                const platform::Ipv4Endpoint &from);

    const std::int8_t type_;
    const std::uint16_t protocolPort_;
    const std::uint16_t requestPort_;
    int socket_ = platform::kInvalidSocket;
    int adapterCount_ = 0;
    std::uint32_t broadcasts_[kMaxAdapters] = {};
    std::uint32_t addresses_[kMaxAdapters] = {};
    DuplicateTable table_;
    platform::Waker waker_;

private:
    static unsigned long senderMain(void *self);
    static unsigned long receiverMain(void *self);
    static unsigned long secondReceiverMain(void *self);
    void receiveLoop(Lane lane);

    std::atomic<ReportFunction> report_{nullptr};
    std::atomic<void *> user_{nullptr};
    std::atomic<bool> running_{false};
    std::atomic<bool> updatePending_{false};
    platform::Event stopping_{true};
    platform::ThreadHandle *sender_ = nullptr;
    platform::ThreadHandle *receiver_ = nullptr;
    platform::ThreadHandle *secondReceiver_ = nullptr;
    const int receiveSize_;
};

} // namespace lanscout
