#pragma once

class CaQelDatabase;

// What the program asks of a file before it works in it, and the watch that
// lets other running copies see the changes it makes there.
class WorkingFile {
public:
    enum class Verdict {
        Usable,     // empty, or holding this program's tables (of any version)
        Damaged,    // the engine finds pages it cannot read ("malformed")
        Foreign,    // another program's database: none of this program's
                    // tables, or one of them without this program's columns
        Unreadable, // the file cannot be read now
    };

    // Looks at the open file without changing it. Reads every page once, so
    // that a damaged file is refused before anything is loaded or written.
    static Verdict Check(CaQelDatabase& database);

    // True when the connection can only read the file: the engine opened it
    // read-only, because the file may not be written or lies on a drive that
    // cannot be written. Every write would then fail.
    static bool IsReadOnly(CaQelDatabase& database);

    // Gives the connection the change triggers of the groups, persons and
    // tests tables wherever the data manager's build has not (tables it
    // created just now). False when one could not be installed.
    static bool WatchChanges(CaQelDatabase& database);
};
