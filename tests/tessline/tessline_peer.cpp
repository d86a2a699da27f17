// One end of a session for the two-process tests: opens a session between the
// given loopback ports, writes a seeded stream of --bytes on each of the 8
// channels, reads as much from the other end, and prints the SHA-256 of what it
// sent and received per channel:
//   tessline_peer --local PORT --remote PORT --bytes N --seed S [--role 0|1]
// Or a device, a client or a relaying device through the servers:
//   tessline_peer --mode listen --did DID --server STRING [--key K] [--internet 0|1]
//                 [--share 1] [--timeout S] [--time-scale N]
//   tessline_peer --mode connect --did DID --server STRING [--flags F] [--bytes N]
// A listen echoes channel 0 until the client closes; a connect writes N bytes
// on channel 0 and checks the echo. Lines: "session H mode M role R",
// "echo ok N" or "echo bad N", "result RC".
#include "session.h"
#include "tessline/wire/clock.h"

#include "platform/udp.h"

#include "tessline/tessline_api.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 8;
// Both write loops step by this, and the last write is cut to what remains: 2500 bytes go out as
// 1024, 1024 and 452.
constexpr int kChunk = 1024;

struct Options {
    std::uint16_t local = 0;
    std::uint16_t remote = 0;
    long long bytes = 0;
    unsigned seed = 1;
    int role = 0;
};

// Takes the arguments as key and value pairs and fails on the first unknown key. The remote port
// and a positive byte count are required; a local port left at 0 lets the system pick one when the
// socket is bound.
bool parse(int argc, char **argv, Options *o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const long long v = std::atoll(argv[i + 1]);
        if (key == "--local")
            o->local = static_cast<std::uint16_t>(v);
        else if (key == "--remote")
            o->remote = static_cast<std::uint16_t>(v);
        else if (key == "--bytes")
            o->bytes = v;
        else if (key == "--seed")
            o->seed = static_cast<unsigned>(v);
        else if (key == "--role")
            o->role = static_cast<int>(v);
        else
            return false;
    }
    return o->remote != 0 && o->bytes > 0;
}

// The byte stream one side writes on one channel; the same seed gives the same bytes.
class Stream {
public:
    // role * 8 + channel differs for each channel of roles 0 and 1, so the two ends never start a
    // channel from the same state under one seed: seed 1, role 1, channel 2 starts at 7919 + 10 +
    // 1 = 7930. The final 1 keeps seed 0, role 0, channel 0 off zero, a state the shifts below
    // could never leave.
    Stream(unsigned seed, int role, int channel) : x_(seed * 7919u + static_cast<unsigned>(role * 8 + channel) + 1) {}
    // Advances the state once per byte and keeps it between calls, so the bytes don't depend on
    // how the stream is cut: 1024 then 452 bytes equal one call for 1476. The checks rely on this,
    // as reads return other sizes than the writes had.
    void fill(char *out, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            x_ ^= x_ << 13;
            x_ ^= x_ >> 17;
            x_ ^= x_ << 5;
            out[i] = static_cast<char>(x_);
        }
    }

private:
    unsigned x_;
};

std::string hex(const unsigned char *digest)
{
    std::string out;
    // Two digits and the terminating zero.
    char two[3];
    for (unsigned i = 0; i < crypto_hash_sha256_BYTES; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

// The key, internet and timeout values matter to a listen only, the flags and bytes to a connect
// only.
struct ModeOptions {
    std::string mode, did, server, key;
    int flags = 0, internet = 1, share = 0, timeout = 600, scale = 1;
    long long bytes = 1024 * 1024;
};

bool parseMode(int argc, char **argv, ModeOptions *o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string v = argv[i + 1];
        if (key == "--mode")
            o->mode = v;
        else if (key == "--did")
            o->did = v;
        else if (key == "--server")
            o->server = v;
        else if (key == "--key")
            o->key = v;
        else if (key == "--flags")
            o->flags = std::atoi(v.c_str());
        else if (key == "--internet")
            o->internet = std::atoi(v.c_str());
        else if (key == "--share")
            o->share = std::atoi(v.c_str());
        else if (key == "--timeout")
            o->timeout = std::atoi(v.c_str());
        else if (key == "--time-scale")
            o->scale = std::atoi(v.c_str());
        else if (key == "--bytes")
            o->bytes = std::atoll(v.c_str());
        else
            return false;
    }
    return (o->mode == "listen" || o->mode == "connect") && !o->did.empty();
}

// The flush matters when stdout is a pipe: it is then fully buffered, and a parent process waiting
// for this line would not see it until exit.
void report(int h)
{
    st_Tessline_SessionInfo info;
    if (Tessline_Check(h, &info) == 0)
        std::printf("session %d mode %d role %d\n", h, info.ConnectionMode, info.ClientOrDevice);
    std::fflush(stdout);
}

// Reads channel 0 and writes it back until the session ends.
void echoBack(int h)
{
    std::vector<char> buf(64 * 1024);
    for (;;) {
        // Room in the buffer going in, bytes read coming out, so it is set afresh for each read.
        int n = static_cast<int>(buf.size());
        const int rc = Tessline_Read(h, 0, buf.data(), &n, 1000);
        // The bytes go back before the read's result is looked at, so data delivered along with an
        // error is still echoed.
        if (n > 0 && Tessline_Write(h, 0, buf.data(), n) != n)
            return;
        if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
            return;
    }
}

// Writes the stream and reads the echo; true when byte-exact.
bool echoCheck(int h, long long bytes)
{
    // Writing has its own thread so that the echo is drained meanwhile. Sending everything first
    // would let the data pile up in both directions.
    std::thread writer([&] {
        Stream stream(7, 0, 0);
        char chunk[kChunk];
        for (long long done = 0; done < bytes; done += kChunk) {
            const int n = static_cast<int>(std::min<long long>(kChunk, bytes - done));
            stream.fill(chunk, static_cast<std::size_t>(n));
            if (Tessline_Write(h, 0, chunk, n) != n)
                return;
        }
    });
    // Must be built with the same three values as the writer's stream, or each comparison fails.
    Stream expected(7, 0, 0);
    std::vector<char> buf(64 * 1024), want(64 * 1024);
    long long got = 0;
    bool same = true;
    while (got < bytes && same) {
        // Never asks for more than is missing, so got can't pass bytes.
        int n = static_cast<int>(std::min<long long>(static_cast<long long>(buf.size()), bytes - got));
        const int rc = Tessline_Read(h, 0, buf.data(), &n, 1000);
        // Advances by exactly the bytes received, which keeps it in step with the echo. A timeout
        // with n at 0 generates nothing and compares equal.
        expected.fill(want.data(), static_cast<std::size_t>(n));
        same = std::memcmp(buf.data(), want.data(), static_cast<std::size_t>(n)) == 0;
        got += n;
        if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
            break;
    }
    // The writer uses h and bytes by reference, and destroying a thread that is still joinable
    // would end the process.
    writer.join();
    std::printf("echo %s %lld\n", same && got == bytes ? "ok" : "bad", got);
    std::fflush(stdout);
    return same && got == bytes;
}

int runMode(const ModeOptions &o)
{
    tessline::setTimeScale(o.scale);
    if (Tessline_Initialize(o.server.c_str()) != 0)
        return 3;
    if (o.share)
        (void)Tessline_Share_Bandwidth(1);
    // First the session handle or an error code, then reused as the exit code.
    int rc;
    if (o.mode == "connect") {
        rc = Tessline_Connect(o.did.c_str(), static_cast<std::uint8_t>(o.flags), 0);
        std::printf("result %d\n", rc);
        std::fflush(stdout);
        if (rc >= 0) {
            report(rc);
            const bool ok = echoCheck(rc, o.bytes);
            (void)Tessline_Close(rc);
            rc = ok ? 0 : 1;
        } else {
            rc = 1;
        }
    } else {
        // A relaying device listens on: each listen serves one client, then the next.
        do {
            // With share set, a listen that fails or times out is also followed by another; only
            // TESSLINE_ERR_LISTEN_BROKEN ends the loop. Without it there is a single pass.
            rc = Tessline_Listen(o.did.c_str(), static_cast<std::uint32_t>(o.timeout), 0,
                                 static_cast<std::uint8_t>(o.internet), o.key.c_str());
            std::printf("result %d\n", rc);
            std::fflush(stdout);
            if (rc >= 0) {
                report(rc);
                echoBack(rc);
                (void)Tessline_Close(rc);
            }
        } while (o.share && rc != TESSLINE_ERR_LISTEN_BROKEN);
        // Judges the last listen alone; how the echo ended is not reflected here.
        rc = rc >= 0 ? 0 : 1;
    }
    Tessline_DeInitialize();
    return rc;
}

} // namespace

// Exit codes: 0 success, 1 a failed transfer or call, 2 bad arguments, 3 the library didn't start,
// 4 no bound socket, 5 no session.
int main(int argc, char **argv)
{
    ModeOptions mo;
    // Recognised as the first argument only; anywhere else parse() rejects it as an unknown key.
    if (argc > 1 && std::string(argv[1]) == "--mode")
        return parseMode(argc, argv, &mo) ? runMode(mo) : 2;
    Options o;
    // sodium_init() returns 1 when it has already run, so only a negative value is a failure.
    if (!parse(argc, argv, &o) || sodium_init() < 0) {
        std::fprintf(stderr, "usage: tessline_peer --local PORT --remote PORT --bytes N --seed S [--role 0|1]\n");
        return 2;
    }
    if (Tessline_Initialize("") != 0)
        return 3;
    platform::Ipv4Endpoint loop;
    platform::parseIpv4("127.0.0.1", &loop.address);
    const int fd = platform::udpCreate();
    if (fd < 0 || !platform::udpBind(fd, loop.address, o.local))
        return 4;
    tessline::SessionSetup setup;
    setup.socket = fd;
    setup.remote = platform::Ipv4Endpoint{loop.address, o.remote};
    setup.clientOrDevice = static_cast<std::uint8_t>(o.role);
    const int h = tessline::openSession(setup);
    if (h < 0)
        return 5;

    std::vector<std::string> sentHash(kChannels);
    std::vector<std::string> recvHash(kChannels);
    // Writers use entries 0 to 7 and readers 8 to 15, so a failed read on channel 3 sets entry 11.
    // Each thread touches only its own elements of these presized vectors, so no lock is needed.
    // Elements of int matter: a vector of bool packs neighbours into shared bytes.
    std::vector<int> failures(2 * kChannels, 0);
    std::vector<std::thread> threads;
    for (int ch = 0; ch < kChannels; ++ch) {
        // ch is copied because the loop changes it; the rest is taken by reference and outlives
        // the threads, which are joined below.
        threads.emplace_back([&, ch] {
            Stream stream(o.seed, o.role, ch);
            crypto_hash_sha256_state sha;
            crypto_hash_sha256_init(&sha);
            char chunk[kChunk];
            for (long long done = 0; done < o.bytes; done += kChunk) {
                const int n = static_cast<int>(std::min<long long>(kChunk, o.bytes - done));
                stream.fill(chunk, static_cast<std::size_t>(n));
                crypto_hash_sha256_update(&sha, reinterpret_cast<unsigned char *>(chunk), static_cast<unsigned>(n));
                // Keep the backlog bounded, as a streaming caller does.
                std::uint32_t pending = 0;
                // Waits while over 4 MiB are unsent. A failing check also ends the wait, leaving
                // the write below to show the error.
                while (Tessline_Check_Buffer(h, static_cast<std::uint8_t>(ch), &pending, nullptr) == 0 &&
                       pending > 4u * 1024 * 1024)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // Returning here leaves this channel's sent hash empty in the output.
                if (Tessline_Write(h, static_cast<std::uint8_t>(ch), chunk, n) != n) {
                    failures[ch] = 1;
                    return;
                }
            }
            unsigned char digest[crypto_hash_sha256_BYTES];
            crypto_hash_sha256_final(&sha, digest);
            sentHash[ch] = hex(digest);
        });
        threads.emplace_back([&, ch] {
            crypto_hash_sha256_state sha;
            crypto_hash_sha256_init(&sha);
            std::vector<char> buf(64 * 1024);
            long long got = 0;
            while (got < o.bytes) {
                int n = static_cast<int>(std::min<long long>(static_cast<long long>(buf.size()), o.bytes - got));
                const int rc = Tessline_Read(h, static_cast<std::uint8_t>(ch), buf.data(), &n, 1000);
                // Hashed before the result is checked, so bytes that came with an error count.
                // After a failed read the digest still covers what arrived.
                crypto_hash_sha256_update(&sha, reinterpret_cast<unsigned char *>(buf.data()),
                                          static_cast<unsigned>(n));
                got += n;
                if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT) {
                    std::fprintf(stderr, "read on channel %d: %d after %lld bytes\n", ch, rc, got);
                    failures[kChannels + ch] = 1;
                    break;
                }
            }
            unsigned char digest[crypto_hash_sha256_BYTES];
            crypto_hash_sha256_final(&sha, digest);
            recvHash[ch] = hex(digest);
        });
    }
    // The hashes and failures may be read only once all threads are done.
    for (std::thread &t : threads)
        t.join();
    // A channel's sent line should match the recv line the other process prints for it.
    for (int ch = 0; ch < kChannels; ++ch) {
        std::printf("sent %d %s\n", ch, sentHash[ch].c_str());
        std::printf("recv %d %s\n", ch, recvHash[ch].c_str());
    }
    std::fflush(stdout);
    // The close result is printed but doesn't affect the exit code.
    const int closed = Tessline_Close(h);
    Tessline_DeInitialize();
    int failed = 0;
    for (int f : failures)
        failed |= f;
    std::printf("done %d %d\n", failed, closed);
    return failed ? 1 : 0;
}
