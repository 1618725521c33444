/*
 * Holds a bout's log behind a shared read-only vector and converts logs to and from their stored
 * bytes, four little-endian bytes per value. Decoding copies memory directly on little-endian
 * machines and assembles each value byte by byte elsewhere; both paths give the same values.
 */
#include "PulseLog.h"

#include <bit>
#include <cstring>
#include <utility>

SharedLog::SharedLog(std::vector<std::int32_t> values)
{
    // An empty list leaves the pointer null, so an empty log allocates nothing.
    if (!values.empty())
        values_ = std::make_shared<const std::vector<std::int32_t>>(std::move(values));
}

const std::vector<std::int32_t>& SharedLog::Values() const
{
    static const std::vector<std::int32_t> kNone;
    // A null pointer reads as one shared empty vector, so a caller always gets a valid reference.
    return values_ ? *values_ : kNone;
}

LogBlob EncodeLog(const std::vector<std::int32_t>& log)
{
    LogBlob blob;
    blob.reserve(log.size() * 4);
    for (const std::int32_t value : log) {
        // The unsigned cast keeps the two's-complement bits, so kStartMarker (-1) is written as
        // four bytes of 0xFF, lowest byte first.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
    return blob;
}

std::vector<std::int32_t> DecodeLog(const void* data, std::size_t bytes)
{
    std::vector<std::int32_t> log;
    if (!data)
        return log;
    const auto* p = static_cast<const unsigned char*>(data);
    if constexpr (std::endian::native == std::endian::little) {
        // The stored layout is the machine's own.
        log.resize(bytes / 4);
        if (!log.empty())
            std::memcpy(log.data(), p, log.size() * 4);
        return log;
    }
    log.reserve(bytes / 4);
    // i + 4 <= bytes stops before a partial group, as the division does on the other path.
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        const std::uint32_t bits = std::uint32_t(p[i]) | std::uint32_t(p[i + 1]) << 8 |
                                   std::uint32_t(p[i + 2]) << 16 | std::uint32_t(p[i + 3]) << 24;
        log.push_back(static_cast<std::int32_t>(bits));
    }
    return log;
}
