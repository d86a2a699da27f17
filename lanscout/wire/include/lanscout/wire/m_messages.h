// The "HDS/1.0" text messages: header lines ended by CR LF, an empty line, an optional
// body, no terminating NUL. Searches go by broadcast to kSearchPort and to the group on
// kMulticastPort. The searcher and the LAN responder build and read them here, so the
// two client tokens and the key names cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanscout::wire::m {

constexpr std::uint16_t kSearchPort = 12222;
constexpr std::uint16_t kMulticastPort = 12109;
constexpr char kGroup[] = "239.255.255.250";

// Devices of this protocol answer and obey only requests that carry these.
constexpr char kSearchToken[] = "QvLmRtXsKpWdNbHjZcYfGaEuTiOrSlMk";
constexpr char kCommandToken[] = "HnBwXeQaRzLuKdTcMgVsPyJfWoNiEbAh";
static_assert(sizeof kSearchToken == 33 && sizeof kCommandToken == 33, "tokens are 32 letters");

constexpr char kCrLf[] = "\r\n";
constexpr char kSearchLine[] = "SEARCH * HDS/1.0";
constexpr char kCommandLine[] = "CMD * HDS/1.0";
constexpr char kCSeq[] = "CSeq:";
constexpr char kClientId[] = "Client-ID:";
constexpr char kDeviceIdHeader[] = "Device-ID:";
constexpr char kContentLength[] = "Content-Length:";
constexpr int kSearchCSeq = 1;
constexpr int kCommandCSeq = 3;

// The first words of the two command bodies; they also mark our own commands when
// they come back to our sockets.
constexpr char kNetconfSet[] = "netconf set";
constexpr char kHttpPortSet[] = "httpport set";

constexpr char kOk[] = "200 OK";
constexpr char kUnauthorized[] = "401 Unauthorized";

// Keys of a device's reply, one "Key=value" line each.
namespace key {
constexpr char kDeviceId[] = "Device-ID=";
constexpr char kMac[] = "MAC=";
constexpr char kName[] = "Device-Name=";
constexpr char kHttpPort[] = "Http-Port=";
constexpr char kSoftwareVersion[] = "Software-Version=";
constexpr char kWebVersion[] = "Web-Version=";
constexpr char kIp[] = "IP=";
constexpr char kMask[] = "MASK=";
constexpr char kGateway[] = "Gateway=";
constexpr char kDns1[] = "Fdns=";
constexpr char kDns2[] = "Sdns=";
constexpr char kDdnsDomain[] = "DDNS-Domain=";
constexpr char kDhcp[] = "Dhcp=";
} // namespace key

// The whole search request.
std::string searchRequest(std::string_view token = kSearchToken);

// A command around `body`; Content-Length counts the whole body.
std::string command(std::string_view user, std::string_view password, std::string_view deviceId, std::string_view body,
                    std::string_view token = kCommandToken);

struct NetworkSettings {
    std::string ip, mask, gateway, dns1, dns2, mac;
    int dhcp = 0;
};
std::string networkBody(const NetworkSettings &s);
std::string httpPortBody(int port);

// The text between the first occurrence of `key` and the next CR LF after it; false
// when either is missing. Only `text` is searched.
bool headerValue(std::string_view text, std::string_view key, std::string_view *value);

// The decimal number after the first "CSeq:"; false without one, or when it has no
// digits or more than nine.
bool cseq(std::string_view text, int *value);

// Leading decimal digits of a value, saturating at `limit`; 0 without digits.
unsigned long decimalPrefix(std::string_view text, unsigned long limit);

// A message's body: what follows the first empty line ("" when there is none).
std::string_view body(std::string_view text);

} // namespace lanscout::wire::m
