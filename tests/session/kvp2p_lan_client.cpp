// The client of the LAN test, in a process of its own: connects by DID through
// the session layer, prints each status as "status N", and once online opens
// the video and prints "frames N" once a few frames have come, or after
// --frames-timeout without them.
//   kvp2p_lan_client --servers TEXT --did DID --lan 0|1 [--time-scale N] [--timeout MS]
//                    [--frames-timeout MS]
// The password comes from the environment (KVP2P_LAN_PASSWORD).
#include "session/kvp2p_appsdk.h"

#include "tessline/wire/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Runs one connect by DID from parsed options to printed results. The library's callbacks fill
// this record under its mutex and signal the condition variable, while main sleeps on it twice:
// first until the login settles, then until five frames have come. Printing waits until both waits
// are over, so the output is a summary at the end and not a live log. The exit code tells only
// whether the run got that far: 2 for bad usage, 3 when initialising or connecting is refused at
// once, otherwise 0, even for a login that failed.
struct Seen {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> statuses;
    long frames = 0;
};

int onMessage(const char *, int type, const char *rec, int len, void *user)
{
    auto *seen = static_cast<Seen *>(user);
    // A status record holds at least 8 bytes, and its first 4 are the status; the length check
    // keeps the copy below inside the record.
    if (type != SESSION_MSG_STATUS || len < 8)
        return 0;
    int status = 0;
    std::memcpy(&status, rec, 4);
    std::lock_guard<std::mutex> g(seen->m);
    seen->statuses.push_back(status);
    seen->cv.notify_all();
    return 0;
}

int onStream(const char *, const char *, int, void *user)
{
    auto *seen = static_cast<Seen *>(user);
    std::lock_guard<std::mutex> g(seen->m);
    ++seen->frames;
    seen->cv.notify_all();
    return 0;
}

int onEvent(const char *, int, const char *, int, void *)
{
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string servers, did;
    int lan = -1, scale = 1, timeoutMs = 6000, framesTimeoutMs = 3000;
    // Options are read in pairs, so a last option without its value is ignored, and an unknown
    // option is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--servers")
            servers = argv[i + 1];
        else if (a == "--did")
            did = argv[i + 1];
        else if (a == "--lan")
            lan = std::atoi(argv[i + 1]);
        else if (a == "--time-scale")
            scale = std::atoi(argv[i + 1]);
        else if (a == "--timeout")
            timeoutMs = std::atoi(argv[i + 1]);
        else if (a == "--frames-timeout")
            framesTimeoutMs = std::atoi(argv[i + 1]);
    }
    const char *password = std::getenv("KVP2P_LAN_PASSWORD");
    if (servers.empty() || did.empty() || (lan != 0 && lan != 1) || !password || timeoutMs <= 0 ||
        framesTimeoutMs <= 0) {
        std::fprintf(stderr, "usage: kvp2p_lan_client --servers TEXT --did DID --lan 0|1 [--time-scale N] "
                             "[--timeout MS] [--frames-timeout MS]\n");
        return 2;
    }
    tessline::setTimeScale(scale);
    Session_SetTimeouts(0, 0, timeoutMs, 0);
    Session_SetP2PLanSearch(lan);
    TQ_P2PInitEntry entries[2];
    // The zeroed entries keep initString terminated, since strncpy below copies at most one byte
    // less than the array holds.
    std::memset(entries, 0, sizeof(entries));
    std::strcpy(entries[0].prefix, "VIEW");
    std::strncpy(entries[0].initString, servers.c_str(), sizeof(entries[0].initString) - 1);
    std::strcpy(entries[1].prefix, "CAMERA");
    if (KVP2P_Initialize(entries, 2) != 0 || KVP2P_Connect(did.c_str(), "admin", password) != 0)
        return 3;
    // The callbacks get this object's address, so the disconnect has to come before main returns
    // and its stack goes.
    Seen seen;
    KVP2P_SetStreamCallback(did.c_str(), onStream, &seen);
    KVP2P_SetMsgCallback(did.c_str(), onMessage, &seen);
    KVP2P_SetEventCallback(did.c_str(), onEvent, &seen);

    bool online = false;
    {
        std::unique_lock<std::mutex> l(seen.m);
        // Until the connect ends: online, or given up.
        seen.cv.wait_for(l, std::chrono::milliseconds(timeoutMs + 3000), [&] {
            // The last status decides, not the first: connecting and initialising keep the wait
            // going. The extra 3000 ms leave the layer's own time-out room to report its failure
            // first.
            return !seen.statuses.empty() && seen.statuses.back() != SESSION_STATUS_CONNECTING &&
                   seen.statuses.back() != SESSION_STATUS_INITIALISING;
        });
        online = !seen.statuses.empty() && seen.statuses.back() == SESSION_STATUS_CONNECTED;
    }
    const char open[16] = {};
    // When the login failed or the command is refused, the wait is skipped and the frame count is
    // printed as it stands.
    if (online && KVP2P_SendCommand(did.c_str(), 272, open, sizeof(open)) == 0) {
        std::unique_lock<std::mutex> l(seen.m);
        seen.cv.wait_for(l, std::chrono::milliseconds(framesTimeoutMs), [&] { return seen.frames >= 5; });
    }
    {
        std::lock_guard<std::mutex> g(seen.m);
        for (int s : seen.statuses)
            std::printf("status %d\n", s);
        std::printf("frames %ld\n", seen.frames);
    }
    std::fflush(stdout);
    KVP2P_Disconnect(did.c_str());
    return 0;
}
