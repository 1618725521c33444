#pragma once

#include <vector>

class CQelGroup;
class CQelPerson;
class CQelTest;
class QTreeView;
class TestContainer;
struct BrowserRowData;

// What the database tree needs of the browser it sits in: the view of the
// selected node, the test container its commands fill, and the content
// list whose rows may be dropped on it.
class TreeBrowser {
public:
    virtual ~TreeBrowser() = default;

    virtual void ShowDatabaseView() = 0;
    virtual void ShowGroupView(CQelGroup* group) = 0;
    virtual void ShowPersonView(CQelPerson* person) = 0;
    virtual void ShowContainerView() = 0;

    virtual TestContainer& Container() = 0;
    // Drops the entries whose tests the data manager no longer holds.
    virtual void PruneContainer() = 0;
    // Drops the list's rows while the records under them go.
    virtual void EmptyList() = 0;

    // The content list, the source of rows dropped on the tree.
    virtual QTreeView* List() const = 0;
    // The list's rows that are selected, in list order.
    virtual std::vector<const BrowserRowData*> SelectedRows() const = 0;
    // The tests of the rows under the list's header, in list order.
    virtual std::vector<CQelTest*> TestsUnderHeader() const = 0;
};
