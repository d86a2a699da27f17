// Fuzz target for the session frame decoder: whatever bytes a peer sends,
// frames come out within their caps or the stream is refused, and nothing
// reads or reserves past a checked length.
//
// Built as a libFuzzer target with clang (VELDANOR_LIBFUZZER), and always as a
// GoogleTest that replays the committed corpus plus a bounded number of
// mutations of it.
//
// The first input byte picks the path; the rest is what the peer sends:
//   0  frames before login (header checks, the hello parser)
//   1  frames after login, sealed with keys the peer does not know
//   2  plaintexts [u16 length][inner kind][payload]... that this harness seals
//      with the session's keys, so the inner kinds and sizes get fuzzed too
#include "session/frame_io.h"
#include "session/handshake.h"
#include "session/wire.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using session::ReadStatus;
namespace wire = session::wire;

// The peer's bytes as a stream; writes are collected.
class MemoryTransport : public session::Transport {
public:
    MemoryTransport(const std::uint8_t *data, std::size_t n) : in_(data, data + n) {}
    platform::IoResult sendAll(const void *data, std::size_t n, int) override
    {
        const auto *p = static_cast<const std::uint8_t *>(data);
        out.insert(out.end(), p, p + n);
        return platform::IoResult::Ok;
    }
    platform::IoResult recvAll(void *data, std::size_t n, int) override
    {
        if (in_.size() - pos_ < n) {
            pos_ = in_.size();
            return platform::IoResult::Closed;
        }
        std::memcpy(data, in_.data() + pos_, n);
        pos_ += n;
        return platform::IoResult::Ok;
    }
    platform::IoResult waitReadable(int) override { return platform::IoResult::Ok; }
    void shutdown() override {}

    std::vector<std::uint8_t> out;

private:
    std::vector<std::uint8_t> in_;
    std::size_t pos_ = 0;
};

const std::uint8_t kKeyA[wire::kKeySize] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::uint8_t kKeyB[wire::kKeySize] = {9, 8, 7, 6, 5, 4, 3, 2, 1};

// Stops the process on a broken promise, so both drivers see it.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readFrames(session::FrameIo &io, bool keyed)
{
    for (;;) {
        wire::Header h;
        std::vector<std::uint8_t> body;
        if (io.readFrame(&h, &body, 0, 0) != ReadStatus::Ok)
            return;
        check(h.length <= wire::maxBody(h.kind) && body.size() == h.length && h.flags == 0);
        check(keyed || h.kind != wire::Sealed);
        if (h.kind == wire::Hello) {
            session::ServerHandshake hs(nullptr);
            std::vector<std::uint8_t> challenge;
            if (hs.onHello(body.data(), body.size(), &challenge))
                check(challenge.size() == wire::kChallengeSize);
        }
        if (keyed && h.kind == wire::Sealed) {
            std::uint8_t inner = 0;
            std::vector<std::uint8_t> payload;
            if (io.openSealed(h, body, &inner, &payload) == ReadStatus::Ok)
                check(wire::maxInnerPayload(inner) != 0 && payload.size() <= wire::maxInnerPayload(inner));
        }
    }
}

void sealedRoundTrip(const std::uint8_t *data, std::size_t n)
{
    MemoryTransport sink(nullptr, 0);
    session::FrameIo writer(sink);
    writer.setKeys(kKeyA, kKeyB);
    std::vector<std::vector<std::uint8_t>> sent;
    std::size_t pos = 0;
    while (pos + 3 <= n) {
        std::size_t len = (std::size_t(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        len = std::min(len, n - pos);
        if (len == 0)
            break;
        if (writer.writeSealed(data[pos], data + pos + 1, len - 1, nullptr, 0, 0) == platform::IoResult::Ok)
            sent.emplace_back(data + pos, data + pos + len);
        pos += len;
    }
    MemoryTransport source(sink.out.data(), sink.out.size());
    session::FrameIo reader(source);
    reader.setKeys(kKeyB, kKeyA);
    for (const auto &plain : sent) {
        std::uint8_t inner = 0;
        std::vector<std::uint8_t> payload;
        const ReadStatus rs = reader.readSealed(&inner, &payload, 0, 0);
        const std::size_t cap = wire::maxInnerPayload(plain[0]);
        // A frame within its kind's cap comes back as it was; any other is refused.
        if (cap != 0 && plain.size() - 1 <= cap) {
            check(rs == ReadStatus::Ok && inner == plain[0] &&
                  payload == std::vector<std::uint8_t>(plain.begin() + 1, plain.end()));
            if (inner == wire::Stream)
                wire::validStreamBlock(payload.data(), payload.size());
        } else {
            check(rs == ReadStatus::Malformed);
            return; // the stream is out of step from here on
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || !session::cryptoInit())
        return 0;
    const std::uint8_t path = data[0] % 3;
    ++data;
    --size;
    if (path == 2) {
        sealedRoundTrip(data, size);
        return 0;
    }
    MemoryTransport t(data, size);
    session::FrameIo io(t);
    if (path == 1)
        io.setKeys(kKeyA, kKeyB);
    readFrames(io, path == 1);
    return 0;
}

#ifndef VELDANOR_LIBFUZZER

#include "platform/time.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<std::vector<std::uint8_t>> corpus()
{
    std::vector<std::vector<std::uint8_t>> out;
    DIR *dir = opendir(SESSION_FRAME_CORPUS);
    if (!dir)
        return out;
    std::vector<std::string> names;
    while (dirent *e = readdir(dir))
        if (e->d_name[0] != '.')
            names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const auto &name : names) {
        std::ifstream f(std::string(SESSION_FRAME_CORPUS) + "/" + name, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return out;
}

// Small deterministic mutations: flips, sets to edge values, inserts,
// deletes, and splices with another seed.
std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> in, const std::vector<std::vector<std::uint8_t>> &seeds,
                                 std::uint64_t &rng)
{
    auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return rng;
    };
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = in.empty() ? 0 : next() % in.size();
        switch (next() % 5) {
        case 0:
            if (!in.empty())
                in[at] ^= static_cast<std::uint8_t>(1u << (next() % 8));
            break;
        case 1: {
            static const std::uint8_t edges[] = {0, 1, 0x7f, 0x80, 0xfe, 0xff};
            if (!in.empty())
                in[at] = edges[next() % sizeof(edges)];
            break;
        }
        case 2:
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(next()));
            break;
        case 3:
            if (!in.empty())
                in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default: {
            const auto &other = seeds[next() % seeds.size()];
            if (other.size() > 1)
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + 1,
                          other.begin() + 1 + static_cast<std::ptrdiff_t>(next() % (other.size() - 1)));
            break;
        }
        }
    }
    return in;
}

} // namespace

TEST(SessionFrameFuzz, CorpusReplays)
{
    const auto seeds = corpus();
    ASSERT_GE(seeds.size(), 6u) << SESSION_FRAME_CORPUS;
    for (const auto &s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
}

TEST(SessionFrameFuzz, BoundedMutationsOfTheCorpus)
{
    const auto seeds = corpus();
    ASSERT_FALSE(seeds.empty());
    std::uint64_t rng = 0x9e3779b97f4a7c15ull;
    // A fixed number of runs, cut short on a slow machine; never a verdict by time.
    const std::uint64_t until = platform::monotonicMs() + 3000;
    int runs = 0;
    for (; runs < 20000 && platform::monotonicMs() < until; ++runs) {
        const auto input = mutate(seeds[static_cast<std::size_t>(runs) % seeds.size()], seeds, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    RecordProperty("runs", runs);
}

#endif
