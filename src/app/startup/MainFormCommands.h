#pragma once

#include <functional>

#include "EnabledCommands.h"
#include "MainWindowHost.h"

class CQelGroup;
class CQelPerson;
class QWidget;

// The main window as the window list (MainFormWindows) sees it: besides
// what every window may ask of it, its widget (the owner and opener of the
// windows it opens), the tree's selection it keeps, and the commands that
// rebuild the records. The window list reaches the main window through it,
// so neither includes the other.
class MainFormCommands : public MainWindowHost {
public:
    virtual QWidget& Widget() = 0;
    // The tree's selection (the group of a selected person; null for none).
    virtual void SetSelection(CQelGroup* group, CQelPerson* person) = 0;
    // Rebuilds the data manager and the browser from the file, keeping the
    // selected group or person.
    virtual void ReloadKeepingSelection() = 0;
    // The same around work that may replace or drop records (an import that
    // reloads and can roll back): the browser and the tree let go of every
    // record before work runs, and are rebuilt once it is done.
    virtual void ReloadAround(const std::function<void()>& work) = 0;
    // Enables the tool buttons of the browser's commands.
    virtual void EnableBrowserCommands(const EnabledCommands& enabled) = 0;
    // The import of the older database; false only when it cannot run.
    virtual bool RunOldDatabaseImport() = 0;
    // Copies the default database's protocols into a working database that
    // has none.
    virtual void CopyDefaultProtocols() = 0;
};
