/*
 * Keeps one watch per thread for SqliteStatement to find, records whether a damage result code was
 * seen, and from then on drops notices instead of passing them to the notifier that was active
 * when the watch began.
 */
#include "DamagedFileWatch.h"

#include <sqlite3.h>

namespace {
thread_local DamagedFileWatch* watching = nullptr;
} // namespace

DamagedFileWatch::DamagedFileWatch(sqlite3* db) : db_(db), previous_(Notifier()), guard_(*this)
{
    watching = this;
}

DamagedFileWatch::~DamagedFileWatch()
{
    watching = nullptr;
}

DamagedFileWatch* DamagedFileWatch::Over(sqlite3* db)
{
    return watching != nullptr && watching->db_ == db && db != nullptr ? watching : nullptr;
}

void DamagedFileWatch::Note(int result)
{
    // Extended result codes carry the primary code in their low byte, so an extended corrupt code
    // still masks to SQLITE_CORRUPT.
    const int primary = result & 0xff;
    found_ = found_ || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void DamagedFileWatch::Show(const Notice& notice)
{
    if (!found_)
        previous_.Show(notice);
}

Answer DamagedFileWatch::Ask(const Question& question)
{
    return previous_.Ask(question);
}
