#pragma once

#include <cstdint>

// What the main window needs of its browser pane (database tree and
// browser views): the reload after another copy's change, the tool-bar
// commands it carries out, and the test run's refresh. The browser enables
// and disables the tool buttons it serves itself.
class MainBrowser {
public:
    virtual ~MainBrowser() = default;

    // Forgets every test the container holds; they are about to be freed.
    virtual void EmptyTestContainer() = 0;
    // Hides the content list while the data is rebuilt, and shows it again.
    // Hidden, the browser also lets go of its tree and of the main window's
    // selection, which point into the records the rebuild frees; RebuildTree
    // makes the tree anew.
    virtual void SetContentsVisible(bool visible) = 0;
    // Rebuilds the tree and selects the group or person of that ID again
    // (0: none; a person ID wins).
    virtual void RebuildTree(std::int32_t groupId, std::int32_t personId) = 0;
    // Shows the selected person's tests anew (after a test run).
    virtual void ShowPersonView() = 0;

    virtual void AddGroup() = 0;
    virtual void EditGroup() = 0;
    virtual void AddPerson() = 0;
    virtual void EditPerson() = 0;
    virtual void Remove() = 0;
    virtual void Analyse() = 0;
    // The comparison that fits the current view.
    virtual void Compare() = 0;
    virtual void ChangeDatabase() = 0;
    virtual void Synchronize() = 0;
};
