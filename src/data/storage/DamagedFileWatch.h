#pragma once

#include "UserNotification.h"

struct sqlite3;

// Watches the statements that this thread runs on one connection, while it
// lives, for a file that the engine finds damaged: a page it cannot read
// (SQLITE_CORRUPT) or no database at all (SQLITE_NOTADB). From the first such
// failure on, no further statement of this thread on that connection runs
// (nothing more is read from the file or written into it) and this thread's
// notices are dropped, since each would only repeat the damage: the owner
// refuses the file in one message of its own once the watch is gone.
// Questions still reach the user. Watches do not nest.
class DamagedFileWatch final : private UserNotification {
public:
    explicit DamagedFileWatch(sqlite3* db);
    ~DamagedFileWatch() override;
    DamagedFileWatch(const DamagedFileWatch&) = delete;
    DamagedFileWatch& operator=(const DamagedFileWatch&) = delete;

    bool FoundDamage() const { return found_; }

    // What SqliteStatement calls: the watch of this thread over db, if any,
    // and the result code of a failed statement on it.
    static DamagedFileWatch* Over(sqlite3* db);
    void Note(int result);

private:
    void Show(const Notice& notice) override;
    Answer Ask(const Question& question) override;

    sqlite3* db_;
    bool found_ = false;
    UserNotification& previous_;
    ScopedThreadNotifier guard_;
};
