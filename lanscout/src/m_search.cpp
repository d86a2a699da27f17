/*
 * Finds and configures M devices with text messages over two sockets: the base's broadcast socket
 * and a multicast one read by the second receiver. Both lanes feed handleDatagram, which reports a
 * device or passes a command answer to onAnswer. Update sends up to two commands, and answers are
 * matched to them by their order from each sender. That bookkeeping is shared between the updating
 * thread and the receivers under answerLock_.
 */
#include "m_search.h"

#include "lanscout/wire/m_messages.h"

#include "platform/time.h"

#include <cctype>
#include <cstring>

namespace lanscout {

namespace m = wire::m;

namespace {

const std::string kMRequest = m::searchRequest();

constexpr int kPortCommandDelayMs = 400;

std::uint32_t groupAddress()
{
    std::uint32_t group = 0;
    platform::parseIpv4(m::kGroup, &group);
    return group;
}

// Six hexadecimal pairs joined by ':'.
bool isMacText(const char (&mac)[SCH_TEXT_SIZE])
{
    for (int i = 0; i < 17; ++i) {
        const char c = mac[i];
        // Positions 2, 5, 8, 11 and 14 must be ':'. A short text fails at its terminator, which is
        // neither a digit nor ':', so nothing behind it is examined.
        const bool ok = i % 3 == 2 ? c == ':' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok)
            return false;
    }
    return mac[17] == '\0';
}

std::uint32_t readNumber(std::string_view text, const char *key, unsigned long limit)
{
    std::string_view value;
    // A missing header gives 0, the same as a header that says 0.
    return m::headerValue(text, key, &value) ? static_cast<std::uint32_t>(m::decimalPrefix(value, limit)) : 0;
}

} // namespace

const char *GetHeaderValue(std::string_view text, const char *key, char (&out)[SCH_TEXT_SIZE])
{
    std::string_view value;
    if (!m::headerValue(text, key, &value)) {
        out[0] = '\0';
        return nullptr;
    }
    setText(out, value);
    return out;
}

ReplyKind ParseMReply(const Datagram &d, SCH_SEARCH_RESP *r, std::int32_t *result)
{
    const std::string_view text(reinterpret_cast<const char *>(d.data), static_cast<std::size_t>(d.length));
    const auto has = [&text](const char *s) { return text.find(s) != std::string_view::npos; };
    int cseq = 0;
    // Answers are told apart by sequence number before the OK test below, because a successful
    // answer contains OK too and would otherwise be parsed as a device.
    if (m::cseq(text, &cseq) && cseq == m::kCommandCSeq) {
        // Commands go to the group that the second socket joins, so they can arrive here as well;
        // a packet holding the command text is not an answer.
        if (has(m::kNetconfSet) || has(m::kHttpPortSet))
            return ReplyKind::Ignored;
        *result = has(m::kUnauthorized) ? SCH_ERR_AUTH : has(m::kOk) ? 0 : SCH_ERR_DEVICE;
        return ReplyKind::UpdateAnswer;
    }
    if (!has(m::kOk))
        return ReplyKind::Ignored;
    std::memset(r, 0, sizeof *r);
    if (!GetHeaderValue(text, m::key::kDeviceId, r->deviceId))
        return ReplyKind::Ignored;
    GetHeaderValue(text, m::key::kMac, r->mac);
    GetHeaderValue(text, m::key::kName, r->name);
    r->httpPort = static_cast<std::uint16_t>(readNumber(text, m::key::kHttpPort, 65535));
    GetHeaderValue(text, m::key::kSoftwareVersion, r->softwareVersion);
    GetHeaderValue(text, m::key::kWebVersion, r->webVersion);
    GetHeaderValue(text, m::key::kIp, r->ip);
    GetHeaderValue(text, m::key::kMask, r->mask);
    GetHeaderValue(text, m::key::kGateway, r->gateway);
    GetHeaderValue(text, m::key::kDns1, r->dns1);
    GetHeaderValue(text, m::key::kDns2, r->dns2);
    GetHeaderValue(text, m::key::kDdnsDomain, r->ddnsDomain);
    r->dhcp = static_cast<std::uint8_t>(readNumber(text, m::key::kDhcp, 0xffffffffu) & 0xff);
    r->type = SCH_TYPE_M;
    return ReplyKind::Device;
}

std::string BuildMNetworkCommand(const SCH_SEARCH_RESP &q)
{
    // An empty string tells Update that this command was not asked for and must not be sent.
    if (!(q.updateMask & SCH_UPDATE_NETWORK))
        return {};
    m::NetworkSettings s;
    s.ip = fieldText(q.ip);
    s.mask = fieldText(q.mask);
    s.gateway = fieldText(q.gateway);
    s.dns1 = fieldText(q.dns1);
    s.dns2 = fieldText(q.dns2);
    s.mac = fieldText(q.mac);
    s.dhcp = q.dhcp;
    return m::command(fieldText(q.user), fieldText(q.password), fieldText(q.deviceId), m::networkBody(s));
}

std::string BuildMHttpPortCommand(const SCH_SEARCH_RESP &q)
{
    if (!(q.updateMask & SCH_UPDATE_HTTP_PORT))
        return {};
    return m::command(fieldText(q.user), fieldText(q.password), fieldText(q.deviceId), m::httpPortBody(q.httpPort));
}

bool CheckMUpdate(const SCH_SEARCH_RESP &q)
{
    if (q.updateMask & SCH_UPDATE_NETWORK) {
        // Only the verdict of the parse matters here; the bytes are thrown away. The DNS addresses
        // may be empty, the other three may not.
        std::uint8_t unused[4];
        if (!parseDottedQuad(q.ip, unused) || !parseDottedQuad(q.mask, unused) || !parseDottedQuad(q.gateway, unused) ||
            !isEmptyOrDottedQuad(q.dns1) || !isEmptyOrDottedQuad(q.dns2) || !isMacText(q.mac))
            return false;
    }
    if ((q.updateMask & SCH_UPDATE_HTTP_PORT) && q.httpPort == 0)
        return false;
    // These texts are tested whatever the mask says, since both commands carry them. A line break
    // inside one would split the message's line.
    return hasNoneOf(q.user, "\r\n:") && hasNoneOf(q.password, "\r\n") && hasNoneOf(q.deviceId, "\r\n");
}

MSearch::MSearch() : BaseSearch(SCH_TYPE_M, m::kSearchPort, m::kSearchPort, 100, kMReceiveSize) {}

MSearch::~MSearch()
{
    // Has to happen here: from the base destructor, Stop would reach the empty base version of
    // closeExtraSockets and leave the multicast socket open.
    Stop();
}

int MSearch::Start()
{
    // The multicast side comes up first, whether or not its socket opens; the
    // broadcast side works without it.
    if (!hasSecondReceiver()) {
        // The second receiver tests the running flag on entry, and BaseSearch::Start sets it only
        // later.
        setRunning();
        openMulticastSocket();
        // If the socket did not open, this thread ends at once with kLaneClosed, but its handle
        // stays until Stop, so calling Start again does not retry the multicast side.
        startSecondReceiver();
    }
    return BaseSearch::Start();
}

void MSearch::openMulticastSocket()
{
    if (multicastSocket_ >= 0)
        return;
    multicastSocket_ = platform::udpCreate();
    if (multicastSocket_ < 0)
        return;
    const int size = platform::udpReceiveBufferSize(multicastSocket_);
    bool ok = size >= 0 && platform::udpSetReceiveBufferSize(multicastSocket_, size * 4);
    // Must precede the bind to let the port be shared. Its result is not counted, because a port
    // that cannot be shared makes the bind fail anyway.
    platform::udpSetReuseAddress(multicastSocket_, true);
    std::uint32_t group = 0;
    ok = platform::parseIpv4(m::kGroup, &group) && ok;
    ok = ok && platform::udpBind(multicastSocket_, 0, m::kMulticastPort) &&
         platform::udpJoinMulticast(multicastSocket_, group, 0);
    if (!ok)
        platform::udpClose(&multicastSocket_);
}

void MSearch::closeExtraSockets()
{
    platform::udpClose(&multicastSocket_);
}

int MSearch::receive(Lane lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from)
{
    if (lane == kMainLane)
        return BaseSearch::receive(lane, buffer, size, from);
    if (multicastSocket_ < 0)
        return kLaneClosed;
    return RecvWithTimeout(multicastSocket_, buffer, size, from, &waker_);
}

void MSearch::sendSchedule()
{
    const std::size_t size = kMRequest.size();
    const std::uint32_t group = groupAddress();
    sendTo(socket_, kMRequest.data(), size, kLimitedBroadcast, m::kSearchPort);
    if (!pause(10))
        return;
    for (int i = 0; i < 2; ++i) {
        // The result is ignored, so a host that cannot send multicast still goes on to the adapter
        // broadcasts.
        sendTo(socket_, kMRequest.data(), size, group, m::kMulticastPort);
        if (!pause(10))
            return;
    }
    sendAdapterCycles();
}

void MSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from)
{
    SCH_SEARCH_RESP record;
    std::int32_t result = 0;
    switch (ParseMReply(d, &record, &result)) {
    case ReplyKind::Device:
        // Without a MAC the device identifier keeps such a device to one report.
        reportFound(&record, record.mac[0] != '\0' ? record.mac : record.deviceId, from);
        break;
    case ReplyKind::UpdateAnswer:
        // Not reported directly, because an update may consist of two commands and needs a single
        // result.
        onAnswer(result, from);
        break;
    case ReplyKind::Ignored:
        break;
    }
}

const std::uint8_t *MSearch::request(int *size) const
{
    *size = static_cast<int>(kMRequest.size());
    return reinterpret_cast<const std::uint8_t *>(kMRequest.data());
}

bool MSearch::CheckUpdate(const SCH_SEARCH_RESP &request) const
{
    return CheckMUpdate(request);
}

int MSearch::Update(const SCH_SEARCH_RESP *request)
{
    if (socket_ < 0)
        return SCH_ERR_SOCKET;
    if (!request)
        return 0;
    const std::string network = BuildMNetworkCommand(*request);
    const std::string port = BuildMHttpPortCommand(*request);
    {
        platform::Locker l(answerLock_);
        // Other mask bits have no command here; if kept, they would never be cleared and a full
        // success would never be reported.
        awaited_ = request->updateMask & (SCH_UPDATE_NETWORK | SCH_UPDATE_HTTP_PORT);
        sentCount_ = 0;
        senderCount_ = 0;
    }
    beginUpdate();
    int rc = 0;
    if (!network.empty())
        rc = sendCommand(network, SCH_UPDATE_NETWORK);
    if (!port.empty()) {
        // This blocks the calling thread for 400 ms, even when no network command went out before.
        // The value returned in the end is that of the last command sent.
        platform::sleepMs(kPortCommandDelayMs);
        rc = sendCommand(port, SCH_UPDATE_HTTP_PORT);
    }
    return rc;
}

int MSearch::sendCommand(const std::string &command, unsigned commandBit)
{
    {
        // Counted before it goes out: the answer may come back before the send returns.
        platform::Locker l(answerLock_);
        // The order of this list is what onAnswer relies on to tell which command an answer
        // belongs to.
        if (sentCount_ < 2)
            sent_[sentCount_++] = commandBit;
    }
    // Sent without the lock, so a receiver can handle answers while sendToAll sleeps between
    // adapters.
    return sendToAll(command.data(), command.size(), groupAddress(), m::kMulticastPort, m::kSearchPort);
}

void MSearch::onAnswer(std::int32_t result, const platform::Ipv4Endpoint &from)
{
    {
        platform::Locker l(answerLock_);
        AnswerSender *sender = nullptr;
        for (int i = 0; i < senderCount_ && !sender; ++i)
            if (senders_[i].endpoint.address == from.address && senders_[i].endpoint.port == from.port)
                sender = &senders_[i];
        if (!sender) {
            // Once the sender table is full, answers from further senders are dropped until the
            // next update empties it.
            if (senderCount_ == kMaxAnswerSenders)
                return;
            sender = &senders_[senderCount_++];
            *sender = AnswerSender{from, 0};
        }
        if (sender->answers >= sentCount_)
            return; // no command of ours is waiting for another answer from this sender
        // With both commands sent, a sender's first answer stands for the network command and its
        // second for the port command. If only one was sent, a second answer has already been
        // turned away above.
        const unsigned bit = sent_[sender->answers++];
        // Successes clear bits shared by all senders, and only the one that clears the last bit is
        // reported. A failure skips this and is reported at once.
        if (result == 0) {
            awaited_ &= ~bit;
            if (awaited_ != 0)
                return; // a single success does not stand for both commands
        }
    }
    // Called after the lock is released, so the callback does not run while answerLock_ is held.
    // After a reported failure the pending flag is down, and later answers to this update are
    // dropped.
    reportUpdateResult(result);
}

} // namespace lanscout
