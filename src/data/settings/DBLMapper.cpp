/*
 * Builds the country list once from the string table, taking each odd ID from 50001 as a stored
 * name and the ID after it as its shown name, and maps between the two by linear search over the
 * parallel vectors.
 */
#include "DBLMapper.h"

#include <algorithm>

#include "StringTable.h"

namespace {

constexpr int kFirstId = 50001;
constexpr int kLastId = 50476;

std::string Lookup(const std::vector<std::string>& from, const std::vector<std::string>& to,
                   const std::string& name)
{
    const auto found = std::find(from.begin(), from.end(), name);
    // The match's index in one vector picks the same entry in the other, since both are filled
    // together.
    return found == from.end() ? std::string() : to[static_cast<std::size_t>(found - from.begin())];
}

} // namespace

const DBLMapper& DBLMapper::Instance()
{
    static const DBLMapper mapper;
    return mapper;
}

DBLMapper::DBLMapper()
{
    // The last pair read is 50475 and 50476, so the list holds 238 entries.
    for (int id = kFirstId; id < kLastId; id += 2) {
        storedNames_.push_back(StringTable::Text(id));
        shownNames_.push_back(StringTable::Text(id + 1));
    }
}

std::string DBLMapper::GetDisplayName(const std::string& stored) const
{
    return Lookup(storedNames_, shownNames_, stored);
}

std::string DBLMapper::GetStoredName(const std::string& shown) const
{
    return Lookup(shownNames_, storedNames_, shown);
}
