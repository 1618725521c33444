#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CopyJournal.h"

// What must hold of the shared file once every copy has ended, judged from
// what the copies' journals say they committed. The inserts and deletes of
// every copy give each ID's history, so each row is followed by its ID from
// its storing to its removal, a record stored again under a new ID through
// each of its rows. Every row that no copy removed is there, under the owner
// (group, person, protocol) that the last committed write of that row meant;
// a record stored again has a message saying so; every column as the last
// committed write of its row left it; no row that no copy committed, none
// deleted but by a removal of it or of its person, none pointing to a
// missing row, every test with the bouts stored with it; the file intact.
// And what the copies did on records that other copies had changed since
// they last reloaded: a merge, a removal or a delete took only what the copy
// showed (a test still of the very row of the person it merged or deleted it
// for, a person still in the very row of the group it removed, no test of a
// removed person that it had not shown under him); a delete or edit landed on
// the very record the copy meant, not on one whose row took its ID since; a
// synchronisation stored no group, person or protocol that its matching rule
// would have found in the file; no test settings were written from a read
// that failed. Each finding says what does not hold, in words; none when all
// holds.
std::vector<std::string> CheckSharedFile(const std::filesystem::path& file, const std::vector<CopyJournal>& journals);
