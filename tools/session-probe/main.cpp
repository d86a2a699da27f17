// session-probe: connects to one device through the client's session layer
// (by address and port, or by DID over the peer-to-peer library) and prints the
// status progression, the audio/video record and the reply to one request.
#include "session/device_messages.h"
#include "session/kvp2p_appsdk.h"
#include "session/p2p_servers.h"
#include "session/rq_appsdk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens one device session, reports how the connection went, and can then send a request and count
// stream frames. main picks an AddressTarget or a DidTarget and drives either through Target;
// their callbacks deliver into a single Probe on main's stack. onMessage records statuses and the
// reply under the mutex and signals cv, on which main waits. The request number must be set before
// connect, since onMessage reads it, and main closes the target before the Probe goes away.
struct Probe {
    std::mutex m;
    std::condition_variable cv;
    // In order of arrival; main judges the connection by the last one.
    std::vector<int> statuses;
    // Zero means that no request was made. The reply is expected under the next number, so request
    // 100 waits for message 101.
    int request = 0;
    bool replied = false;
    std::vector<unsigned char> reply;
    // Atomic because the stream callback counts without taking the mutex.
    std::atomic<long> frames{0};
};

const char *statusText(int s)
{
    static const char *texts[] = {"Status unknown", "Connecting",      "Initializing",
                                  "Connect Failed", "Disconnected",    "Invalid ID",
                                  "Offline",        "Connect timeout", "Username or password error",
                                  "Invalid App",    "Exceed max user", "Connected"};
    // The range test keeps the index inside the twelve texts; 3 gives "Connect Failed", and 12 or
    // a negative status gives "?".
    return s >= 0 && s <= 11 ? texts[s] : "?";
}

// Sorts each message into one of three kinds: a status, the awaited reply, or anything else, which
// is only printed.
int onMessage(int, int type, const char *rec, int len, void *user)
{
    // Shared by both paths, so the first argument is not used.
    auto *p = static_cast<Probe *>(user);
    std::lock_guard<std::mutex> g(p->m);
    // A status record starts with two 4-byte integers; a shorter one is not read as a status and
    // falls to the later branches.
    if (type == SESSION_MSG_STATUS && len >= 8) {
        int status, value;
        // Copied with memcpy because a char pointer need not be aligned for an int.
        std::memcpy(&status, rec, 4);
        std::memcpy(&value, rec + 4, 4);
        std::printf("status %d %s (value %d)\n", status, statusText(status), value);
        p->statuses.push_back(status);
    } else if (p->request && type == p->request + 1) {
        // Keeps a copy of its own, so main can print the bytes after the callback has returned. A
        // further message of this type replaces it.
        p->reply.assign(rec, rec + len);
        p->replied = true;
    } else {
        std::printf("message %d, %d bytes\n", type, len);
    }
    std::fflush(stdout);
    // Sent for every message, whatever its kind; a waiter tests its own condition again and goes
    // on sleeping if it is not met.
    p->cv.notify_all();
    return 0;
}

int onStream(int, const char *, int, void *user)
{
    static_cast<Probe *>(user)->frames++;
    return 0;
}

// Only prints, so it needs neither the Probe nor its mutex.
int onEvent(int, int type, const char *, int len, void *)
{
    std::printf("event %d, %d bytes\n", type, len);
    return 0;
}

// The DID library passes a text where the other passes a handle. These three adapters drop it and
// hand the rest on, so both paths share one set of handlers.
int onDidMessage(const char *, int type, const char *rec, int len, void *user)
{
    return onMessage(0, type, rec, len, user);
}
int onDidStream(const char *, const char *frame, int len, void *user)
{
    return onStream(0, frame, len, user);
}
int onDidEvent(const char *, int type, const char *data, int len, void *user)
{
    return onEvent(0, type, data, len, user);
}

// One device session, by handle or by DID.
class Target {
public:
    // main deletes the target through a pointer to this base, which requires a virtual destructor.
    virtual ~Target() = default;
    // 0 when the connect was accepted; the callbacks are registered after it.
    virtual int connect(const std::string &user, const char *password, Probe *probe) = 0;
    // main prints the record only when this returns 0.
    virtual int avInfo(TQ_AVCodecInfo *av) = 0;
    // A request without a record is passed as a null pointer with length 0. Any result but 0
    // counts as not sent.
    virtual int command(int type, const char *record, int length) = 0;
    // main also calls this after a refused connect, so it has to cope with a session that was not
    // fully set up.
    virtual void close() = 0;
};

// Session by address and port, held through an integer handle that connect obtains and close gives
// back.
class AddressTarget : public Target {
public:
    AddressTarget(std::string address, std::uint16_t port) : address_(std::move(address)), port_(port) {}
    int connect(const std::string &user, const char *password, Probe *probe) override
    {
        if (RQ_CreateHandle(&handle_) != 0) {
            std::fprintf(stderr, "session-probe: no session handle\n");
            return -1;
        }
        TQ_RQConnectInfo info;
        // Zeroing the record and copying at most size - 1 characters leaves a terminator in each
        // text field, which strncpy alone does not guarantee for a long text.
        std::memset(&info, 0, sizeof(info));
        std::strncpy(info.address, address_.c_str(), sizeof(info.address) - 1);
        info.port = port_;
        std::strncpy(info.user, user.c_str(), sizeof(info.user) - 1);
        std::strncpy(info.password, password, sizeof(info.password) - 1);
        const int rc = RQ_Connect(handle_, &info);
        std::memset(&info, 0, sizeof(info));
        if (rc == 0) {
            RQ_SetStreamCallback(handle_, onStream, probe);
            RQ_SetMsgCallback(handle_, onMessage, probe);
            RQ_SetEventCallback(handle_, onEvent, probe);
        }
        return rc;
    }
    int avInfo(TQ_AVCodecInfo *av) override { return RQ_GetAVCodecInfo(handle_, av); }
    int command(int type, const char *record, int length) override
    {
        return RQ_SendCommand(handle_, type, record, length);
    }
    void close() override
    {
        // Zero is the initial value and stands for no handle, so there is nothing to give back.
        if (!handle_)
            return;
        // Disconnecting needs the handle, so it comes before the release.
        RQ_Disconnect(handle_);
        RQ_ReleaseHandle(&handle_);
    }

private:
    std::string address_;
    std::uint16_t port_;
    int handle_ = 0;
};

// Session by DID. There is no handle; the DID text names the session in each call.
class DidTarget : public Target {
public:
    explicit DidTarget(std::string did) : did_(std::move(did)) {}
    int connect(const std::string &user, const char *password, Probe *probe) override
    {
        TQ_P2PInitEntry entries[2];
        std::memset(entries, 0, sizeof(entries));
        session::fillInitEntries(entries);
        const int init = KVP2P_Initialize(entries, 2);
        // A failed start is returned as the connect result, so main treats it like a refused
        // connection.
        if (init != 0) {
            std::fprintf(stderr, "session-probe: the peer-to-peer library did not start (%d)\n", init);
            return init;
        }
        const int rc = KVP2P_Connect(did_.c_str(), user.c_str(), password);
        if (rc == 0) {
            KVP2P_SetStreamCallback(did_.c_str(), onDidStream, probe);
            KVP2P_SetMsgCallback(did_.c_str(), onDidMessage, probe);
            KVP2P_SetEventCallback(did_.c_str(), onDidEvent, probe);
        }
        return rc;
    }
    int avInfo(TQ_AVCodecInfo *av) override { return KVP2P_GetAVCodecInfo(did_.c_str(), av); }
    int command(int type, const char *record, int length) override
    {
        return KVP2P_SendCommand(did_.c_str(), type, record, length);
    }
    void close() override { KVP2P_Disconnect(did_.c_str()); }

private:
    std::string did_;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: session-probe (--address HOST --port PORT | --did DID) --user NAME [--password-env VAR]\n"
                 "                     [--request TYPE [--record HEX]] [--stream SECONDS] [--timeout MS]\n"
                 "  --did connects through the peer-to-peer library, with the client's\n"
                 "  servers (the test server on 127.0.0.1 to 127.0.0.3).\n"
                 "  The password is read from the environment variable VAR (default\n"
                 "  VELDANOR_PROBE_PASSWORD), so it never shows in the process list.\n");
}

// Turns pairs of digits into bytes: "4401" becomes 0x44 0x01. An empty text succeeds with no bytes
// and an odd number of digits fails at once. After a failure further in, the bytes converted so
// far remain in `out`; main then exits without using them.
bool parseHex(const std::string &s, std::vector<char> *out)
{
    if (s.size() % 2)
        return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned v;
        if (std::sscanf(s.c_str() + i, "%2x", &v) != 1)
            return false;
        out->push_back(static_cast<char>(v));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::string address, did, user, passwordEnv = "VELDANOR_PROBE_PASSWORD";
    long port = 0, request = 0, streamSeconds = 0, timeoutMs = 15000;
    std::vector<char> record;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without its value matches none of the branches that need one and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        if (a == "--address" && hasValue)
            address = argv[++i];
        else if (a == "--did" && hasValue)
            did = argv[++i];
        else if (a == "--port" && hasValue)
            port = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--user" && hasValue)
            user = argv[++i];
        else if (a == "--password-env" && hasValue)
            passwordEnv = argv[++i];
        else if (a == "--request" && hasValue)
            request = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--record" && hasValue) {
            if (!parseHex(argv[++i], &record)) {
                usage();
                return 2;
            }
        } else if (a == "--stream" && hasValue)
            streamSeconds = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--timeout" && hasValue)
            timeoutMs = std::strtol(argv[++i], nullptr, 10);
        else {
            usage();
            return 2;
        }
    }
    const char *password = std::getenv(passwordEnv.c_str());
    // Each form requires the other one's option to be empty, so the two flags are never both true.
    // Giving both --address and --did makes both false.
    const bool byAddress = did.empty() && !address.empty() && address.size() <= 31 && port > 0 && port <= 65535;
    const bool byDid = address.empty() && !did.empty() && did.size() <= 63;
    // Equal flags therefore mean that neither form is complete. An unset password variable is
    // refused, while one set to an empty text is accepted.
    if (byAddress == byDid || user.empty() || user.size() > 31 || !password || std::strlen(password) > 31 ||
        timeoutMs <= 0) {
        usage();
        return 2;
    }

    char version[256] = {};
    const int v = RQ_GetSdkVer(version, sizeof(version));
    // Each byte of the number is one part, highest first: 0x01020304 prints as 1.2.3.4.
    std::printf("session layer %d.%d.%d.%d\n", (v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);

    Probe probe;
    // Set before connect, because the callbacks may run as soon as they are registered.
    probe.request = static_cast<int>(request);
    std::unique_ptr<Target> target;
    if (byDid)
        target = std::make_unique<DidTarget>(did);
    else
        target = std::make_unique<AddressTarget>(address, static_cast<std::uint16_t>(port));
    // The callbacks are registered after connect, as the client does; no status is lost.
    const int rc = target->connect(user, password, &probe);
    if (rc != 0) {
        std::printf("connect refused: %d\n", rc);
        // The refused attempt may already have created a handle, which has to be given back.
        target->close();
        return 1;
    }

    int exitCode = 0;
    {
        // The lock lives only in this block, since the callbacks need the mutex during the later
        // steps.
        std::unique_lock<std::mutex> l(probe.m);
        // Statuses 1 (Connecting) and 2 (Initializing) are passing stages; any other last status
        // ends the wait. The condition is tested before sleeping, so a status that came earlier
        // counts.
        const bool settled = probe.cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            return !probe.statuses.empty() && probe.statuses.back() != 1 && probe.statuses.back() != 2;
        });
        // After a timeout the list may be empty, and the first test then keeps back() from being
        // called.
        if (!settled || probe.statuses.back() != SESSION_STATUS_CONNECTED)
            exitCode = 1;
    }
    if (exitCode == 0) {
        TQ_AVCodecInfo av;
        std::memset(&av, 0, sizeof(av));
        if (target->avInfo(&av) == 0) {
            std::printf("av video_codec=%d audio_codec=%d resolutions=", av.videoCodec, av.audioCodec);
            for (int r : av.resolutions)
                if (r > 0)
                    std::printf("%d ", r);
            std::printf("audio_format=%u device_type=%u channels=%u\n", av.audioFormat, av.deviceType, av.channelCount);
        }
        if (request) {
            // Sent without holding the mutex, which onMessage takes to store the reply. A reply
            // that arrives before the wait below is not missed, as `replied` stays set.
            const int sent = target->command(static_cast<int>(request), record.empty() ? nullptr : record.data(),
                                             static_cast<int>(record.size()));
            std::unique_lock<std::mutex> l(probe.m);
            // A request that could not be sent skips the wait. The lock is kept while the reply is
            // printed, so another message cannot replace the bytes meanwhile.
            if (sent != 0 ||
                !probe.cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return probe.replied; })) {
                std::printf("request %ld: no reply\n", request);
                exitCode = 1;
            } else {
                std::printf("reply %ld: %zu bytes\n", request + 1, probe.reply.size());
                // Breaks the line after 32 bytes and after the last one; with 64 bytes the final
                // index meets both conditions but prints a single line end.
                for (std::size_t i = 0; i < probe.reply.size(); ++i)
                    std::printf("%02x%s", probe.reply[i], (i % 32 == 31 || i + 1 == probe.reply.size()) ? "\n" : "");
            }
        }
        if (streamSeconds > 0) {
            const char open[TQ_MsgSize::StreamCtrl] = {};
            target->command(TQ_Msg::OpenVideo, open, sizeof(open));
            std::this_thread::sleep_for(std::chrono::seconds(streamSeconds));
            // The count includes frames that arrived before the sleep, from the moment the
            // callback was registered.
            std::printf("frames %ld\n", probe.frames.load());
        }
    }
    target->close();
    std::fflush(stdout);
    return exitCode;
}
