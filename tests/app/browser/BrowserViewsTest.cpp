/*
 * Drives the browser through its database, group, person and container views and checks what each
 * shows. It covers the list's columns and captions, the count and title labels of the information
 * panel, which tool buttons are enabled, tooltips for names a view cuts short, and the order of
 * the tree. The fixture makes two groups: Sprinters, with Anna and Eva, and juniors, which is
 * empty. Anna gets three tests, one of them under a protocol. Creation times are day counts whose
 * fraction is the time of day, and several tests also save screenshots of the window or a widget.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <map>

#include "BrowserFixture.h"
#include "BrowserRowData.h"
#include "Controls.h"
#include "ElidingLabel.h"
#include "QtWait.h"
#include "Settings.h"

namespace {

using Strings = std::vector<std::string>;

class BrowserViewsTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        // 45000.25 is shown as 15.03.2023 06:00:00 and 44000.5 as 18.06.2020 12:00:00: the
        // fractional part is the time of day.
        sprinters = AddGroup("Sprinters", 45000.25);
        juniors = AddGroup("juniors", 44000.5);
        anna = AddPerson(*sprinters, "Berg", "Anna");
        eva = AddPerson(*sprinters, "Lund", "Eva");
        // Only the second test is given this protocol; tests without one show "Anaerobic" in the
        // type column.
        protocol = AddProtocol("Wingate 3x30", 30, 3);
        AddTest(*anna, 45001.5, "bob");
        AddTest(*anna, 45003.5, "Alice", protocol);
        AddTest(*anna, 45002.5, "alice");
        MakeBrowser();
    }

    CQelGroup* sprinters = nullptr;
    CQelGroup* juniors = nullptr;
    CQelPerson* anna = nullptr;
    CQelPerson* eva = nullptr;
    CQelProtocol* protocol = nullptr;
};

// One row per tree node says whether each tool button should then be enabled; an empty node string
// selects the database root instead of a path.
struct ButtonState {
    const char* node;
    bool addGroup, editGroup, addPerson, editPerson, remove, compare, analyse;
};

} // namespace

TEST_F(BrowserViewsTest, DatabaseViewListsEveryGroupWithCounts)
{
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Database);
    EXPECT_EQ(Control<QLabel>("TypeLabel").text(), "Database");
    EXPECT_EQ(Control<QLabel>("TypeLabel").font().pointSize(), 12);
    // The counts cover the whole database: two groups, two persons and Anna's three tests.
    EXPECT_EQ(Control<QLabel>("GroupCountLabel").text(), "2");
    EXPECT_EQ(Control<QLabel>("PersonCountLabel").text(), "2");
    EXPECT_EQ(Control<QLabel>("TestCountLabel").text(), "3");
    EXPECT_EQ(Control<QLineEdit>("DatabaseEdit").text().toStdString(), Settings::Instance().GetDatabasePath());
    EXPECT_TRUE(Control<QWidget>("DatabasePanel").isVisible());
    EXPECT_FALSE(Control<QWidget>("GroupPanel").isVisible());
    EXPECT_FALSE(Control<QWidget>("PersonPanel").isVisible());
    // Groups stay in insertion order, Sprinters before juniors, because the database view is not
    // sorted on showing.
    EXPECT_EQ(Column(0), Strings({"Sprinters", "juniors"}));
    EXPECT_EQ(Column(1), Strings({"Database", "Database"}));
    EXPECT_EQ(Column(2), Strings({"Group", "Group"}));
    EXPECT_EQ(Column(3), Strings({"15.03.2023  06:00:00", "18.06.2020  12:00:00"}));
    const QStringList captions = {"Name", "Owner", "Type", "Created"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Model().headerData(column, Qt::Horizontal).toString(), captions[column]);
    // With the database root current, neither a group nor a person is reported to the host, and
    // both read " - - - ".
    EXPECT_EQ(host->groupText, " - - - ");
    EXPECT_EQ(host->personText, " - - - ");
    SaveScreenshot(*host, "TMainBrowserForm-database");
}

TEST_F(BrowserViewsTest, GroupViewListsItsPersons)
{
    SelectNode("Sprinters");
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Group);
    EXPECT_EQ(Control<QLabel>("TypeLabel").text(), "Sprinters");
    // The G-prefixed labels belong to the group panel: two persons, and three tests over all of
    // them.
    EXPECT_EQ(Control<QLabel>("GPersonsCountLabel").text(), "2");
    EXPECT_EQ(Control<QLabel>("GTestsCountLabel").text(), "3");
    EXPECT_TRUE(Control<QWidget>("GroupPanel").isVisible());
    EXPECT_EQ(Column(0), Strings({"Berg Anna", "Lund Eva"}));
    EXPECT_EQ(Column(1), Strings({"Sprinters", "Sprinters"}));
    EXPECT_EQ(Column(2), Strings({"Person", "Person"}));
    EXPECT_EQ(host->groupText, "Sprinters");
    EXPECT_EQ(host->personText, " - - - ");
    SaveScreenshot(*host, "TMainBrowserForm-group");
}

TEST_F(BrowserViewsTest, PersonViewListsTestsUnderAHeaderNewestFirst)
{
    SelectNode("Sprinters/Berg Anna");
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Person);
    EXPECT_EQ(Control<QLabel>("PTestsCountLabel").text(), "3");
    EXPECT_EQ(Control<QLabel>("TypeLabel").text(), "Berg Anna");
    // Column 0 was the sort column, so showing the view toggles to newest first.
    EXPECT_EQ(Column(0), Strings({"Tests - 3", "18.03.2023  12:00:00", "17.03.2023  12:00:00", "16.03.2023  12:00:00"}));
    EXPECT_EQ(Column(1), Strings({"", "Berg Anna", "Berg Anna", "Berg Anna"}));
    // The header row has empty cells; the protocol's name is shown for its test and "Anaerobic"
    // for the other two.
    EXPECT_EQ(Column(2), Strings({"", "Wingate 3x30", "Anaerobic", "Anaerobic"}));
    EXPECT_EQ(Column(3), Strings({"", "Alice", "alice", "bob"}));
    // The header row starts expanded, bold and tinted, so the tests under it read as one block.
    const QModelIndex header = Model().index(0, 0);
    EXPECT_TRUE(List().isExpanded(header));
    EXPECT_TRUE(header.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(header.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(210, 233, 255));
    EXPECT_EQ(host->groupText, "Sprinters");
    EXPECT_EQ(host->personText, "Berg Anna");
    SaveScreenshot(*host, "TMainBrowserForm-person");
}

TEST_F(BrowserViewsTest, PersonWithoutTestsGivesAnEmptyList)
{
    SelectNode("Sprinters/Lund Eva");
    // Eva has no tests, so the list has no rows at all, not even a header, while the empty
    // container below still shows a header with a count of 0.
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(Control<QLabel>("PTestsCountLabel").text(), "0");
}

TEST_F(BrowserViewsTest, EmptyContainerShowsOnlyItsHeader)
{
    SelectNode("Test Container");
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Container);
    EXPECT_EQ(Column(0), Strings({"Tests - 0"}));
    EXPECT_EQ(Control<QLabel>("TypeLabel").text(), "Test Container");
    EXPECT_EQ(Control<QLabel>("PTestsCountLabel").text(), "0");
}

TEST_F(BrowserViewsTest, ToolButtonsFollowTheView)
{
    // Database root: only adding a group. A group: editing it, adding a person and comparing. A
    // person: editing it and comparing. The container: comparing only. Remove and analyse stay off
    // until a test row is selected.
    const ButtonState states[] = {
        {"", true, false, false, false, false, false, false},
        {"Sprinters", false, true, true, false, false, true, false},
        {"Sprinters/Berg Anna", false, false, false, true, false, true, false},
        {"Test Container", false, false, false, false, false, true, false},
    };
    for (const ButtonState& s : states) {
        SCOPED_TRACE(s.node);
        // The database root has no path that SelectNode takes, so it is made the current index
        // directly.
        if (*s.node == '\0')
            Tree().selectionModel()->setCurrentIndex(Tree().DatabaseRoot(), QItemSelectionModel::ClearAndSelect);
        else
            SelectNode(s.node);
        EXPECT_EQ(Enabled("AddGroupToolButton"), s.addGroup);
        EXPECT_EQ(Enabled("EditGroupToolButton"), s.editGroup);
        EXPECT_EQ(Enabled("AddPersonToolButton"), s.addPerson);
        EXPECT_EQ(Enabled("EditPersonToolButton"), s.editPerson);
        EXPECT_EQ(Enabled("RemoveToolButton"), s.remove);
        EXPECT_EQ(Enabled("CompareToolButton"), s.compare);
        EXPECT_EQ(Enabled("AnalyseToolButton"), s.analyse);
    }
}

TEST_F(BrowserViewsTest, SelectingHeaderOrTestSwitchesRemoveAndAnalyse)
{
    SelectNode("Sprinters/Berg Anna");
    // Row 1 under header row 0 is a test: selecting it turns on remove and analyse. Selecting the
    // header alone turns both off, and clearing the selection leaves remove off.
    SelectRow(0, 1);
    EXPECT_TRUE(Enabled("RemoveToolButton"));
    EXPECT_TRUE(Enabled("AnalyseToolButton"));
    SelectRow(0);
    EXPECT_FALSE(Enabled("RemoveToolButton"));
    EXPECT_FALSE(Enabled("AnalyseToolButton"));
    List().clearSelection();
    EXPECT_FALSE(Enabled("RemoveToolButton"));
}

TEST_F(BrowserViewsTest, TypeLabelShrinksWithLongNames)
{
    // Lengths pin the steps: 16 characters take 12 pt, 17 to 19 take 11 pt, 20 and 21 take 10 pt,
    // and 22 take 9 pt.
    const struct {
        const char* name;
        int points;
    } cases[] = {{"Sixteen chars ab", 12}, {"Seventeen chars a", 11}, {"Nineteen characters", 11},
                 {"Twenty characters ab", 10}, {"Twenty-one characters", 10}, {"Twenty-two characters!", 9}};
    for (const auto& c : cases) {
        CQelGroup* group = AddGroup(c.name);
        browser->ShowGroupView(group);
        EXPECT_EQ(Control<QLabel>("TypeLabel").font().pointSize(), c.points) << c.name;
    }
}

// The information column keeps its width: a long group or person name is
// cut (whole in the tooltip), the picture stays in the middle and the counts
// stay in sight.
TEST_F(BrowserViewsTest, ALongTitleIsCutWithinTheInformationColumn)
{
    // The window is shown so that widths and positions come from a real layout.
    host->show();
    CQelGroup* group = AddGroup(std::string(42, 'W'));
    CQelPerson* person = AddPerson(*group, std::string(75, 'W'), std::string(50, 'W'));
    const auto& column = Control<QWidget>("ScrollBox1");
    const auto& contents = Control<QWidget>("ScrollBoxContents");
    const auto& title = Control<ElidingLabel>("TypeLabel");
    const struct {
        std::function<void()> show;
        const char* count;
        std::string title;
    } views[] = {{[&] { browser->ShowGroupView(group); }, "GTestsCountLabel", group->GetName()},
                 {[&] { browser->ShowPersonView(person); }, "PTestsCountLabel", person->GetLastName() + " " + person->GetFirstName()}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.count);
        view.show();
        // Events run briefly so the layout and the eliding label settle before any geometry is
        // read.
        ProcessEventsFor(std::chrono::milliseconds(20));
        // The information column stays 161 pixels wide however long the title is, and its contents
        // must fit inside it.
        EXPECT_EQ(column.width(), 161);
        EXPECT_LE(contents.width(), column.width());
        const auto& picture = Control<QWidget>("DatabaseImage");
        // The picture's centre must match the contents' centre, so a long title does not push it
        // aside.
        EXPECT_EQ(picture.geometry().center().x(), contents.rect().center().x());
        const auto& count = Control<QWidget>(view.count);
        // The count label's right edge, mapped into the contents, must not pass the column's
        // width, or the count would be out of sight.
        EXPECT_LE(count.mapTo(&contents, count.rect().topRight()).x(), column.width());
        // The shown text ends in U+2026, the ellipsis, while the tooltip carries the full name.
        EXPECT_TRUE(title.ShownText().endsWith(QChar(0x2026))) << title.ShownText().toStdString();
        EXPECT_EQ(title.toolTip().toStdString(), view.title);
    }
    SaveScreenshot(*host, "TMainBrowserForm-long-person-name");
}

// Two study groups whose long names begin alike are told apart by their
// tooltips, in the tree and in the list, which give a name they cut short,
// and only such a name, its whole text.
TEST_F(BrowserViewsTest, AGroupNameTheTreeOrTheListCutsShowsWholeInItsTooltip)
{
    // Both names share this long prefix, so a cut leaves them reading alike in a narrow view.
    const std::string study = "Repeated sprint ability study 2024";
    for (const char* arm : {" (Control)", " (Intervention)"})
        AddGroup(study + arm);
    browser->RebuildTree(-1, -1);
    ProcessEventsFor(std::chrono::milliseconds(20));
    // Each name with the tooltip it shows.
    const auto toolTips = [](QAbstractItemView& view, const QModelIndex& parent) {
        std::map<std::string, std::string> shown;
        for (int row = 0; row < view.model()->rowCount(parent); ++row) {
            const QModelIndex item = view.model()->index(row, 0, parent);
            // ToolTipOf returns the tooltip the view gives for the item; an empty string means it
            // gives none.
            shown[item.data().toString().toStdString()] = ToolTipOf(view, item).toStdString();
        }
        return shown;
    };
    // Each long name has itself as tooltip, while Sprinters and juniors fit and get none.
    const std::map<std::string, std::string> expected{{study + " (Control)", study + " (Control)"},
                                                      {study + " (Intervention)", study + " (Intervention)"},
                                                      {"Sprinters", ""},
                                                      {"juniors", ""}};
    EXPECT_EQ(toolTips(Tree(), Tree().DatabaseRoot()), expected);
    // The list's name column as narrow as the tree.
    List().setColumnWidth(0, Tree().viewport()->width());
    ProcessEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(toolTips(List(), QModelIndex()), expected);
    SaveScreenshot(*host, "TMainBrowserForm-long-group-names");
    // The tooltip of the tree's second study group, as the user reads it.
    const QModelIndex root = Tree().DatabaseRoot();
    // The intervention group is found by its display text among the database root's children, and
    // exactly one node may carry it.
    const QModelIndexList intervention = Tree().model()->match(Tree().model()->index(0, 0, root), Qt::DisplayRole,
                                                               QString::fromStdString(study + " (Intervention)"));
    ASSERT_EQ(intervention.size(), 1);
    // Asking for the tooltip again leaves it on screen, so the visible tooltip window, a QTipLabel
    // top-level widget, can be found and saved.
    ToolTipOf(Tree(), intervention.front());
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            SaveScreenshot(*top, "TMainBrowserForm-long-group-name-tooltip");
}

TEST_F(BrowserViewsTest, NamesAreShownAsPlainText)
{
    // Rich text would render this markup as bold; in plain text the tags show as written.
    CQelGroup* group = AddGroup("<b>Bold</b>");
    browser->ShowGroupView(group);
    EXPECT_EQ(Control<QLabel>("TypeLabel").textFormat(), Qt::PlainText);
    EXPECT_EQ(Control<QLabel>("TypeLabel").text(), "<b>Bold</b>");
}

TEST_F(BrowserViewsTest, ContainerListsTheSameTestTwiceAndForgetsDeletedTests)
{
    CQelTest& first = Manager().GetTests(*anna).front();
    // The same test goes in twice directly and a third time with all of Anna's tests, so the
    // container holds 5 entries, three of them this one test.
    browser->Container().Add(first);
    browser->Container().Add(first);
    Tree().AddPersonTestsToContainer(anna);
    SelectNode("Test Container");
    EXPECT_EQ(Column(0).front(), "Tests - 5");
    EXPECT_EQ(Control<QLabel>("PTestsCountLabel").text(), "5");
    SaveScreenshot(*host, "TMainBrowserForm-container");

    // Deleting the test removes all three of its entries and leaves Anna's other two tests: 5 - 3
    // = 2.
    ASSERT_TRUE(Manager().DeleteTest(first));
    browser->ShowContainerView();
    EXPECT_EQ(Column(0).front(), "Tests - 2");
    EXPECT_EQ(browser->Container().Size(), 2u);
}

TEST_F(BrowserViewsTest, RebuildAfterAReloadEmptiesTheContainerAndKeepsTheSelection)
{
    Tree().AddPersonTestsToContainer(anna);
    SelectNode("Sprinters/Berg Anna");
    // The rebuild empties the container, while Berg stays the selected person and the person view
    // stays shown.
    browser->RebuildKeepingSelection();
    EXPECT_EQ(browser->Container().Size(), 0u);
    ASSERT_NE(Tree().GetSelectedPerson(), nullptr);
    EXPECT_EQ(Tree().GetSelectedPerson()->GetLastName(), "Berg");
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Person);
    SelectNode("Test Container");
    EXPECT_EQ(Column(0), Strings({"Tests - 0"}));
}

TEST_F(BrowserViewsTest, ModelPassesTheItemModelTesterInEveryView)
{
    Tree().AddPersonTestsToContainer(anna);
    for (const char* node : {"Sprinters", "Sprinters/Berg Anna", "Sprinters/Lund Eva", "Test Container"}) {
        SCOPED_TRACE(node);
        SelectNode(node);
        // The tester checks the model's consistency on each change and fails fatally. The clicks
        // re-sort under it, and column 0 is clicked twice so that it is reversed once.
        QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int column : {0, 3, 0, 1})
            List().header()->sectionClicked(column);
    }
}

TEST_F(BrowserViewsTest, TreeListsGroupsAndPersonsAlphabetically)
{
    // A lowercase last name shows that persons sort with case folded: "aalto" before "Berg".
    AddPerson(*sprinters, "aalto", "Ben");
    browser->RebuildTree(-1, -1);
    QStringList top, groups, persons;
    for (int row = 0; row < Tree().Nodes().rowCount(); ++row)
        top << Tree().Nodes().index(row, 0).data().toString();
    const QModelIndex root = Tree().DatabaseRoot();
    for (int row = 0; row < Tree().Nodes().rowCount(root); ++row)
        groups << Tree().Nodes().index(row, 0, root).data().toString();
    // Row 1 of the sorted groups is Sprinters, because juniors sorts first.
    const QModelIndex group = Tree().Nodes().index(1, 0, root);
    for (int row = 0; row < Tree().Nodes().rowCount(group); ++row)
        persons << Tree().Nodes().index(row, 0, group).data().toString();
    EXPECT_EQ(top, QStringList({"Database", "Test Container"}));
    EXPECT_EQ(groups, QStringList({"juniors", "Sprinters"}));
    EXPECT_EQ(persons, QStringList({"aalto Ben", "Berg Anna", "Lund Eva"}));
    SaveScreenshot(Tree(), "QELDBTreeView");
}
