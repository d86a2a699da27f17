/*
 * Runs a search on a UDP socket with a sender and a receiver thread, leaving the packet contents
 * to derived classes. Start opens the socket and starts both threads; datagrams then pass through
 * handleDatagram and the report methods to the callback. The running flag ends the loops, while
 * the waker and the stop event cut short the waits that Stop would otherwise sit through. Adapters
 * are read without a lock, so they have to be set before Start.
 */
#include "base_search.h"

#include "platform/time.h"

#include <cstring>
#include <string>

namespace lanscout {

std::uint16_t NextRandomPort()
{
    static std::atomic<unsigned> counter{0};
    const unsigned k = counter.fetch_add(1) % 10;
    // The clock picks one of 100 ports and the counter shifts it by tens, so two calls in the same
    // millisecond differ. With the clock at 1234 and k at 3 the port is 64000 + 34 + 30 = 64064.
    return static_cast<std::uint16_t>(64000 + platform::monotonicMs() % 100 + 10 * k);
}

int CreateSearchSocket(std::uint16_t *port)
{
    int fd = platform::udpCreate();
    if (fd < 0)
        return -1;
    int result = 0;
    const bool broadcast = platform::udpSetBroadcast(fd, true);
    const bool reuse = platform::udpSetReuseAddress(fd, true);
    // This failure does not skip the steps below; a later failure replaces the code, and any
    // negative code closes the socket at the end.
    if (!broadcast || !reuse)
        result = -2;
    const int size = platform::udpReceiveBufferSize(fd);
    if (size < 0) {
        result = -3;
    } else if (!platform::udpSetReceiveBufferSize(fd, size * 4)) {
        result = -4;
    } else {
        std::uint16_t bindPort = port ? *port : 0;
        if (bindPort == 0) {
            bindPort = NextRandomPort();
            if (port)
                *port = bindPort;
        }
        if (!platform::udpBind(fd, 0, bindPort))
            result = -5;
    }
    if (result < 0) {
        platform::udpClose(&fd);
        return result;
    }
    return fd;
}

int RecvFromEither(int a, int b, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from,
                   const platform::Waker *waker)
{
    const int sockets[2] = {a, b};
    // RecvWithTimeout passes the same socket twice; it is then listed once, and only bit 0 of
    // ready can count.
    const int count = b >= 0 && b != a ? 2 : 1;
    unsigned ready = 0;
    switch (platform::waitReadable(sockets, count, kReceiveWaitMs, waker, &ready)) {
    case platform::WaitResult::Failed:
        return -1;
    case platform::WaitResult::Timeout:
    case platform::WaitResult::Woken:
        return 0;
    case platform::WaitResult::Ready:
        break;
    }
    int socket = -1;
    // Bit 1 stands for sockets[1], which is b. When ready is 3, b is read now and the datagram on
    // a stays queued for the next call.
    if (count == 2 && (ready & 2u))
        socket = b;
    else if (ready & 1u)
        socket = a;
    if (socket < 0)
        return -4;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    const platform::ReceivedDatagram got = platform::udpReceive(socket, buffer, static_cast<std::size_t>(size));
    if (from)
        *from = got.from;
    if (got.length < 0)
        return -2;
    // Zero already means time-out or wake-up, so an empty datagram needs a code of its own.
    if (got.length == 0)
        return -3;
    return got.length;
}

void DuplicateTable::clear()
{
    platform::Locker l(lock_);
    for (Entry &e : entries_)
        std::memset(e.key, 0, sizeof e.key);
}

bool DuplicateTable::insertIfNew(const char *key)
{
    char k[SCH_TEXT_SIZE] = {};
    // The copy is cut to 63 characters and padded with zeros, so comparing whole entries is exact
    // and longer keys are told apart by their first 63 characters only.
    std::strncpy(k, key, sizeof k - 1);
    if (k[0] == '\0')
        return true;
    // Held across both the search and the insertion, so that two receiver threads with the same
    // key cannot both find it missing and store it.
    platform::Locker l(lock_);
    Entry *firstEmpty = nullptr;
    for (Entry &e : entries_) {
        if (e.key[0] == '\0') {
            if (!firstEmpty)
                firstEmpty = &e;
        } else if (std::memcmp(e.key, k, sizeof k) == 0) {
            return false;
        }
    }
    if (firstEmpty)
        std::memcpy(firstEmpty->key, k, sizeof k);
    return true;
}

BaseSearch::BaseSearch(std::int8_t type, std::uint16_t boundPort, std::uint16_t requestPort, int tableSize,
                       int receiveSize)
    : type_(type), protocolPort_(boundPort), requestPort_(requestPort), table_(tableSize), receiveSize_(receiveSize)
{
}

BaseSearch::~BaseSearch()
{
    Stop();
}

void BaseSearch::SetAdapters(const std::uint32_t *broadcasts, const std::uint32_t *addresses, int count)
{
    // Bad input leaves no adapters, and then only the first destination of each schedule is sent
    // to. Beyond kMaxAdapters the rest are dropped: of 12 adapters the first 10 are kept.
    if (count < 0 || !broadcasts || !addresses)
        count = 0;
    if (count > kMaxAdapters)
        count = kMaxAdapters;
    adapterCount_ = count;
    for (int i = 0; i < count; ++i) {
        broadcasts_[i] = broadcasts[i];
        addresses_[i] = addresses[i];
    }
}

void BaseSearch::SetCallback(ReportFunction fn, void *user)
{
    // Set the callback before Start: these are two separate stores, and a report between them
    // would pair the new function with the old user pointer.
    report_.store(fn);
    user_.store(user);
}

std::uint16_t BaseSearch::boundPort() const
{
    return socket_ >= 0 ? platform::udpLocalPort(socket_) : 0;
}

int BaseSearch::Start()
{
    if (receiver_)
        return 0;
    // Must be true before a receiver starts, because receiveLoop tests it first and would
    // otherwise return at once.
    running_.store(true);
    openExtraSockets();
    if (socket_ < 0) {
        // The table lives as long as the socket, so a device can be reported again only after Stop
        // and a new Start.
        table_.clear();
        std::uint16_t port = protocolPort_;
        int s = CreateSearchSocket(&port);
        if (s < 0) {
            std::uint16_t fallback = 0;
            s = CreateSearchSocket(&fallback);
        }
        if (s < 0)
            return SCH_ERR_SOCKET;
        socket_ = s;
    }
    waker_.reset();
    stopping_.reset();
    sender_ = platform::startThread(senderMain, this);
    receiver_ = platform::startThread(receiverMain, this);
    return 0;
}

int BaseSearch::Stop()
{
    // Cleared before the wake-ups, so a thread returning from its wait sees false and does not
    // wait again. Stop may be called repeatedly, but not from the report callback, which runs on a
    // receiver thread and would be joining itself.
    running_.store(false);
    // Wake the threads and let them finish before their sockets go away.
    waker_.wake();
    stopping_.set();
    for (platform::ThreadHandle **t : {&sender_, &receiver_, &secondReceiver_}) {
        if (*t) {
            (*t)->join();
            platform::closeThread(*t);
            *t = nullptr;
        }
    }
    platform::udpClose(&socket_);
    closeExtraSockets();
    // Reset only after the joins; earlier, a thread that had not yet reached its wait could miss
    // the signal.
    waker_.reset();
    stopping_.reset();
    return 0;
}

int BaseSearch::Update(const SCH_SEARCH_RESP *request)
{
    std::vector<std::uint8_t> packet;
    if (!request || !buildUpdate(*request, &packet))
        return 0;
    // Set before sending, since reportUpdateResult drops an answer that arrives while nothing is
    // pending.
    beginUpdate();
    return sendToAll(packet.data(), packet.size(), kLimitedBroadcast, requestPort_, requestPort_);
}

int BaseSearch::sendToAll(const void *data, std::size_t size, std::uint32_t first, std::uint16_t firstPort,
                          std::uint16_t adapterPort)
{
    int rc = sendTo(socket_, data, size, first, firstPort);
    // These sleeps block the caller and are not shortened by Stop: with 10 adapters they add up to
    // 110 ms.
    platform::sleepMs(10);
    for (int i = 0; i < adapterCount_ && rc >= 0; ++i) {
        rc = sendTo(socket_, data, size, broadcasts_[i], adapterPort);
        platform::sleepMs(10);
    }
    return rc;
}

bool BaseSearch::startSecondReceiver()
{
    if (secondReceiver_)
        return false;
    secondReceiver_ = platform::startThread(secondReceiverMain, this);
    return true;
}

bool BaseSearch::pause(int ms)
{
    return !stopping_.wait(ms);
}

int BaseSearch::sendTo(int socket, const void *data, std::size_t size, std::uint32_t address, std::uint16_t port)
{
    if (socket < 0)
        return -1;
    return platform::udpSendTo(socket, data, size, platform::Ipv4Endpoint{address, port});
}

void BaseSearch::sendSchedule()
{
    int size = 0;
    const std::uint8_t *req = request(&size);
    sendTo(socket_, req, static_cast<std::size_t>(size), kLimitedBroadcast, requestPort_);
    if (!pause(10))
        return;
    sendAdapterCycles();
}

void BaseSearch::sendAdapterCycles()
{
    int size = 0;
    const std::uint8_t *req = request(&size);
    // With two adapters a cycle takes about 20 + 10 + 10 = 40 ms, so the pair takes about 80 ms.
    for (int cycle = 0; cycle < 2 && running(); ++cycle) {
        if (!pause(20))
            return;
        for (int i = 0; i < adapterCount_; ++i) {
            // A failed send ends this cycle only; the next one starts again from the first
            // adapter.
            if (sendTo(socket_, req, static_cast<std::size_t>(size), broadcasts_[i], requestPort_) < 0)
                break;
            if (!pause(10))
                return;
        }
    }
}

int BaseSearch::receive(Lane lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from)
{
    if (lane != kMainLane)
        return kLaneClosed;
    return RecvWithTimeout(socket_, buffer, size, from, &waker_);
}

namespace {

// The duplicate key of a reply that carries none: "@" and its sender's address.
std::string SenderKey(const platform::Ipv4Endpoint &from)
{
    return "@" + platform::ipv4ToText(from.address);
}

} // namespace

void BaseSearch::reportFound(SCH_SEARCH_RESP *record, const char *key, const platform::Ipv4Endpoint &from)
{
    const std::string sender = key[0] == '\0' ? SenderKey(from) : std::string();
    // The key is remembered even when no callback is set, so a callback added later does not hear
    // of that device in this search.
    if (!table_.insertIfNew(sender.empty() ? key : sender.c_str()))
        return;
    record->mark = SCH_RESP_MARK;
    record->kind = SCH_KIND_FOUND;
    record->type = type_;
    if (ReportFunction fn = report_.load())
        fn(record, SCH_RESP_SIZE, user_.load());
}

void BaseSearch::report(ReplyKind kind, SCH_SEARCH_RESP *record, const char *key, std::int32_t result,
                        const platform::Ipv4Endpoint &from)
{
    if (kind == ReplyKind::Device)
        reportFound(record, key, from);
    else if (kind == ReplyKind::UpdateAnswer)
        reportUpdateResult(result);
}

void BaseSearch::reportUpdateResult(std::int32_t result)
{
    // Test and clear are one atomic step, so of two answers arriving on different lanes only one
    // is reported.
    if (!updatePending_.exchange(false))
        return;
    SCH_SEARCH_RESP record{};
    record.mark = SCH_RESP_MARK;
    record.kind = SCH_KIND_UPDATE_RESULT;
    record.result = result;
    record.type = type_;
    if (ReportFunction fn = report_.load())
        fn(&record, SCH_RESULT_SIZE, user_.load());
}

unsigned long BaseSearch::senderMain(void *self)
{
    static_cast<BaseSearch *>(self)->sendSchedule();
    return 0;
}

unsigned long BaseSearch::receiverMain(void *self)
{
    static_cast<BaseSearch *>(self)->receiveLoop(kMainLane);
    return 0;
}

unsigned long BaseSearch::secondReceiverMain(void *self)
{
    static_cast<BaseSearch *>(self)->receiveLoop(kSecondLane);
    return 0;
}

void BaseSearch::receiveLoop(Lane lane)
{
    if (lane == kMainLane)
        onReceiverStart();
    // Each receiver thread has its own buffer. The Datagram handed on points into it, so a handler
    // must copy what it wants to keep beyond its return.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(receiveSize_));
    while (running()) {
        platform::Ipv4Endpoint from;
        const int n = receive(lane, buffer.data(), receiveSize_, &from);
        if (n == kLaneClosed)
            return;
        if (n == -1) {
            pause(10); // never spin on a failing wait
            continue;
        }
        // A failed receive or an empty datagram is dropped; only Stop ends the loop.
        if (n <= 0)
            continue;
        handleDatagram(Datagram{buffer.data(), n}, from);
    }
}

} // namespace lanscout
