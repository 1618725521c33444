#pragma once

#include <cstddef>
#include <vector>

// Answers "the position of the largest mid time not above x" for the moving
// average. The answer is the one a scan gives that keeps the last position
// whose value is at most x and at least the largest such value seen so far,
// starting from 0.0: negative values never qualify, ties go to the later
// position, and 0 means nothing qualified. Mid times of a real log never
// decrease, and then a binary search gives that answer in logarithmic time,
// and a cursor that only moves on gives a run of rising bounds their answers
// in one pass; a corrupt log that goes back in time falls back to the scan.
class MidTimeIndex {
public:
    // Only the first `count` mid times take part.
    MidTimeIndex(const std::vector<double>& midTimes, std::size_t count);

    std::size_t LargestNotAbove(double x) const;
    // The same answer for bounds that never fall from one call to the next
    // with the same cursor, which starts at 0.
    std::size_t LargestNotAbove(double x, std::size_t& cursor) const
    {
        if (!Sorted)
            return LargestNotAboveByScan(x);
        if (!(x >= 0.0))
            return 0;
        while (cursor + 1 < Count && MidTimes[cursor + 1] <= x)
            ++cursor;
        return cursor;
    }
    std::size_t LargestNotAboveByScan(double x) const;
    bool IsSorted() const { return Sorted; }

private:
    const std::vector<double>& MidTimes;
    std::size_t Count;
    bool Sorted = true;
};
