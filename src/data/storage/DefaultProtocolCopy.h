#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CQelBDataManager;

// Gives a working database without protocols the protocols of the default
// database, all in one transaction. Only the protocols are read from the
// default file: a whole data manager would register this program's version
// there and so change it.
class DefaultProtocolCopy {
public:
    struct Progress {
        // Before the first protocol is added, with the number of defaults.
        std::function<void(std::size_t count)> starting;
        // After each default protocol, added or found stored.
        std::function<void()> step;
    };

    struct Result {
        bool copied = false;
        // A default was in the file already (another copy started on the
        // same new file), or the commit failed: the manager's cache no longer
        // matches the file and wants a reload.
        bool foundStored = false;
    };

    // Does nothing when the manager has protocols or no file, or when the
    // default file has none. A failed commit is told to the user.
    static Result Run(CQelBDataManager& manager, const std::string& defaultFile, const Progress& progress);
};
