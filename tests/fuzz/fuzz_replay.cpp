#include "fuzz_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> loadCorpus()
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end()); // the same order, so the same mutations, every run
    std::vector<Bytes> corpus;
    for (const auto &f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return corpus;
}

// Values that sit at the edges of sizes and counts.
constexpr std::uint32_t kEdges[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0};

void mutate(Bytes &b, const std::vector<Bytes> &corpus, std::mt19937 &rng)
{
    auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!b.empty())
                b[pick(b.size())] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1: // a random byte
            if (!b.empty())
                b[pick(b.size())] = std::uint8_t(rng());
            break;
        case 2: { // an edge value, either byte order
            if (b.size() < 4)
                break;
            const std::uint32_t v = kEdges[rng() % std::size(kEdges)];
            const std::size_t at = pick(b.size() - 3);
            const bool big = rng() % 2;
            for (int i = 0; i < 4; ++i)
                b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (big ? 3 - i : i)));
            break;
        }
        case 3: // cut the tail
            b.resize(pick(b.size() + 1));
            break;
        case 4: { // drop a run
            if (b.empty())
                break;
            const std::size_t at = pick(b.size()), n = 1 + pick(std::min<std::size_t>(64, b.size() - at));
            b.erase(b.begin() + long(at), b.begin() + long(std::min(b.size(), at + n)));
            break;
        }
        case 5: { // insert random bytes
            const std::size_t at = pick(b.size() + 1), n = 1 + pick(16);
            Bytes add(n);
            for (auto &x : add)
                x = std::uint8_t(rng());
            b.insert(b.begin() + long(at), add.begin(), add.end());
            break;
        }
        default: { // splice in part of another input
            const Bytes &other = corpus[pick(corpus.size())];
            if (other.empty())
                break;
            const std::size_t from = pick(other.size()), n = 1 + pick(std::min<std::size_t>(256, other.size() - from));
            const std::size_t at = pick(b.size() + 1);
            b.insert(b.begin() + long(at), other.begin() + long(from), other.begin() + long(from + n));
            break;
        }
        }
    }
}

} // namespace

TEST(FUZZ_SUITE, CorpusRunsClean)
{
    const auto corpus = loadCorpus();
    ASSERT_FALSE(corpus.empty()) << FUZZ_CORPUS_DIR;
    for (const Bytes &input : corpus)
        LLVMFuzzerTestOneInput(input.data(), input.size());
}

// A fixed seed: a fault found here comes back on every run. The time bound
// keeps slow builds (sanitizers) within the test's limits;
// VELDANOR_FUZZ_SECONDS runs longer by hand.
TEST(FUZZ_SUITE, MutationsRunClean)
{
    const auto corpus = loadCorpus();
    ASSERT_FALSE(corpus.empty());
    double seconds = 3.0;
    if (const char *env = std::getenv("VELDANOR_FUZZ_SECONDS"))
        seconds = std::max(0.1, std::atof(env));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::mt19937 rng(20240611u);
    for (long i = 0; i < 200000 && std::chrono::steady_clock::now() < end; ++i) {
        Bytes input = corpus[std::size_t(i) % corpus.size()];
        mutate(input, corpus, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}
