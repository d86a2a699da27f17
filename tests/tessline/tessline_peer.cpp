// One end of a session for the two-process tests: opens a session between the
// given loopback ports, writes a seeded stream of --bytes on each of the 8
// channels, reads as much from the other end, and prints the SHA-256 of what it
// sent and received per channel:
//   tessline_peer --local PORT --remote PORT --bytes N --seed S [--role 0|1]
#include "session.h"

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
constexpr int kChunk = 1024;

struct Options {
    std::uint16_t local = 0;
    std::uint16_t remote = 0;
    long long bytes = 0;
    unsigned seed = 1;
    int role = 0;
};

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
    Stream(unsigned seed, int role, int channel) : x_(seed * 7919u + static_cast<unsigned>(role * 8 + channel) + 1) {}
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
    char two[3];
    for (unsigned i = 0; i < crypto_hash_sha256_BYTES; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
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
    std::vector<int> failures(2 * kChannels, 0);
    std::vector<std::thread> threads;
    for (int ch = 0; ch < kChannels; ++ch) {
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
                while (Tessline_Check_Buffer(h, static_cast<std::uint8_t>(ch), &pending, nullptr) == 0 &&
                       pending > 4u * 1024 * 1024)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    for (std::thread &t : threads)
        t.join();
    for (int ch = 0; ch < kChannels; ++ch) {
        std::printf("sent %d %s\n", ch, sentHash[ch].c_str());
        std::printf("recv %d %s\n", ch, recvHash[ch].c_str());
    }
    std::fflush(stdout);
    const int closed = Tessline_Close(h);
    Tessline_DeInitialize();
    int failed = 0;
    for (int f : failures)
        failed |= f;
    std::printf("done %d %d\n", failed, closed);
    return failed ? 1 : 0;
}
