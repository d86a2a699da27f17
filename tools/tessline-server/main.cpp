// tessline-server: the peer-to-peer servers for tests and demos (see README.md).
//
//   tessline-server --config FILE [--log FILE]
//   tessline-server --encode NAME,NAME,NAME,
#include "tessline_server.h"

#include "platform/udp.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Runs the peer-to-peer servers from a configuration file until a signal arrives, or encodes a
// list of names and exits. main parses the file into a Config, gives the Server a log sink, starts
// it, and then only watches g_stop, which the signal handler sets. The sink is set before start,
// so the first traffic is already logged. Wrong usage returns 2, other failures 1.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: tessline-server --config FILE [--log FILE]\n"
                         "       tessline-server --encode NAME,NAME,NAME,\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string configPath;
    std::string logPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--encode") == 0) {
            // Acts as soon as the option is reached, without a configuration or any socket.
            const std::string encoded = tessline_server::encodeNames(argv[i + 1]);
            // An empty result is treated as a failure.
            if (encoded.empty())
                return 1;
            std::printf("%s\n", encoded.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--config") == 0)
            configPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--log") == 0)
            logPath = argv[i + 1];
        else
            return usage();
    }
    if (configPath.empty())
        return usage();
    std::ifstream in(configPath);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", configPath.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tessline_server::Config config;
    std::string error;
    if (!tessline_server::parseConfig(text.str(), &config, &error)) {
        std::fprintf(stderr, "%s: %s\n", configPath.c_str(), error.c_str());
        return 1;
    }
    FILE *log = logPath.empty() ? stdout : std::fopen(logPath.c_str(), "a");
    if (!log)
        return 1;
    // Installed before the server starts, so an early signal still leads to the orderly stop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    tessline_server::Server server(config);
    // Captures the file pointer by value; the file has to stay open as long as the server may log.
    server.setLogSink([log](const tessline_server::LogEntry &e) {
        std::fprintf(log, "%s srv=%d %s=%s:%u type=0x%02x %s len=%d\n", e.sent ? "tx" : "rx", e.server,
                     e.sent ? "dst" : "src", platform::ipv4ToText(e.peer.address).c_str(), e.peer.port, e.type,
                     tessline_server::typeName(e.type), e.length);
        std::fflush(log);
    });
    if (!server.start()) {
        std::fprintf(stderr, "cannot bind the server sockets\n");
        return 1;
    }
    std::fprintf(log, "ready\n");
    std::fflush(log);
    // The handler can only set a flag, so it is polled; a signal is noticed within about 50 ms.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
    return 0;
}
