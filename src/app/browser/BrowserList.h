#pragma once

#include <functional>
#include <list>
#include <vector>

#include "BrowserModel.h"

class CQelGroup;
class CQelPerson;
class CQelTest;
class QTreeView;

// The browser's content list: the rows of the view shown, their order as
// the header's clicks ask for it, and which rows the user selected. It fills
// the list widget it is given; the browser decides which view to show.
class BrowserList {
public:
    explicit BrowserList(QTreeView& view);

    QTreeView& Widget() const { return view_; }
    const BrowserModel& Model() const { return model_; }

    // One row per group, per person of the group, or one header with the
    // tests under it (a person without tests: no rows; the container always
    // shows its header). An error while filling is shown; the rows made
    // before it stay.
    void ShowGroups(std::list<CQelGroup>& groups);
    void ShowPersons(CQelGroup& group);
    void ShowTests(BrowserView view, const std::vector<CQelTest*>& tests, bool headerWhenEmpty);
    // Drops every row, e.g. while the records under them go.
    void Empty(BrowserView view) { model_.Reset(view, {}); }

    void SetMultiSelect(bool multiSelect);

    // A click on a column's header: the same column again turns the order
    // round; another column sorts ascending in the database and group views
    // and keeps the direction in the test views.
    void SortByClick(int column);
    // The test views' first order: as by a click on the first column after
    // the direction was set ascending.
    void SortAsOpened();

    // The selected rows, in list order.
    std::vector<const BrowserRowData*> SelectedRows() const;
    // The first of them in list order, or null.
    const BrowserRowData* FirstSelectedRow() const;
    // The tests of the rows under the header, in list order.
    std::vector<CQelTest*> TestsUnderHeader() const;
    // The persons of the top-level rows, in list order.
    std::vector<CQelPerson*> Persons() const;

private:
    void Fill(BrowserView view, const std::function<void(std::vector<BrowserModel::Node>&)>& fill);

    QTreeView& view_;
    BrowserModel model_;
    // 0 ascending, 1 descending.
    int sortDirection_ = 0;
    int sortColumn_ = 0;
};
