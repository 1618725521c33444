/*
 * Drives the synchronisation dialog between a current SQLite file and target files in a temporary
 * folder; the fixture gives the current file one group, one person and one test. Targets go in
 * through AddTarget or OpenTarget, which fill the recent-file combo and a tree whose root row is
 * the target's path; the browse button only shows the file dialog. Runs start from the import,
 * export and sync buttons. The tests check the target's contents, the notices recorded or raised,
 * and that the dialog then closes as accepted with everything usable. Settings live in a temporary
 * program folder and are reloaded around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <new>
#include <utility>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "Controls.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TSyncForm.h"
#include "TempDir.h"
#include "TempProgramFolder.h"

namespace {

// Opening a file through a manager lays out its tables, which is why several tests call this only
// to prepare a target and drop the manager at once. A failed open is reported, but a manager is
// still returned.
std::unique_ptr<CQelBDataManager> OpenManager(const std::string& path)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    EXPECT_TRUE(database->Open(path));
    return std::make_unique<CQelBDataManager>(std::move(database));
}

// A message box that cannot be built: the notice whose text holds `fatal`
// raises std::bad_alloc, as the real box would when memory runs out; every
// other notice is kept. Serves this thread while it lives.
class FailingNotifier final : public UserNotification {
public:
    // scope_ is declared after fatal_, so it is built once fatal_ is set and torn down before it.
    // The notifier is therefore whole for as long as it serves the thread.
    explicit FailingNotifier(std::string fatal) : fatal_(std::move(fatal)), scope_(*this) {}
    void Show(const Notice& notice) override
    {
        if (notice.text.find(fatal_) != std::string::npos)
            throw std::bad_alloc();
        texts.push_back(notice.text);
    }
    // Answering every question with its default means no question can block a test.
    Answer Ask(const Question& question) override { return question.defaultAnswer; }
    std::vector<std::string> texts;

private:
    std::string fatal_;
    ScopedThreadNotifier scope_;
};

class TSyncFormTest : public ::testing::Test {
protected:
    TSyncFormTest()
    {
        // Each test loads the same empty settings.ini, so no recent list or selection carries over
        // from an earlier test.
        folder.Write("settings.ini", "");
        Settings::Instance().Load();
        current = OpenManager(file.PathText());
        CQelGroup group;
        group.SetName("Runners");
        // AddGroup and AddPerson return the stored objects. The person is built on the stored
        // group and the test on the stored person.
        CQelPerson person(current->AddGroup(group));
        person.SetLastName("Eklund");
        person.SetFirstName("Eva");
        CQelTest test(current->AddPerson(person));
        test.SetCreated(38412.5);
        current->AddTest(test);
    }
    // Members are destroyed after this body runs, so settings.ini still exists when this reload
    // drops whatever the test stored in the singleton.
    ~TSyncFormTest() override { Settings::Instance().Load(); }

    // Only builds a path such as target3.s3db in the temporary folder; nothing is created here.
    std::string Target(int n) const { return (targets / ("target" + std::to_string(n) + ".s3db")).string(); }

    // The browse dialog as the button runs it; the choice itself goes in
    // through AddTarget, as the dialog hands it over.
    void Browse(TSyncForm& form, const std::string& path)
    {
        QString title;
        QStringList filters;
        // The handler only notes the title and filters, then rejects. The click therefore returns
        // with nothing chosen, and the path goes in through AddTarget instead.
        WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            dialog.reject();
        });
        Control<QToolButton>(form, "BrowseButton").click();
        EXPECT_EQ(title, "Load database");
        EXPECT_EQ(filters, QStringList{"SQLite-database files (*.s3db)"});
        form.AddTarget(QString::fromStdString(path));
    }

    // After a run the dialog is closed with OK and nothing is left busy.
    static void ExpectClosedAndUsable(TSyncForm& form)
    {
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.IsRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Every run button and Close must be enabled again, whichever way the run ended.
        for (const char* name : {"SyncSpeedButton", "ExportSpeedButton", "ImportSpeedButton", "CloseSpeedButton"})
            EXPECT_TRUE(Control<QPushButton>(form, name).isEnabled()) << name;
        EXPECT_TRUE(Control<QWidget>(form, "AnimationPanel").isHidden());
    }

    QString Root(const TSyncForm& form)
    {
        QAbstractItemModel* model = Control<QTreeView>(form, "DBTreeView").model();
        // An empty tree gives an empty string; otherwise the first top-level row is returned,
        // which names the open target.
        return model->rowCount() == 0 ? QString() : model->index(0, 0).data().toString();
    }

    TempProgramFolder folder;
    NotificationRecorder notes;
    SqliteTestFile file;
    TempDir targets;
    std::unique_ptr<CQelBDataManager> current;
};

} // namespace

TEST_F(TSyncFormTest, BrowsingSixFilesKeepsTheLastFiveAndClosingStoresThem)
{
    {
        TSyncForm form(nullptr, *current);
        EXPECT_EQ(form.Target(), nullptr);
        Browse(form, Target(1));
        // Six paths into a list of five: Target(1) falls out, Target(2) moves to index 0, and the
        // newest, Target(6), sits at index 4 as the selection and open target.
        for (int n = 2; n <= 6; ++n)
            form.AddTarget(QString::fromStdString(Target(n)));
        auto& combo = Control<QComboBox>(form, "DBComboBox");
        ASSERT_EQ(combo.count(), 5);
        EXPECT_EQ(combo.itemText(0).toStdString(), Target(2));
        EXPECT_EQ(combo.currentIndex(), 4);
        EXPECT_EQ(Root(form).toStdString(), Target(6));
        // Close rejects the dialog, and leaving the block ends the form. By then the settings must
        // hold the five paths and selection 4.
        Control<QPushButton>(form, "CloseSpeedButton").click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    const RecentDatabaseList recent = Settings::Instance().GetRecentDatabases();
    EXPECT_EQ(recent[0], Target(2));
    EXPECT_EQ(recent[4], Target(6));
    EXPECT_EQ(Settings::Instance().SyncSelection, 4);

    // Opened again, the selection opens its target.
    TSyncForm again(nullptr, *current);
    ASSERT_NE(again.Target(), nullptr);
    EXPECT_EQ(Root(again).toStdString(), Target(6));
}

TEST_F(TSyncFormTest, ASelectionOutsideTheListOpensNoTarget)
{
    // -1 lies below the list and 7 above it, so neither opens a target. The combo lists only the
    // two non-empty paths.
    for (int selection : {-1, 7}) {
        Settings::Instance().SetRecentDatabases({Target(1), Target(2), "", "", ""});
        Settings::Instance().SyncSelection = selection;
        TSyncForm form(nullptr, *current);
        EXPECT_EQ(form.Target(), nullptr) << selection;
        EXPECT_EQ(Control<QComboBox>(form, "DBComboBox").count(), 2);
    }
}

TEST_F(TSyncFormTest, AMissingFolderOrAFileThatIsNoDatabaseKeepsOrClearsTheTarget)
{
    TSyncForm form(nullptr, *current);
    form.AddTarget(QString::fromStdString(Target(1)));
    ASSERT_NE(form.Target(), nullptr);
    const std::string missing = (targets / "gone" / "x.s3db").string();
    // A path in a missing folder is refused with this notice, and the target opened before stays
    // open.
    form.OpenTarget(QString::fromStdString(missing));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Cannot load database '" + missing +
                                                      "'. Directory doesn't exist!"});
    EXPECT_EQ(Root(form).toStdString(), Target(1));

    notes.Clear();
    // SQLite treats an empty file as a new database, so the file holds text long enough to be read
    // as a header. Opening it then clears the target, and the notice is SQLite's own message.
    targets.Write("text.s3db", "this is not a database, just some text long enough to be read as a header");
    form.OpenTarget(QString::fromStdString((targets / "text.s3db").string()));
    EXPECT_EQ(form.Target(), nullptr);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"file is not a database"});
}

TEST_F(TSyncFormTest, ExportFillsTheTargetAndCloseDoesNothingDuringTheRun)
{
    {
        TSyncForm form(nullptr, *current);
        form.AddTarget(QString::fromStdString(Target(1)));
        form.show();
        SaveScreenshot(form, "TSyncForm-empty-target");
        bool closedDuringRun = false;
        QString info;
        // A zero-delay timer fires from the event loop that the export keeps running, so close()
        // and the Close button are both tried mid-run. The form must stay visible, and by then the
        // info label already counts the one group and person.
        QTimer::singleShot(0, &form, [&] {
            info = Control<QLabel>(form, "InfoLabel").text();
            form.close();
            Control<QPushButton>(form, "CloseSpeedButton").click();
            closedDuringRun = !form.isVisible();
        });
        Control<QPushButton>(form, "ExportSpeedButton").click();
        EXPECT_FALSE(closedDuringRun);
        EXPECT_EQ(info, "Groups 1/1, Persons 1/1");
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(notes.Texts().empty());
    }

    // A new dialog on the same current file reopens Target(1) from the stored selection, so its
    // tree's root is that path.
    auto target = OpenManager(Target(1));
    EXPECT_EQ(target->CountPersons(), 1);
    EXPECT_EQ(target->CountTests(), 1);
    TSyncForm loaded(nullptr, *current);
    loaded.show();
    Control<QTreeView>(loaded, "DBTreeView").expandAll();
    EXPECT_EQ(Root(loaded).toStdString(), Target(1));
    SaveScreenshot(loaded, "TSyncForm");
}

TEST_F(TSyncFormTest, AFailedRunShowsItsDirectionsTextAndClosesWithOk)
{
    // Without a target each run says its own text and no other.
    const std::pair<const char*, const char*> runs[] = {{"ImportSpeedButton", "Error while importing!"},
                                                        {"ExportSpeedButton", "Error while exporting!"},
                                                        {"SyncSpeedButton", "Error while synchronizing!"}};
    // Without a target each run fails without touching any file, and each button shows only its
    // own direction's text.
    for (const auto& [button, text] : runs) {
        notes.Clear();
        TSyncForm form(nullptr, *current);
        Control<QPushButton>(form, button).click();
        EXPECT_EQ(notes.Texts(), std::vector<std::string>{text});
        ExpectClosedAndUsable(form);
    }

    notes.Clear();
    SqliteTestFile refusing("refusing.s3db");
    OpenManager(refusing.PathText());
    // The trigger aborts any insert into the target's Groups, so the sync fails at its first group
    // and, as the count shows, leaves none behind.
    refusing.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Groups BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    TSyncForm second(nullptr, *current);
    second.OpenTarget(QString::fromStdString(refusing.PathText()));
    Control<QPushButton>(second, "SyncSpeedButton").click();
    EXPECT_EQ(notes.Texts().back(), "Error while synchronizing!");
    EXPECT_EQ(refusing.QueryInt("SELECT COUNT(*) FROM Groups"), 0);
}

TEST_F(TSyncFormTest, AnyExceptionDuringARunLeavesTheReceiverAsItWasAndTheDialogUsable)
{
    SqliteTestFile target("target.s3db");
    OpenManager(target.PathText());
    // The trigger aborts the first person insert, and the notifier throws bad_alloc from any
    // notice that mentions the refusal. The run therefore meets a second failure while handling
    // the first, yet it must show the exporting text, keep the target with no persons and leave
    // the file's bytes as they were.
    target.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Persons BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    target.Disconnect();
    std::string bytes;
    {
        TSyncForm form(nullptr, *current);
        form.OpenTarget(QString::fromStdString(target.PathText()));
        // The snapshot is taken after the form opened the target, so only what the run writes is
        // compared.
        bytes = target.Folder().Read("target.s3db");
        FailingNotifier failing("refused");
        Control<QPushButton>(form, "ExportSpeedButton").click();
        EXPECT_EQ(failing.texts, std::vector<std::string>{"Error while exporting!"});
        ExpectClosedAndUsable(form);
        ASSERT_NE(form.Target(), nullptr);
        EXPECT_EQ(form.Target()->CountPersons(), 0);
    }
    EXPECT_TRUE(target.Folder().Read("target.s3db") == bytes) << "the receiving file changed";
}

TEST_F(TSyncFormTest, ATargetThatCannotBeReadAgainAfterTheRunIsDropped)
{
    // Every load of this target tries to note this program's version and is
    // refused; after a run the refusal's box fails as well.
    SqliteTestFile target("target.s3db");
    OpenManager(target.PathText());
    target.Exec("UPDATE SoftwareVersion SET Version = 'old';"
                "CREATE TRIGGER refuse BEFORE UPDATE ON SoftwareVersion BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    TSyncForm form(nullptr, *current);
    form.OpenTarget(QString::fromStdString(target.PathText()));
    // The first open succeeds; its refusal notice goes to the recorder, which does not fail. Only
    // the reload after the run meets the failing box, and the form then drops the target.
    ASSERT_NE(form.Target(), nullptr);
    FailingNotifier failing("refused");
    Control<QPushButton>(form, "SyncSpeedButton").click();
    EXPECT_EQ(failing.texts, std::vector<std::string>{"Error while synchronizing!"});
    ExpectClosedAndUsable(form);
    EXPECT_EQ(form.Target(), nullptr);
}

TEST_F(TSyncFormTest, TheTargetTreeSortsEachLevelIgnoringCase)
{
    SqliteTestFile target("target.s3db");
    {
        // The block ends the manager before the form opens the same file.
        auto manager = OpenManager(target.PathText());
        // Groups go in as beta, Alpha, Gamma. A case-sensitive sort would give Alpha, Gamma, beta,
        // so only one that ignores case yields the expected order. Each person shows as last name
        // then first name.
        for (const char* name : {"beta", "Alpha", "Gamma"}) {
            CQelGroup group;
            group.SetName(name);
            CQelGroup* stored = manager->AddGroup(group);
            for (const char* last : {"van Dijk", "Berg", "ek"}) {
                CQelPerson person(stored);
                person.SetLastName(last);
                person.SetFirstName("A");
                manager->AddPerson(person);
            }
        }
    }
    TSyncForm form(nullptr, *current);
    form.OpenTarget(QString::fromStdString(target.PathText()));
    const QAbstractItemModel& model = *Control<QTreeView>(form, "DBTreeView").model();
    const QModelIndex root = model.index(0, 0);
    QStringList groups;
    for (int row = 0; row < model.rowCount(root); ++row)
        groups << model.index(row, 0, root).data().toString();
    EXPECT_EQ(groups.join(", ").toStdString(), "Alpha, beta, Gamma");
    QStringList persons;
    const QModelIndex alpha = model.index(0, 0, root);
    for (int row = 0; row < model.rowCount(alpha); ++row)
        persons << model.index(row, 0, alpha).data().toString();
    EXPECT_EQ(persons.join(", ").toStdString(), "Berg A, ek A, van Dijk A");
}

// The run is committed, but the target's tree cannot be filled with its
// outcome (memory running out: here the tree's model raises as it is emptied
// for the refill, once): the run's failure text, the target read anew, and
// the dialog and the program go on.
TEST_F(TSyncFormTest, AFailureWhileTheTreeIsFilledAfterARunIsShownAsTheRunsOwn)
{
    SqliteTestFile target("target.s3db");
    TSyncForm form(nullptr, *current);
    form.OpenTarget(QString::fromStdString(target.PathText()));
    ASSERT_NE(form.Target(), nullptr);
    bool raised = false;
    // The slot runs when the tree's model resets for the refill after the run. It throws on the
    // first reset only, letting the later reset for the target read anew go through.
    QObject::connect(Control<QTreeView>(form, "DBTreeView").model(), &QAbstractItemModel::modelReset, &form,
                     [&raised] {
                         if (!std::exchange(raised, true))
                             throw std::bad_alloc();
                     });

    Control<QPushButton>(form, "ExportSpeedButton").click();
    EXPECT_TRUE(raised);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Error while exporting!"});
    ExpectClosedAndUsable(form);
    // The exported test reached the target although the tree failed, and the root row shows the
    // target was read again.
    EXPECT_EQ(target.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), 1);
    EXPECT_EQ(Root(form), QString::fromStdString(target.PathText()));
}

// A test whose creation time no calendar date has (another program's
// value) goes over like any other, and the target's tree lists it as an
// invalid date instead of failing to be filled.
TEST_F(TSyncFormTest, ATestWhoseDateNoCalendarHasGoesOverAndIsListedAsAnInvalidDate)
{
    // The second test sits under the fixture's one person, so that person lists both tests in the
    // target.
    CQelTest odd(&current->GetGroups().front().GetPersons().front());
    odd.SetCreated(1e9);
    odd.SetSupervisor("odd");
    ASSERT_NE(current->AddTest(odd), nullptr);
    SqliteTestFile target("target.s3db");
    TSyncForm form(nullptr, *current);
    form.OpenTarget(QString::fromStdString(target.PathText()));
    ASSERT_NE(form.Target(), nullptr);

    Control<QPushButton>(form, "ExportSpeedButton").click();
    // The streamed message is only evaluated when the expectation fails, that is when the list is
    // not empty, so front() is never called on an empty list.
    EXPECT_TRUE(notes.Texts().empty()) << notes.Texts().front();
    ExpectClosedAndUsable(form);
    EXPECT_EQ(target.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), 2);
    EXPECT_EQ(Root(form), QString::fromStdString(target.PathText()));
    const QAbstractItemModel& tree = *Control<QTreeView>(form, "DBTreeView").model();
    // The path runs from the root row to the first group and then to its first person, whose
    // children are the tests.
    const QModelIndex person = tree.index(0, 0, tree.index(0, 0, tree.index(0, 0)));
    QStringList tests;
    for (int row = 0; row < tree.rowCount(person); ++row)
        tests << tree.index(row, 0, person).data().toString();
    EXPECT_TRUE(tests.contains("Invalid date")) << tests.join(", ").toStdString();
}
