// Runs a fuzz target without a fuzzing engine: every file of its corpus, then
// inputs mutated from them for a bounded time.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
