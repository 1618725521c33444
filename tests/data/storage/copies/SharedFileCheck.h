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
// with the bouts stored with it; the file intact. And what the copies did
// on records that other copies had changed since they last reloaded: a
// merge, a removal or a delete took only what the copy showed (a test still
// of the person it merged or deleted it for, a person still in the group it
// removed, no test of a removed person that it had not shown under him); a
// delete or edit landed on the very record the copy meant, not on one that
// took its ID since; a synchronisation stored no group, person or protocol
// that the file held; no test settings were written from a read that
// failed. Each finding says what does not hold, in words; none when all
// holds.
std::vector<std::string> CheckSharedFile(const std::filesystem::path& file, const std::vector<CopyJournal>& journals);
