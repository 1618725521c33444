#pragma once

// Which of the main window's browser commands the browser's view and its
// list's selection allow. The browser sends it; the main window enables its
// tool buttons by it.
struct EnabledCommands {
    bool addGroup = false;
    bool editGroup = false;
    bool addPerson = false;
    bool editPerson = false;
    bool remove = false;
    bool compare = false;
    bool analyse = false;

    bool operator==(const EnabledCommands&) const = default;
};
