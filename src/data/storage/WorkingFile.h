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

    // Looks at the open file without changing it: whose tables it holds. A
    // damaged page elsewhere is found by the load that reads it (see
    // DamagedFileWatch), or before by CheckEveryPage.
    static Verdict Check(CaQelDatabase& database);
    // Check after reading every page once, so that a damaged file is refused
    // before anything is loaded or written; takes as long as a read of the
    // whole file.
    static Verdict CheckEveryPage(CaQelDatabase& database);
    // Whether the file holds every table of this program, so that loading it
    // creates none (and so writes nothing before it has read the file).
    static bool HoldsEveryTable(CaQelDatabase& database);

    // True when the connection can only read the file: the engine opened it
    // read-only, because the file may not be written or lies on a drive that
    // cannot be written. Every write would then fail.
    static bool IsReadOnly(CaQelDatabase& database);

    // Gives the connection the change triggers of the groups, persons and
    // tests tables wherever the data manager's build has not (tables it
    // created just now). False when one could not be installed.
    static bool WatchChanges(CaQelDatabase& database);
};
