// camera-emulator: plays the devices of a configuration file on loopback.
// Control commands come on standard input and, when asked, on a loopback port.
#include "emulator/emulator.h"

#include "platform/socket.h"
#include "platform/time.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Set by the signals, by a quit command or by the end of standard input; the loops below poll it.
std::atomic<bool> g_quit{false};

// Only sets the flag, since little else is allowed in a signal handler; the orderly stop happens
// in main.
void onSignal(int)
{
    g_quit = true;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: camera-emulator --config FILE [--control-port PORT] [--no-stdin] [--p2p-servers TEXT]\n"
                 "  Plays the devices listed in FILE. Commands (type 'help') come on standard\n"
                 "  input and, with --control-port, on 127.0.0.1:PORT (0 picks a port).\n"
                 "  --p2p-servers replaces the peer-to-peer servers of FILE's [p2p] section.\n");
}

// One line-based client of the control port at a time.
void serveControl(platform::TcpListener &listener, emulator::Emulator &emu, std::mutex &m)
{
    while (!g_quit) {
        platform::TcpSocket s;
        // The 200 ms limits here and on recvAll let the thread notice g_quit when nobody connects
        // or the client is silent.
        if (listener.accept(&s, 200) != platform::IoResult::Ok)
            continue;
        std::string line;
        char c;
        while (!g_quit) {
            const auto r = s.recvAll(&c, 1, 200);
            // A timeout only means silence, so the connection and the partial line are kept.
            if (r == platform::IoResult::Timeout)
                continue;
            if (r != platform::IoResult::Ok)
                break;
            if (c != '\n') {
                // Characters past 4096 are dropped, but reading goes on to the newline, so the
                // rest is not taken for a new command.
                if (line.size() < 4096)
                    line += c;
                continue;
            }
            if (line == "quit") {
                g_quit = true;
                break;
            }
            std::string reply;
            {
                // Commands from standard input take the same mutex, so only one runs at a time. It
                // is released before the reply is sent, and a slow client does not hold up the
                // other side.
                std::lock_guard<std::mutex> g(m);
                reply = emu.control(line);
            }
            line.clear();
            if (s.sendAll(reply.data(), reply.size(), 2000) != platform::IoResult::Ok)
                break;
        }
    }
}

} // namespace

// Returns 2 for bad arguments, 1 when the configuration, the devices or the control port fail, and
// 0 after an orderly stop.
int main(int argc, char **argv)
{
    std::string config;
    int controlPort = -1;
    bool useStdin = true;
    std::string p2pServers;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--config" && i + 1 < argc) {
            config = argv[++i];
        } else if (a == "--control-port" && i + 1 < argc) {
            char *end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character that is not part of a number, so *end catches
            // input such as 80x.
            if (*end || p < 0 || p > 65535) {
                usage();
                return 2;
            }
            controlPort = static_cast<int>(p);
        } else if (a == "--p2p-servers" && i + 1 < argc) {
            p2pServers = argv[++i];
            if (!emulator::validP2PServers(p2pServers)) {
                usage();
                return 2;
            }
        } else if (a == "--no-stdin") {
            useStdin = false;
        } else {
            usage();
            return 2;
        }
    }
    if (config.empty()) {
        usage();
        return 2;
    }
    std::vector<emulator::DeviceConfig> configs;
    std::string error;
    if (!emulator::loadConfigFile(config, &configs, &error)) {
        std::fprintf(stderr, "camera-emulator: %s\n", error.c_str());
        return 1;
    }
    // Applied after loading, so the command line wins over the file for every device.
    if (!p2pServers.empty()) {
        for (auto &c : configs)
            c.p2pServers = p2pServers;
    }
    emulator::Emulator emu;
    if (!emu.start(configs, &error)) {
        std::fprintf(stderr, "camera-emulator: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Otherwise a write to a connection the peer has closed would end the process instead of
    // returning an error.
    std::signal(SIGPIPE, SIG_IGN);

    for (std::size_t i = 0; i < emu.size(); ++i) {
        const auto *d = emu.device(i);
        if (d->isP2P())
            std::printf("device %s listening as %s\n", d->config().name.c_str(), d->config().did.c_str());
        else
            std::printf("device %s listening on %s:%u\n", d->config().name.c_str(), d->config().address.c_str(),
                        d->port());
    }
    std::mutex controlMutex;
    platform::TcpListener controlListener;
    std::thread controlThread;
    if (controlPort >= 0) {
        if (!controlListener.listen("127.0.0.1", static_cast<std::uint16_t>(controlPort))) {
            std::fprintf(stderr, "camera-emulator: cannot listen for control on 127.0.0.1:%d\n", controlPort);
            return 1;
        }
        // Prints the port the listener reports, because a requested 0 says nothing about the one
        // picked.
        std::printf("control on 127.0.0.1:%u\n", controlListener.port());
        controlThread = std::thread([&] { serveControl(controlListener, emu, controlMutex); });
    }
    // Comes after the devices and the control port are open. The flush matters when standard
    // output is a pipe: it is buffered there, and a waiting parent would not see the line.
    std::printf("ready\n");
    std::fflush(stdout);

    std::thread input;
    if (useStdin) {
        // Detached: a blocking read of standard input cannot be woken portably.
        input = std::thread([&] {
            std::string line;
            while (!g_quit && std::getline(std::cin, line)) {
                if (line == "quit")
                    break;
                std::string reply;
                {
                    std::lock_guard<std::mutex> g(controlMutex);
                    reply = emu.control(line);
                }
                std::fputs(reply.c_str(), stdout);
                std::fflush(stdout);
            }
            // The end of input stops the emulator just as quit does, so a run without an open
            // standard input needs --no-stdin.
            g_quit = true;
        });
        input.detach();
    }
    while (!g_quit)
        platform::sleepMs(50);
    // Joined before emu.stop() and before the locals go out of scope, because the thread works on
    // references to them.
    if (controlThread.joinable())
        controlThread.join();
    {
        // The detached input thread may still be inside a command; the lock makes the stop wait
        // for it.
        std::lock_guard<std::mutex> g(controlMutex);
        emu.stop();
    }
    std::printf("stopped\n");
    std::fflush(stdout);
    return 0;
}
