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
    void openMulticastSocket();
    // Both commands answer with CSeq 3, so an answer counts for the command sent last.
    void onAnswer(std::int32_t result);
    // Sends one command to the group, then to each adapter's broadcast.
    int sendCommand(const std::string &command, unsigned commandBit);

    int multicastSocket_ = platform::kInvalidSocket;
    platform::CriticalSection answerLock_;
    unsigned awaited_ = 0; // mask bits of commands not yet answered with success
    unsigned current_ = 0; // the bit of the command sent last
};

} // namespace lanscout
