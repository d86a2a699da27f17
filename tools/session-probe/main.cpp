// session-probe: connects to one device through the client's session layer
// and prints the status progression, the audio/video record and the reply to
// one request.
#include "session/device_messages.h"
#include "session/rq_appsdk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Probe {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> statuses;
    int request = 0;
    bool replied = false;
    std::vector<unsigned char> reply;
    std::atomic<long> frames{0};
};

const char *statusText(int s)
{
    static const char *texts[] = {"Status unknown", "Connecting",      "Initializing",
                                  "Connect Failed", "Disconnected",    "Invalid ID",
                                  "Offline",        "Connect timeout", "Username or password error",
                                  "Invalid App",    "Exceed max user", "Connected"};
    return s >= 0 && s <= 11 ? texts[s] : "?";
}

int onMessage(int, int type, const char *rec, int len, void *user)
{
    auto *p = static_cast<Probe *>(user);
    std::lock_guard<std::mutex> g(p->m);
    if (type == SESSION_MSG_STATUS && len >= 8) {
        int status, value;
        std::memcpy(&status, rec, 4);
        std::memcpy(&value, rec + 4, 4);
        std::printf("status %d %s (value %d)\n", status, statusText(status), value);
        p->statuses.push_back(status);
    } else if (p->request && type == p->request + 1) {
        p->reply.assign(rec, rec + len);
        p->replied = true;
    } else {
        std::printf("message %d, %d bytes\n", type, len);
    }
    std::fflush(stdout);
    p->cv.notify_all();
    return 0;
}

int onStream(int, const char *, int, void *user)
{
    static_cast<Probe *>(user)->frames++;
    return 0;
}

int onEvent(int, int type, const char *, int len, void *)
{
    std::printf("event %d, %d bytes\n", type, len);
    return 0;
}

void usage()
{
    std::fprintf(stderr, "usage: session-probe --address HOST --port PORT --user NAME [--password-env VAR]\n"
                         "                     [--request TYPE [--record HEX]] [--stream SECONDS] [--timeout MS]\n"
                         "  The password is read from the environment variable VAR (default\n"
                         "  VELDANOR_PROBE_PASSWORD), so it never shows in the process list.\n");
}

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
    std::string address, user, passwordEnv = "VELDANOR_PROBE_PASSWORD";
    long port = 0, request = 0, streamSeconds = 0, timeoutMs = 15000;
    std::vector<char> record;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--address" && hasValue)
            address = argv[++i];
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
    if (address.empty() || address.size() > 31 || port <= 0 || port > 65535 || user.empty() || user.size() > 31 ||
        !password || std::strlen(password) > 31 || timeoutMs <= 0) {
        usage();
        return 2;
    }

    char version[256] = {};
    const int v = RQ_GetSdkVer(version, sizeof(version));
    std::printf("session layer %d.%d.%d.%d\n", (v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);

    Probe probe;
    probe.request = static_cast<int>(request);
    int handle = 0;
    if (RQ_CreateHandle(&handle) != 0) {
        std::fprintf(stderr, "session-probe: no session handle\n");
        return 1;
    }
    TQ_RQConnectInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strncpy(info.address, address.c_str(), sizeof(info.address) - 1);
    info.port = static_cast<uint16_t>(port);
    std::strncpy(info.user, user.c_str(), sizeof(info.user) - 1);
    std::strncpy(info.password, password, sizeof(info.password) - 1);
    const int rc = RQ_Connect(handle, &info);
    std::memset(&info, 0, sizeof(info));
    if (rc != 0) {
        std::printf("connect refused: %d\n", rc);
        RQ_ReleaseHandle(&handle);
        return 1;
    }
    // Registered after connect, as the client does; no status is lost.
    RQ_SetStreamCallback(handle, onStream, &probe);
    RQ_SetMsgCallback(handle, onMessage, &probe);
    RQ_SetEventCallback(handle, onEvent, &probe);

    int exitCode = 0;
    {
        std::unique_lock<std::mutex> l(probe.m);
        const bool settled = probe.cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            return !probe.statuses.empty() && probe.statuses.back() != 1 && probe.statuses.back() != 2;
        });
        if (!settled || probe.statuses.back() != SESSION_STATUS_CONNECTED)
            exitCode = 1;
    }
    if (exitCode == 0) {
        TQ_AVCodecInfo av;
        std::memset(&av, 0, sizeof(av));
        if (RQ_GetAVCodecInfo(handle, &av) == 0) {
            std::printf("av video_codec=%d audio_codec=%d resolutions=", av.videoCodec, av.audioCodec);
            for (int r : av.resolutions)
                if (r > 0)
                    std::printf("%d ", r);
            std::printf("audio_format=%u device_type=%u channels=%u\n", av.audioFormat, av.deviceType, av.channelCount);
        }
        if (request) {
            const int sent = RQ_SendCommand(handle, static_cast<int>(request), record.empty() ? nullptr : record.data(),
                                            static_cast<int>(record.size()));
            std::unique_lock<std::mutex> l(probe.m);
            if (sent != 0 ||
                !probe.cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return probe.replied; })) {
                std::printf("request %ld: no reply\n", request);
                exitCode = 1;
            } else {
                std::printf("reply %ld: %zu bytes\n", request + 1, probe.reply.size());
                for (std::size_t i = 0; i < probe.reply.size(); ++i)
                    std::printf("%02x%s", probe.reply[i], (i % 32 == 31 || i + 1 == probe.reply.size()) ? "\n" : "");
            }
        }
        if (streamSeconds > 0) {
            const char open[TQ_MsgSize::StreamCtrl] = {};
            RQ_SendCommand(handle, TQ_Msg::OpenVideo, open, sizeof(open));
            std::this_thread::sleep_for(std::chrono::seconds(streamSeconds));
            std::printf("frames %ld\n", probe.frames.load());
        }
    }
    RQ_Disconnect(handle);
    RQ_ReleaseHandle(&handle);
    std::fflush(stdout);
    return exitCode;
}
