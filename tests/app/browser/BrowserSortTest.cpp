/*
 * Checks how the browser orders its list rows. First it calls BrowserRows::Compare directly for
 * each view and column, then it clicks the list's header and reads the list back. The fixture
 * builds one group with two persons: Anna, with four tests on three days, and Bo, with two. The
 * helpers return the supervisor or the day of month of each test row under the person's header
 * row. The tests fix which direction a click starts in for each view, that ties keep their order
 * in both directions, and that sorting keeps the selection.
 */
#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "BrowserRowData.h"
#include "CQelPerson.h"
#include "CQelTest.h"

namespace {

using Strings = std::vector<std::string>;

class BrowserSortTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        // Creation values are day counts that the list shows as dates; 45001.0 shows as day 16, so
        // Anna's tests fall on days 16, 17 and 18, with two of them tying on day 16.
        group = AddGroup("Sprinters", 45000.0);
        anna = AddPerson(*group, "Berg", "Anna");
        bo = AddPerson(*group, "Ek", "Bo");
        // The order of adding matters: "Alice" is added before "Carl" on the same date, and every
        // expectation below relies on tied rows keeping that order.
        AddTest(*anna, 45002.0, "bob");
        AddTest(*anna, 45001.0, "Alice");
        AddTest(*anna, 45003.0, "alice");
        AddTest(*anna, 45001.0, "Carl");
        AddTest(*bo, 45010.0, "x");
        AddTest(*bo, 45011.0, "y");
        MakeBrowser();
    }

    // Emits the header's sectionClicked signal with the column, as a click on the caption would,
    // so the browser's own sort handling runs.
    void Click(int column) { List().header()->sectionClicked(column); }
    // Row 0 of the person view is the "Tests - N" header row, whose supervisor cell is empty, so
    // it is dropped and only the test rows remain, in display order.
    Strings Supervisors()
    {
        Strings column = Column(3);
        column.erase(column.begin()); // the header row
        return column;
    }
    // Keeps the first two characters of each date cell, the day of the month in the dd.mm.yyyy
    // form the list shows, so tests made on the same day give equal strings.
    Strings Days()
    {
        Strings column = Column(0);
        column.erase(column.begin());
        for (std::string& text : column)
            text = text.substr(0, 2);
        return column;
    }

    CQelGroup* group = nullptr;
    CQelPerson* anna = nullptr;
    CQelPerson* bo = nullptr;
};

} // namespace

// Only the sign of Compare's result is checked, by folding it to -1, 0 or 1, so any magnitude
// passes.
TEST(BrowserRowsTest, CompareTable)
{
    CQelTest early, late, same;
    early.SetCreated(45000.0);
    late.SetCreated(45001.0);
    same.SetCreated(45000.0);
    early.SetSupervisor("alice");
    late.SetSupervisor("Alice");
    same.SetSupervisor("bob");
    const BrowserRowData e{BrowserRowData::kTest, nullptr, nullptr, &early, {}};
    const BrowserRowData l{BrowserRowData::kTest, nullptr, nullptr, &late, {}};
    const BrowserRowData s{BrowserRowData::kTest, nullptr, nullptr, &same, {}};
    const BrowserRowData g1{BrowserRowData::kGroup, nullptr, nullptr, nullptr, "abc"};
    const BrowserRowData g2{BrowserRowData::kGroup, nullptr, nullptr, nullptr, "ABD"};
    const BrowserRowData g3{BrowserRowData::kGroup, nullptr, nullptr, nullptr, "[x"};
    struct Case {
        BrowserView view;
        int column;
        const BrowserRowData& a;
        const BrowserRowData& b;
        int sign;
    };
    // Test rows: column 0 orders by creation date, column 3 by supervisor with case folded (alice
    // ties Alice, alice before bob), and columns 1 and 2 tie for tests without person or protocol.
    // Group rows compare names with case folded, and a tie in column 1 falls back to the names,
    // which is why g2 against g1 gives 1.
    const Case cases[] = {
        {BrowserView::Person, 0, e, l, -1},   {BrowserView::Person, 0, l, e, 1},
        {BrowserView::Person, 0, e, s, 0},    {BrowserView::Container, 0, s, e, 0},
        {BrowserView::Person, 3, e, l, 0},    {BrowserView::Person, 3, e, s, -1},
        {BrowserView::Person, 1, e, l, 0},    {BrowserView::Person, 2, l, s, 0},
        {BrowserView::Database, 0, g1, g2, -1}, {BrowserView::Database, 1, g2, g1, 1},
        {BrowserView::Database, 2, g1, g1, 0},
        // Only a to z fold, onto A to Z: "[" (0x5B) sorts after every letter.
        {BrowserView::Database, 0, g3, g2, 1}, {BrowserView::Group, 0, g3, g1, 1},
    };
    for (const Case& c : cases) {
        const int result = BrowserRows::Compare(c.view, c.column, c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << "view " << static_cast<int>(c.view) << " column " << c.column;
    }
}

TEST_F(BrowserSortTest, EachTestColumnSortsBothWays)
{
    SelectNode("Sprinters/Berg Anna");
    EXPECT_EQ(Days(), Strings({"18", "17", "16", "16"})); // newest first; the two on day 3 tie
    EXPECT_EQ(Supervisors(), Strings({"alice", "bob", "Alice", "Carl"}));
    // Clicking the current sort column reverses it to oldest first, and Alice stays ahead of Carl
    // on day 16, as they were added.
    Click(0);
    EXPECT_EQ(Supervisors(), Strings({"Alice", "Carl", "bob", "alice"}));
    Click(3); // a new column keeps the direction in the person view; ties keep their order
    EXPECT_EQ(Supervisors(), Strings({"Alice", "alice", "bob", "Carl"}));
    // The second click on column 3 reverses it, yet Alice still precedes alice: tied rows are not
    // reversed with the rest.
    Click(3);
    EXPECT_EQ(Supervisors(), Strings({"Carl", "bob", "Alice", "alice"}));
    Click(1); // every row ties: the order stays
    EXPECT_EQ(Supervisors(), Strings({"Carl", "bob", "Alice", "alice"}));
    Click(2);
    EXPECT_EQ(Supervisors(), Strings({"Carl", "bob", "Alice", "alice"}));
}

// Column 3 becomes the sort column on Anna, so opening Bo sorts by date ascending. Reopening Anna,
// with column 0 now the sort column, toggles it to descending, the same toggle that gives newest
// first on a first showing.
TEST_F(BrowserSortTest, NextPersonOpensOldestFirstAfterAnotherColumnThenNewestFirst)
{
    SelectNode("Sprinters/Berg Anna");
    Click(3);
    SelectNode("Sprinters/Ek Bo");
    EXPECT_EQ(Supervisors(), Strings({"x", "y"}));
    EXPECT_EQ(List().header()->sortIndicatorOrder(), Qt::AscendingOrder);
    SelectNode("Sprinters/Berg Anna");
    EXPECT_EQ(Supervisors(), Strings({"alice", "bob", "Alice", "Carl"}));
    EXPECT_EQ(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(BrowserSortTest, DatabaseAndGroupViewsStartEveryNewColumnAscending)
{
    AddGroup("alpha", 45005.0);
    AddGroup("Beta", 45005.0);
    // Group rows stay in insertion order until a header is clicked.
    browser->ShowDatabaseView();
    EXPECT_EQ(Column(0), Strings({"Sprinters", "alpha", "Beta"})); // not sorted on showing
    // Two clicks leave column 3 descending, so the click on column 1 shows that a new column
    // starts ascending here instead of keeping the direction, as the person view does.
    Click(3);
    Click(3);
    Click(1); // ties everywhere: names decide, ascending
    EXPECT_EQ(Column(0), Strings({"alpha", "Beta", "Sprinters"}));
    Click(1);
    EXPECT_EQ(Column(0), Strings({"Sprinters", "Beta", "alpha"}));
    // A new column again starts ascending: Sprinters (45000.0) comes first, and alpha and Beta,
    // both 45005.0, fall back to their names.
    Click(3);
    // Equal dates tie and fall back to the names.
    EXPECT_EQ(Column(0), Strings({"Sprinters", "alpha", "Beta"}));
    // Descending also reverses the name fallback, so Beta now comes before alpha.
    Click(3);
    EXPECT_EQ(Column(0), Strings({"Beta", "alpha", "Sprinters"}));
}

TEST_F(BrowserSortTest, TwoHundredTestsOfOneDateSortCleanAndKeepTheirOrder)
{
    CQelPerson* many = AddPerson(*group, "Many", "Tests");
    std::vector<std::int32_t> ids;
    // The 200 tests are added inside one transaction; the tree is then rebuilt so the new person
    // has a node that SelectNode can find.
    Manager().BeginTransaction();
    for (int i = 0; i < 200; ++i)
        ids.push_back(AddTest(*many, 45100.0, "same")->GetID());
    Manager().EndTransaction();
    browser->RebuildTree(-1, -1);
    SelectNode("Sprinters/Many Tests");
    // Each round toggles the direction. All tests tie on date, and the expected order is the
    // insertion order in both directions, so the sort must be stable and must not reverse tied
    // rows.
    for (int round = 0; round < 4; ++round) {
        Click(0);
        std::vector<std::int32_t> shown;
        // Test rows are children of the header row at (0, 0).
        const QModelIndex header = Model().index(0, 0);
        for (int row = 0; row < Model().rowCount(header); ++row)
            shown.push_back(Model().RowAt(Model().index(row, 0, header))->test->GetID());
        EXPECT_EQ(shown, ids) << "round " << round;
    }
}

TEST_F(BrowserSortTest, SortKeepsTheSelectedTests)
{
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    // The extra argument adds test row 3 to the selection instead of replacing it, so two tests
    // are selected.
    SelectRow(0, 3, true);
    std::vector<std::string> before;
    for (const BrowserRowData* row : browser->SelectedRows())
        before.push_back(row->test->GetSupervisor());
    Click(0);
    std::vector<std::string> after;
    for (const BrowserRowData* row : browser->SelectedRows())
        after.push_back(row->test->GetSupervisor());
    // Both lists are sorted before comparing because the click moves the rows, and SelectedRows
    // may list them in the new order.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}
