/*
 * Exercises the browser tree's commands against a database file. The commands move persons by drag
 * and drop, drop tests on persons and on the container, and add, edit and remove groups and
 * persons; the tests also check the confirmation questions each command asks. The fixture's notes
 * recorder scripts answers and collects questions and notices, WhenModalIs fills in and confirms
 * the next dialog, and file queries the stored rows directly. Several tests open a second data
 * manager on the same file to act as another running copy. They check that this copy's edits keep
 * what the other copy changed, and that nodes of removed records do nothing or find a record
 * stored again.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QPushButton>

#include <unistd.h>

#include <ostream>

#include "BrowserFixture.h"
#include "CQelTestSettings.h"
#include "ModalDriver.h"
#include "QtWait.h"
#include "TestPersonFile.h"
#include "UserNotification.h"

namespace {

// The message boxes as they act on the window under them: each repaints
// the list, reading every cell. Questions are answered Yes.
class RepaintingNotifier final : public UserNotification {
public:
    // Members are initialised in declaration order, so list_ is bound before scope_ is constructed
    // from this notifier.
    explicit RepaintingNotifier(const QAbstractItemModel& list) : list_(list), scope_(*this) {}
    // Every cell is read before the text is recorded, so a list row still tied to a removed record
    // would be read while the message is up.
    void Show(const Notice& notice) override
    {
        for (int row = 0; row < list_.rowCount(); ++row) {
            for (int column = 0; column < list_.columnCount(); ++column)
                list_.index(row, column).data();
        }
        texts.push_back(notice.text);
    }
    // Every question is answered Yes, so a command runs on until the database itself refuses.
    Answer Ask(const Question&) override { return Answer::Yes; }
    std::vector<std::string> texts;

private:
    const QAbstractItemModel& list_;
    ScopedThreadNotifier scope_;
};

class TreeCommandsTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        sprinters = AddGroup("Sprinters");
        juniors = AddGroup("Juniors");
        anna = AddPerson(*sprinters, "Berg", "Anna");
        eva = AddPerson(*sprinters, "Lund", "Eva");
        AddTest(*anna, 45001.0, "x");
        AddTest(*anna, 45002.0, "y");
        AddTest(*eva, 45003.0, "z");
        MakeBrowser();
    }

    // Selects the node at a slash-separated path and returns its index, which stays usable as a
    // drop target after another node is selected.
    QModelIndex Node(const QString& path)
    {
        SelectNode(path);
        return Tree().selectionModel()->currentIndex();
    }

    // Looks up an action by its exact text; if no item has it, the test is marked failed and
    // nullptr is returned.
    QAction* Item(QMenu& menu, const char* text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == QLatin1String(text))
                return action;
        }
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    // Fills the open person dialog with names and confirms it.
    static void ConfirmPersonDialog(const char* first, const char* last)
    {
        // The handler is set up before the command that opens the dialog; it fills the names and
        // presses OK.
        WhenModalIs<QDialog>([first, last](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("FirstNameEdit")->setText(first);
            dialog.findChild<QLineEdit*>("LastNameEdit")->setText(last);
            dialog.findChild<QPushButton*>("OKBitBtn")->click();
        });
    }

    CQelGroup* sprinters = nullptr;
    CQelGroup* juniors = nullptr;
    CQelPerson* anna = nullptr;
    CQelPerson* eva = nullptr;
};

} // namespace

TEST_F(TreeCommandsTest, MovedPersonKeepsItsAddressTestsAndSelection)
{
    const QModelIndex person = Node("Sprinters/Berg Anna");
    const std::list<CQelTest>* tests = &Manager().GetTests(*anna);
    // Groups sort by name, so row 0 under the database root is Juniors and row 1 is Sprinters.
    const QModelIndex target = Tree().Nodes().index(0, 0, Tree().DatabaseRoot()); // "Juniors"
    ASSERT_TRUE(Tree().CanDrop(&Tree(), target));
    // One Yes is scripted for the move question; without it the answer is No, as the next test
    // shows.
    notes.ScriptAnswers({Answer::Yes});
    Tree().PerformDrop(&Tree(), target);

    ASSERT_EQ(notes.Questions().size(), 1u);
    EXPECT_EQ(notes.Questions()[0].text, "Really move person 'Berg Anna' from group 'Sprinters' to group 'Juniors'");
    EXPECT_EQ(notes.Questions()[0].defaultAnswer, Answer::No);
    EXPECT_EQ(anna->GetGroup(), juniors);
    // The tests list is the same object after the move, so pointers held into it stay valid.
    EXPECT_EQ(&Manager().GetTests(*anna), tests);
    EXPECT_EQ(tests->size(), 2u);
    EXPECT_EQ(Tree().GetSelectedPerson(), anna);
    EXPECT_EQ(Tree().GetSelectedGroup(), juniors);
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Person);
    // The stored row has the new group, and both of Anna's tests still point at her.
    EXPECT_EQ(file.QueryInt("SELECT GroupID FROM Persons WHERE LastName = 'Berg'"), juniors->GetID());
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE PersonID = " + std::to_string(anna->GetID())), 2);
    EXPECT_EQ(Tree().Nodes().rowCount(Tree().Nodes().index(1, 0, Tree().DatabaseRoot())), 1); // Sprinters: Eva
    SaveScreenshot(Tree(), "QELDBTreeView-after-move");
    (void)person;
}

TEST_F(TreeCommandsTest, MoveAnsweredNoChangesNothing)
{
    Node("Sprinters/Berg Anna");
    // No answer is scripted, so the move question gets No and neither the record nor the row
    // changes.
    Tree().PerformDrop(&Tree(), Tree().Nodes().index(0, 0, Tree().DatabaseRoot()));
    EXPECT_EQ(anna->GetGroup(), sprinters);
    EXPECT_EQ(file.QueryInt("SELECT GroupID FROM Persons WHERE LastName = 'Berg'"), sprinters->GetID());
}

TEST_F(TreeCommandsTest, DropsComeOnlyFromOurListAndTree)
{
    // A QObject that is neither the list nor the tree stands for a drag coming from elsewhere.
    QObject stranger;
    Node("Sprinters/Berg Anna");
    const QModelIndex group = Tree().Nodes().index(0, 0, Tree().DatabaseRoot());
    const QModelIndex person = Tree().Nodes().index(0, 0, Tree().Nodes().index(1, 0, Tree().DatabaseRoot()));
    // From the list, tests go onto a person or onto the container root, but not onto a group or
    // the database root. From the tree, the selected person goes onto a group only, and an unknown
    // or null source is refused.
    EXPECT_TRUE(Tree().CanDrop(&List(), person));
    EXPECT_TRUE(Tree().CanDrop(&List(), Tree().ContainerRoot()));
    EXPECT_FALSE(Tree().CanDrop(&List(), group));
    EXPECT_FALSE(Tree().CanDrop(&List(), Tree().DatabaseRoot()));
    EXPECT_TRUE(Tree().CanDrop(&Tree(), group));
    EXPECT_FALSE(Tree().CanDrop(&Tree(), person));
    EXPECT_FALSE(Tree().CanDrop(&stranger, person));
    EXPECT_FALSE(Tree().CanDrop(nullptr, Tree().ContainerRoot()));
    // With a group current instead of a person, the tree has nothing to move.
    Node("Sprinters");
    EXPECT_FALSE(Tree().CanDrop(&Tree(), group)); // only a person moves
}

TEST_F(TreeCommandsTest, TestsDroppedOnAPersonMoveToItAfterOneQuestion)
{
    Node("Sprinters/Berg Anna");
    const QModelIndex evaNode = Tree().Nodes().index(1, 0, Tree().Nodes().index(1, 0, Tree().DatabaseRoot()));
    SelectRow(0); // the header: every listed test
    notes.ScriptAnswers({Answer::Yes});
    // The question speaks of all tests because the header row was selected; with Yes, Anna's two
    // tests join Eva's one.
    Tree().PerformDrop(&List(), evaNode);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Are you sure that you want to assign all tests to another person?"});
    EXPECT_EQ(Manager().GetTests(*eva).size(), 3u);
    EXPECT_TRUE(Manager().GetTests(*anna).empty());
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE PersonID = " + std::to_string(eva->GetID())), 3);
    EXPECT_EQ(Model().rowCount(), 0); // Anna's view again, now empty

    notes.Clear();
    Node("Sprinters/Lund Eva");
    // A single test row gives the singular question. No answer is scripted, so it is No and Eva
    // keeps all three tests.
    SelectRow(0, 0);
    const QModelIndex annaNode = Tree().Nodes().index(0, 0, Tree().Nodes().index(1, 0, Tree().DatabaseRoot()));
    Tree().PerformDrop(&List(), annaNode); // answered No
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Are you sure that you want to assign this test to another person?"});
    EXPECT_EQ(Manager().GetTests(*eva).size(), 3u);
}

TEST_F(TreeCommandsTest, RowsDroppedOnTheContainerAreAddedEachTime)
{
    Node("Sprinters");
    // In the group view row 0 is Anna's row. Dropping it adds her two tests, and the second drop
    // adds them again, so the container holds 4 entries, with duplicates.
    SelectRow(0);
    Tree().PerformDrop(&List(), Tree().ContainerRoot());
    Tree().PerformDrop(&List(), Tree().ContainerRoot());
    EXPECT_EQ(browser->Container().Size(), 4u);
}

TEST_F(TreeCommandsTest, FailedInsertAddsNoNode)
{
    // The trigger makes every insert into Groups fail, so adding must report false and leave both
    // the tree and the manager as they were.
    file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Groups BEGIN SELECT RAISE(ABORT, 'read only'); END");
    const int groups = Tree().Nodes().rowCount(Tree().DatabaseRoot());
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("NameEdit")->setText("Masters");
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    EXPECT_FALSE(Tree().EditGroup(true));
    EXPECT_EQ(Tree().Nodes().rowCount(Tree().DatabaseRoot()), groups);
    EXPECT_EQ(Manager().GetGroups().size(), 2u);
}

TEST_F(TreeCommandsTest, AddedGroupAndPersonGetNodesInTheirPlace)
{
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("NameEdit")->setText("masters");
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    ASSERT_TRUE(Tree().EditGroup(true));
    // Lowercase "masters" sorts between Juniors and Sprinters, so its node is row 1, and the new
    // group becomes current.
    EXPECT_EQ(Tree().Nodes().index(1, 0, Tree().DatabaseRoot()).data().toString(), "masters");
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Group);
    // The new group is current, so the person added next belongs to it.
    ConfirmPersonDialog("Carl", "Ahl");
    ASSERT_TRUE(Tree().EditPerson(true));
    EXPECT_EQ(Tree().GetSelectedPerson()->GetLastName(), "Ahl");
    EXPECT_EQ(Tree().GetSelectedGroup()->GetName(), "masters");
    EXPECT_EQ(file.QueryText("SELECT LastName FROM Persons WHERE GroupID = " +
                             std::to_string(Tree().GetSelectedGroup()->GetID())),
              "Ahl");
}

TEST_F(TreeCommandsTest, AddPersonOnAPersonRowMakesANewPersonOfThatGroup)
{
    Node("Sprinters");
    SelectRow(0); // Berg Anna
    ConfirmPersonDialog("Ida", "Nord");
    // The popup menu of a person row offers Add Person, which makes a new person in that row's
    // group and leaves Anna as she was.
    Item(*browser->PopupMenuFor(Model().index(0, 0)), "Add Person")->trigger();
    EXPECT_EQ(sprinters->GetPersons().size(), 3u);
    EXPECT_EQ(anna->GetFirstName(), "Anna");
    EXPECT_EQ(Tree().GetSelectedPerson()->GetLastName(), "Nord");
}

TEST_F(TreeCommandsTest, EditedPersonWeightGoesToTheTestSettingsInWholeKilograms)
{
    // The settings hold the weight in kilograms and Persons.Weight in grams, so 71 from the dialog
    // is stored as 71.0 and as 71000.
    CQelTestSettings settings(anna);
    settings.SetPersonWeight(60);
    ASSERT_TRUE(Manager().AddTestSettings(settings));
    Node("Sprinters/Berg Anna");
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>("WeightUpDown")->setValue(71);
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    ASSERT_TRUE(Tree().EditPerson(false));
    CQelTestSettings stored(anna);
    ASSERT_EQ(Manager().LoadTestSettings(stored), CQelBDataManager::SettingsRead::Read);
    EXPECT_EQ(stored.GetPersonWeight(), 71.0);
    EXPECT_EQ(file.QueryInt("SELECT Weight FROM Persons WHERE LastName = 'Berg'"), 71000);
}

TEST_F(TreeCommandsTest, AnEditThatLeavesTheWeightAloneKeepsTheTestSettingsWeight)
{
    // Anna is given 72500 g, and 72.5 kg in her settings. Only the phone is edited, so neither
    // weight may be rounded to the dialog's whole kilograms.
    const CQelPerson before = *anna;
    anna->SetWeight(72500);
    ASSERT_TRUE(Manager().UpdatePerson(*anna, before));
    CQelTestSettings settings(anna);
    settings.SetPersonWeight(72.5);
    ASSERT_TRUE(Manager().AddTestSettings(settings));
    Node("Sprinters/Berg Anna");
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("PhoneEdit")->setText("555 0101");
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    ASSERT_TRUE(Tree().EditPerson(false));
    CQelTestSettings stored(anna);
    ASSERT_EQ(Manager().LoadTestSettings(stored), CQelBDataManager::SettingsRead::Read);
    EXPECT_EQ(stored.GetPersonWeight(), 72.5);
    EXPECT_EQ(file.QueryText("SELECT Phone || '/' || Weight FROM Persons WHERE LastName = 'Berg'"), "555 0101/72500");
}

// Another running copy moved Anna to the juniors and gave her a town after
// this copy's last load; this copy's user then changes her phone in the
// person dialog. She stays where the other copy put her, with its town.
TEST_F(TreeCommandsTest, APersonEditedInTheDialogKeepsWhatAnotherCopyChangedMeanwhile)
{
    {
        // The block closes the other manager before this copy acts, so its changes are in the
        // file.
        std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
        // In the other manager Juniors comes first and Sprinters last; the ASSERT confirms that
        // the person taken is Anna.
        CQelGroup& otherJuniors = other->GetGroups().front();
        CQelPerson& otherAnna = other->GetGroups().back().GetPersons().front();
        ASSERT_EQ(otherAnna.GetFirstName(), "Anna");
        const CQelPerson before = otherAnna;
        otherAnna.SetTown("Oslo");
        ASSERT_TRUE(other->UpdatePerson(otherAnna, before));
        ASSERT_TRUE(other->MovePerson(otherAnna, otherJuniors));
    }
    Node("Sprinters/Berg Anna");
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("PhoneEdit")->setText("555 0101");
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    ASSERT_TRUE(Tree().EditPerson(false));

    // The row has the other copy's group and town and this copy's phone: only the field changed in
    // the dialog is written.
    EXPECT_EQ(file.QueryText("SELECT GroupID || ' ' || Town || '/' || Phone FROM Persons WHERE LastName = 'Berg'"),
              std::to_string(juniors->GetID()) + " Oslo/555 0101");
    // No notice is shown; the two copies' changes meet without a message.
    EXPECT_TRUE(notes.Texts().empty());
}

// The same for a group: another copy gave the sprinters a contact, this
// copy's user renames them in the group dialog. The one row of the group
// takes the new name beside the other copy's contact.
TEST_F(TreeCommandsTest, AGroupEditedInTheDialogIsWrittenInItsRowKeepingWhatAnotherCopyChanged)
{
    {
        std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
        CQelGroup& otherSprinters = other->GetGroups().back();
        ASSERT_EQ(otherSprinters.GetName(), "Sprinters");
        // CopyFieldsFrom fills a separate group record with the current values, to serve as the
        // state before the change.
        CQelGroup before;
        before.CopyFieldsFrom(otherSprinters);
        otherSprinters.SetContactLastName("Lind");
        ASSERT_TRUE(other->UpdateGroup(otherSprinters, before));
    }
    Node("Sprinters");
    WhenModalIs<QDialog>([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("NameEdit")->setText("Sprint team");
        dialog.findChild<QPushButton*>("OKBitBtn")->click();
    });
    ASSERT_TRUE(Tree().EditGroup(false));

    // Both group rows, in ID order: Sprinters has the new name beside the other copy's contact,
    // and Juniors has no contact, so it ends in a slash.
    EXPECT_EQ(file.QueryText("SELECT group_concat(ID || ' ' || Name || '/' || ContactLastName, ', ') FROM "
                             "(SELECT * FROM Groups ORDER BY ID)"),
              std::to_string(sprinters->GetID()) + " Sprint team/Lind, " + std::to_string(juniors->GetID()) +
                  " Juniors/");
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(TreeCommandsTest, RemovingAPersonOrGroupDropsItsContainerEntries)
{
    // Anna's two tests and Eva's one go into the container.
    Tree().AddPersonTestsToContainer(anna);
    Tree().AddPersonTestsToContainer(eva);
    Node("Sprinters/Berg Anna");
    notes.ScriptAnswers({Answer::Yes});
    Tree().RemoveSelectedPerson();
    EXPECT_EQ(notes.Questions().at(0).text, "Remove person 'Berg Anna' from the database?");
    // Removing Anna also removes her two container entries, leaving Eva's one.
    EXPECT_EQ(browser->Container().Size(), 1u);
    EXPECT_EQ(sprinters->GetPersons().size(), 1u);

    Node("Sprinters");
    notes.Clear();
    // Removing a group asks twice and needs Yes to both. Afterwards Eva, her container entry and
    // every stored test are gone, and one group is left.
    notes.ScriptAnswers({Answer::Yes, Answer::Yes});
    Tree().RemoveSelectedGroup();
    ASSERT_EQ(notes.Questions().size(), 2u);
    EXPECT_EQ(notes.Questions()[0].text, "Remove group 'Sprinters' from the database?");
    EXPECT_EQ(notes.Questions()[1].text,
              "Are you sure?\nThis deletes all persons included in the qroup and their tests.");
    EXPECT_EQ(browser->Container().Size(), 0u);
    EXPECT_EQ(Manager().GetGroups().size(), 1u);
    EXPECT_EQ(Tree().Nodes().rowCount(Tree().DatabaseRoot()), 1);
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), 0);
}

TEST_F(TreeCommandsTest, RemoveGroupShowsNoRemovedPersonWhileARefusalIsOnScreen)
{
    // The trigger refuses to delete Lund, so removing the group stops partway: Anna is removed,
    // while Eva and the group stay.
    file.Exec("CREATE TRIGGER keep BEFORE DELETE ON Persons WHEN OLD.LastName = 'Lund' "
              "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    Node("Sprinters");
    ASSERT_EQ(Column(0), (std::vector<std::string>{"Berg Anna", "Lund Eva"}));
    {
        // While the refusal message is up, this notifier reads every list cell, so the list must
        // by then have no row for Anna.
        RepaintingNotifier boxes(Model());
        Tree().RemoveSelectedGroup();
        EXPECT_FALSE(boxes.texts.empty());
    }
    EXPECT_EQ(Manager().GetGroups().size(), 2u);
    EXPECT_EQ(sprinters->GetPersons().size(), 1u);
    // Selecting Sprinters again refreshes the view; its node now holds Eva alone.
    EXPECT_EQ(Tree().Nodes().rowCount(Node("Sprinters")), 1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Lund Eva"}));
}

TEST_F(TreeCommandsTest, RemoveGroupOnAPersonNodeIsRefusedWithItsMessage)
{
    Node("Sprinters/Berg Anna");
    // With a person node current, removing a group is refused with an information notice and no
    // question.
    Tree().RemoveSelectedGroup();
    ASSERT_EQ(notes.Notices().size(), 1u);
    EXPECT_EQ(notes.Notices()[0].text, "Removing aborted, because the group contains persons.\n"
                                       "To remove a group, first remove all the persons in it.");
    EXPECT_EQ(notes.Notices()[0].icon, NoticeIcon::Information);
    EXPECT_TRUE(notes.Questions().empty());
}

TEST_F(TreeCommandsTest, QuestionsThatDeleteDefaultToNo)
{
    Node("Sprinters/Berg Anna");
    // Nothing is scripted, so all three questions get No, and Anna's two tests are still there at
    // the end.
    Tree().RemoveSelectedPerson();
    Node("Sprinters");
    Tree().RemoveSelectedGroup();
    Node("Sprinters/Berg Anna");
    SelectRow(0, 0);
    browser->RemoveSelected();
    const std::vector<std::string> expected = {"Remove person 'Berg Anna' from the database?",
                                               "Remove group 'Sprinters' from the database?", "Remove test?"};
    ASSERT_EQ(notes.Questions().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notes.Questions()[i].text, expected[i]);
        EXPECT_EQ(notes.Questions()[i].defaultAnswer, Answer::No);
        EXPECT_EQ(notes.Questions()[i].icon, NoticeIcon::Question);
    }
    EXPECT_EQ(Manager().GetTests(*anna).size(), 2u);
}

TEST_F(TreeCommandsTest, FillWithADeletedPersonKeepsTheDatabaseRootSelected)
{
    // RebuildTree takes a group ID and a person ID to select; -1 together with an ID that no
    // person has leaves the database root current and no person selected.
    browser->RebuildTree(-1, 999);
    EXPECT_EQ(Tree().selectionModel()->currentIndex(), Tree().DatabaseRoot());
    EXPECT_EQ(Tree().GetSelectedPerson(), nullptr);
    EXPECT_EQ(host->groupText, " - - - ");
    browser->RebuildTree(sprinters->GetID(), -1);
    EXPECT_EQ(Tree().GetSelectedGroup(), sprinters);
}

// The data manager rebuilds its records under the open tree (the tree is
// only made anew afterwards): the nodes find the records that are held now,
// and a node whose record is gone does nothing (the sanitizer build reports
// a read of a freed record).
TEST_F(TreeCommandsTest, NodesFindTheRecordsHeldNowAndNothingOnceTheyAreGone)
{
    // Tells, by address, whether a pointer is one of the person records the manager holds now.
    const auto held = [this](const CQelPerson* person) {
        for (CQelGroup& group : Manager().GetGroups()) {
            for (CQelPerson& candidate : group.GetPersons()) {
                if (&candidate == person)
                    return true;
            }
        }
        return false;
    };
    // Every record of the file read anew; the list's rows go first, as in
    // every reload of the program.
    const auto reload = [this] {
        browser->EmptyList();
        // Setting the manager's own database again rebuilds every record from the file.
        Manager().SetDatabase(*Manager().GetDatabase());
    };
    const std::int32_t evaID = eva->GetID();
    Node("Sprinters/Berg Anna");
    reload();
    // The tree's selected person must be one of the rebuilt records, not the record from before
    // the reload.
    CQelPerson* person = Tree().GetSelectedPerson();
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(held(person));
    EXPECT_EQ(person->GetLastName(), "Berg");
    EXPECT_EQ(Tree().GetSelectedGroup(), person->GetGroup());

    // Another copy removes Eva and the Juniors.
    file.Exec("DELETE FROM KorvelQVXTests WHERE PersonID = " + std::to_string(evaID) +
              "; DELETE FROM Persons WHERE LastName = 'Lund'; DELETE FROM Groups WHERE Name = 'Juniors'");
    // After this reload Eva and Juniors are gone from the file, but their nodes remain because the
    // tree is not rebuilt.
    reload();
    Node("Sprinters/Lund Eva");
    // The node of a removed record selects nothing, and editing, removing and adding then do
    // nothing and ask no question.
    EXPECT_EQ(Tree().GetSelectedPerson(), nullptr);
    EXPECT_EQ(host->personText, " - - - ");
    EXPECT_FALSE(Tree().EditPerson(false));
    Tree().RemoveSelectedPerson();
    Node("Juniors");
    EXPECT_EQ(Tree().GetSelectedGroup(), nullptr);
    EXPECT_EQ(host->groupText, " - - - ");
    EXPECT_FALSE(Tree().EditGroup(false));
    EXPECT_FALSE(Tree().EditPerson(true));
    EXPECT_TRUE(notes.Questions().empty());
}

namespace {

// Declared first so that the command table's function pointers can name it.
class RemovedPersonTreeTest;

// A command of this copy's tree on Eva Lund, whom another copy has removed.
struct CommandOnARemovedPerson {
    // Used as the instance's name suffix and by PrintTo.
    const char* name;
    void (*run)(RemovedPersonTreeTest& test);
    // Where Eva is afterwards.
    const char* node;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const CommandOnARemovedPerson& command, std::ostream* out)
{
    *out << command.name;
}

// The using-declarations make the fixture's protected helpers public, so the command functions in
// the table, which are not members, can call them.
class RemovedPersonTreeTest : public TreeCommandsTest, public ::testing::WithParamInterface<CommandOnARemovedPerson> {
public:
    using TreeCommandsTest::List;
    using TreeCommandsTest::Node;
    using TreeCommandsTest::notes;
    using TreeCommandsTest::SelectRow;
    using TreeCommandsTest::Tree;
};

// The third field tells where Eva is after each command: the edit and the test drop leave her in
// Sprinters, and the move puts her in Juniors.
const CommandOnARemovedPerson kCommandsOnARemovedPerson[] = {
    {"Edit",
     [](RemovedPersonTreeTest& t) {
         t.Node("Sprinters/Lund Eva");
         // A new weight goes to her test settings, if she has any.
         WhenModalIs<QDialog>([](QDialog& dialog) {
             dialog.findChild<QSpinBox*>("WeightUpDown")->setValue(71);
             dialog.findChild<QPushButton*>("OKBitBtn")->click();
         });
         EXPECT_TRUE(t.Tree().EditPerson(false));
     },
     "Sprinters/Lund Eva"},
    {"MoveToAnotherGroup",
     [](RemovedPersonTreeTest& t) {
         // The Juniors index is taken before Eva's node is selected, because Node changes the
         // current node.
         const QModelIndex juniors = t.Node("Juniors");
         t.Node("Sprinters/Lund Eva");
         t.notes.ScriptAnswers({Answer::Yes});
         t.Tree().PerformDrop(&t.Tree(), juniors);
     },
     "Juniors/Lund Eva"},
    {"DropATestOnHer",
     [](RemovedPersonTreeTest& t) {
         // Eva's node index is kept, then Anna's view is opened so that one of Anna's tests can be
         // dropped on Eva.
         const QModelIndex eva = t.Node("Sprinters/Lund Eva");
         t.Node("Sprinters/Berg Anna");
         t.SelectRow(0, 0);
         t.notes.ScriptAnswers({Answer::Yes});
         t.Tree().PerformDrop(&t.List(), eva);
     },
     "Sprinters/Lund Eva"},
};

} // namespace

// Another running copy removed Eva, and its next new person, Carl Newman,
// took her ID. Editing her, moving her or dropping a test on her stores her
// again: Carl keeps his row and owns only his own test, the user is told,
// and her node goes on finding her.
TEST_P(RemovedPersonTreeTest, ACommandOnAPersonAnotherCopyRemovedStoresHerAgainAndHerNodeFollows)
{
    // The ID Eva had, which the other copy gives to Carl after removing her.
    const std::int32_t freed = eva->GetID();
    {
        std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
        CQelGroup& otherSprinters = other->GetGroups().back();
        ASSERT_EQ(otherSprinters.GetName(), "Sprinters");
        ASSERT_TRUE(other->RemovePerson(otherSprinters.GetPersons().back()));
        CQelPerson carl(&otherSprinters);
        carl.SetFirstName("Carl");
        carl.SetLastName("Newman");
        // Carl must get exactly Eva's freed ID, so that anything this copy writes under her old ID
        // would land on his row.
        ASSERT_EQ(other->AddPerson(carl)->GetID(), freed);
        CQelTest ridden(&carl);
        ASSERT_NE(other->AddTest(ridden), nullptr);
        CQelTestSettings settings(&carl);
        settings.SetSeatHeight(40);
        settings.SetPersonWeight(80);
        ASSERT_TRUE(other->AddTestSettings(settings));
    }

    // Runs the command on this copy's record of Eva, which still holds the old ID.
    GetParam().run(*this);

    // Carl's row stays as it was, in Sprinters, with one test, his own.
    EXPECT_EQ(file.QueryText("SELECT LastName || '@' || GroupID FROM Persons WHERE ID = " + std::to_string(freed)),
              "Newman@" + std::to_string(sprinters->GetID()));
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE PersonID = " + std::to_string(freed)), 1);
    // Carl's test settings are his alone.
    EXPECT_EQ(file.QueryText("SELECT group_concat(PersonID || ':' || SeatHeight || ':' || PersonWeight) "
                             "FROM KorvelQVXTestSettings"),
              std::to_string(freed) + ":40:80.0");
    // Eva is stored under a new ID, and this copy's record now carries it.
    EXPECT_NE(eva->GetID(), freed);
    EXPECT_EQ(file.QueryInt("SELECT ID FROM Persons WHERE LastName = 'Lund'"), eva->GetID());
    const std::vector<Notice> told = notes.Notices();
    // Exactly one notice is shown, saying that she was stored again.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("'Eva Lund' has been stored again"), std::string::npos) << told[0].text;

    // Her node, where the command left her, still selects this copy's Eva record.
    Node(GetParam().node);
    EXPECT_EQ(Tree().GetSelectedPerson(), eva);
    EXPECT_EQ(Tree().GetSelectedGroup(), eva->GetGroup());
}

// Each table row becomes one instance, named after its name field.
INSTANTIATE_TEST_SUITE_P(OtherCopy, RemovedPersonTreeTest, ::testing::ValuesIn(kCommandsOnARemovedPerson),
                         [](const ::testing::TestParamInfo<CommandOnARemovedPerson>& info) {
                             return std::string(info.param.name);
                         });
