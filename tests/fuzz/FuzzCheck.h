#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry function that libFuzzer drives and the corpus replay calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A broken promise is a finding like a crash: abort, so that both the fuzzer
// and the replay test report the input.
inline void FuzzCheck(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", promise);
        std::abort();
    }
}
