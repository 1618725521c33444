#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CopyJournal.h"

// What must hold of the shared file once every copy has ended, judged from
// what the copies' journals say they committed: every record that no copy
// removed is there, under the owner (group, person, protocol) that the last
// committed write of it meant, or under that owner stored again with a
// message saying so; every column as its last committed write left it; no
// row that no copy committed, none pointing to a missing row, every test
// with the bouts stored with it; the file intact. Each finding says what
// does not hold, in words; none when all holds.
std::vector<std::string> CheckSharedFile(const std::filesystem::path& file, const std::vector<CopyJournal>& journals);
