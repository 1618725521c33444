#pragma once

#include <cstddef>

// Bytes the process holds on the heap right now (the sanitizer's count in a
// sanitizer build, the C library's otherwise), for tests that check that
// repeated work gives its memory back.
std::size_t LiveHeapBytes();
