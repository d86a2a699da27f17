// M searcher: the "HDS/1.0" text protocol, by broadcast on port 12222 and through the
// multicast group on 12109, each with a receiver of its own.
#pragma once

#include "base_search.h"

#include "platform/lock.h"

#include <string_view>

namespace lanscout {

constexpr int kMReceiveSize = 2048;

// The value after the first `key` up to the next CR LF, cut to fit `out`; null (and
// `out` empty) when the key or the CR LF after it is missing. Only `text` is read.
const char *GetHeaderValue(std::string_view text, const char *key, char (&out)[SCH_TEXT_SIZE]);

// A device reply (fills *record) or the answer to a command (sets *result: 0 for
// "200 OK", SCH_ERR_AUTH for "401 Unauthorized", SCH_ERR_DEVICE otherwise). Our own
// search requests and commands, which come back to both sockets, are ignored.
ReplyKind ParseMReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

// The commands an update request asks for, by its mask bits (empty when not asked).
std::string BuildMNetworkCommand(const SCH_SEARCH_RESP &request);
std::string BuildMHttpPortCommand(const SCH_SEARCH_RESP &request);

// The values become command text: none may add a line, an option or a command.
bool CheckMUpdate(const SCH_SEARCH_RESP &request);

class MSearch : public BaseSearch {
public:
    MSearch();
    ~MSearch() override;
    int Start() override;
    // SCH_ERR_SOCKET when not searching; otherwise the last send's result.
    int Update(const SCH_SEARCH_RESP *request) override;
    bool CheckUpdate(const SCH_SEARCH_RESP &request) const override;

protected:
    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    const std::uint8_t *request(int *size) const override;
    void sendSchedule() override;
    void closeExtraSockets() override;
    int receive(Lane lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from) override;

private:
    // Both commands answer with CSeq 3 and nothing else tells the answers apart. A
    // device answers in order, from the socket that took the command, once per copy
    // it got (the group's and the broadcast's): so a sender's n-th answer is for the
    // n-th command sent. The result is reported at the first failure, or once every
    // command has succeeded.
    void onAnswer(std::int32_t result, const platform::Ipv4Endpoint &from);
    void openMulticastSocket();
    // Sends one command to the group, then to each adapter's broadcast.
    int sendCommand(const std::string &command, unsigned commandBit);

    static constexpr int kMaxAnswerSenders = 16;
    struct AnswerSender {
        platform::Ipv4Endpoint endpoint;
        int answers = 0; // answers credited so far
    };

    int multicastSocket_ = platform::kInvalidSocket;
    platform::CriticalSection answerLock_;
    unsigned awaited_ = 0;  // mask bits of commands not yet answered with success
    unsigned sent_[2] = {}; // the bits of the commands sent, in order
    int sentCount_ = 0;
    AnswerSender senders_[kMaxAnswerSenders];
    int senderCount_ = 0;
};

} // namespace lanscout
