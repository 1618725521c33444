/*
 * The constructor checks once whether the counted mid times are non-negative and never fall. If
 * they are, lookups binary-search them; otherwise they use the linear scan.
 */
#include "MidTimeIndex.h"

#include <algorithm>

MidTimeIndex::MidTimeIndex(const std::vector<double>& midTimes, std::size_t count)
    : MidTimes(midTimes), Count(std::min(count, midTimes.size()))
{
    // The check stops at the first negative or falling value. Count was clipped to the vector's
    // size, so the indexing stays in range.
    for (std::size_t i = 0; i < Count && Sorted; ++i)
        Sorted = MidTimes[i] >= 0.0 && (i == 0 || MidTimes[i - 1] <= MidTimes[i]);
}

std::size_t MidTimeIndex::LargestNotAbove(double x) const
{
    if (!Sorted)
        return LargestNotAboveByScan(x);
    // With values that never decrease and never go below 0, the qualifying
    // positions are exactly the prefix of values not above x.
    if (!(x >= 0.0))
        return 0;
    const auto end = MidTimes.begin() + static_cast<std::ptrdiff_t>(Count);
    // upper_bound finds the first value above x. For example, mid times 0.5, 1.5 and 2.5 with x =
    // 2 stop at position 2, so the answer is 1.
    const auto firstAbove = std::upper_bound(MidTimes.begin(), end, x);
    return firstAbove == MidTimes.begin()
               ? 0
               : static_cast<std::size_t>(firstAbove - MidTimes.begin()) - 1;
}

std::size_t MidTimeIndex::LargestNotAboveByScan(double x) const
{
    // Because best starts at 0.0, negative values never qualify, and the >= lets a later equal
    // value take the position.
    double best = 0.0;
    std::size_t position = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        if (MidTimes[i] <= x && MidTimes[i] >= best) {
            best = MidTimes[i];
            position = i;
        }
    }
    return position;
}
