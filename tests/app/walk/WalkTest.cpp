#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ArtifactGallery.h"
#include "BikeDataReader.h"
#include "ErgometerSimulator.h"
#include "PdfTools.h"
#include "ProgramUnderX.h"
#include "PulseLogGenerator.h"
#include "TempDir.h"

// The program walked from a fresh program folder as a person would walk it:
// the real executable on a virtual X server, every key and click through the
// X server, the ergometer simulator behind dosdevices/com1. The positions of
// controls are those of the program's forms at their design sizes on a
// screen without a window manager.

namespace {

using namespace std::chrono_literals;

constexpr double kPulsesPerSecond = 36.0; // Quick Check's rider: about 100 rpm at the pedals, six magnets

// Rows of a query, columns joined by '|', rows by '\n'; read by a connection
// of its own that waits for the program's locks.
std::string Query(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + file.string();
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        rows = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (!rows.empty())
                rows += '\n';
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0)
                    rows += '|';
                const unsigned char* text = sqlite3_column_text(statement, column);
                rows += text ? reinterpret_cast<const char*>(text) : "";
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count())
            return false;
        QThread::msleep(100);
    }
    return true;
}

class Walk : public ::testing::Test {
protected:
    // Quick Check finds the simulator alone, whatever ports the machine has.
    Walk() { ErgometerSimulator::PinAbsentPorts(first_.Path(), 64); }

    // Without a display every step below would fail for that one reason.
    void SetUp() override
    {
        const std::string problem = X::DisplayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
    }

    // A picture of the window (or of the whole screen) for the gallery.
    void Shot(const QString& window, const QString& name, const QString& caption)
    {
        // Without a window manager nothing keeps what lies under another
        // window: raised, it paints itself whole.
        if (window != "root")
            X::Tool("xdotool", {"windowraise", window});
        QThread::msleep(200); // the last paint reaches the server
        EXPECT_TRUE(X::Picture(window, gallery_.Next(name, caption))) << name.toStdString();
    }

    // Waits for a window of the copy; a missing window ends the walk with a
    // picture of the screen as it was. The sanitized program takes its time
    // on a machine that other builds keep busy: a second copy's start there
    // took more than 20 s.
    QString Await(ProgramUnderX& copy, const QString& title, std::chrono::milliseconds limit = 60s)
    {
        const QString window = copy.WaitForWindow(title, limit);
        if (window.isEmpty())
            X::Picture("root", gallery_.Next("missing", "Waited in vain for the window \"" + title + "\""));
        return window;
    }

    // Waits for a window of the copy to close; one that stays ends the walk
    // with a picture of the screen as it was.
    bool Gone(const ProgramUnderX& copy, const QString& window)
    {
        if (copy.WaitUntilGone(window))
            return true;
        X::Picture("root", gallery_.Next("stayed", "Waited in vain for a window to close"));
        return false;
    }

    // One bout of `duration` seconds as the generated rider rides it: the
    // last `lead` seconds of the flying start, the basket dropped by hand,
    // and the bout until a little past its end.
    bool RideBout(int duration, double lead)
    {
        BoutPlan plan;
        plan.Duration = duration;
        plan.StartType = 1;
        plan.EndOffset = 0.6;
        std::vector<ErgometerSimulator::Message> ride = ErgometerSimulator::FromLog(rider_.NextBout(plan).RawLog);
        const auto drop = std::find_if(ride.begin(), ride.end(), [](const ErgometerSimulator::Message& message) {
            return message.code == kStartEventCode;
        });
        if (drop == ride.end())
            return false;
        const auto leadCounts = static_cast<std::uint32_t>(lead * 57600);
        const std::uint32_t dropStamp = drop->value;
        ride.erase(ride.begin(), std::find_if(ride.begin(), drop, [&](const ErgometerSimulator::Message& message) {
                       return static_cast<std::uint32_t>(dropStamp - message.value) <= leadCounts;
                   }));
        return ergometer_.Play(ride, ErgometerSimulator::Pace::RealTime);
    }

    // After the last bout: the supervisor's name typed and OK clicked.
    bool AnswerInfo(ProgramUnderX& program, const QString& picture = {})
    {
        const QString info = Await(program, "Additional Info");
        if (info.isEmpty())
            return false;
        X::Type(info, "Dr Walk");
        if (!picture.isEmpty())
            Shot(info, picture, "After the last bout: the supervisor's name");
        const QSize size = X::Size(info);
        X::Click(info, size.width() - 52, size.height() - 23); // OK
        return Gone(program, info);
    }

    // The first page of a printed PDF file into the gallery.
    void PdfPage(const std::filesystem::path& pdf, const QString& name, const QString& caption)
    {
        QString picture = gallery_.Next(name, caption);
        picture.chop(4); // pdftoppm adds the extension
        EXPECT_TRUE(X::Tool("pdftoppm", {"-png", "-r", "60", "-singlefile", Text(pdf), picture}));
    }

    // The tree and the panel beside it in a picture of the main window.
    static QImage TreePane(const QString& picture) { return QImage(picture).copy(0, 85, 365, 690); }

    static QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    // Every table of the file with its number of rows.
    static std::string Tables(const std::filesystem::path& file)
    {
        std::string counts;
        const std::string names = Query(file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        std::size_t from = 0;
        while (from < names.size()) {
            std::size_t end = names.find('\n', from);
            if (end == std::string::npos)
                end = names.size();
            const std::string name = names.substr(from, end - from);
            counts += name + " " + Query(file, "SELECT COUNT(*) FROM \"" + name + "\"") + "; ";
            from = end + 1;
        }
        return counts;
    }

    std::string Count(const std::string& table) { return Query(database_, "SELECT COUNT(*) FROM " + table); }

    // File > Database > Change Database, the file's name typed into the
    // dialog. A new file gets the default protocols; a click on the tree's
    // group while they are copied must wait for the new file's tree. The
    // copy's progress window can come and go between two looks on a busy
    // machine, so the click is made only when it is seen; the click during
    // the copy is held deterministically by the change-database click test.
    void ChangeDatabase(ProgramUnderX& program, const QString& main, const std::filesystem::path& file, bool isNew)
    {
        X::Keys(main, {"alt+f", "Right", "Return"});
        const QString load = Await(program, "Load database");
        ASSERT_FALSE(load.isEmpty());
        X::Keys(load, {"ctrl+a"});
        X::TypePath(load, file);
        X::Keys(load, {"Return"});
        ASSERT_TRUE(Gone(program, load));
        if (isNew) {
            const QString copy = program.WaitForWindow("Creating default data...", 5s);
            if (!copy.isEmpty()) {
                X::Click(main, 93, 132); // the group of the file just left
                ASSERT_TRUE(Gone(program, copy));
            }
        }
        ASSERT_TRUE(WaitUntil([&] { return first_.Read("settings.ini").find("Optional Path=" + file.string()) !=
                                           std::string::npos; }, 10s));
        ASSERT_TRUE(program.Running());
    }

    void TearDown() override { gallery_.Write(); }

    // A picture of the screen when the walk has failed, taken before the
    // programs declared ahead of it end.
    struct PictureOnFailure {
        Walk& walk;
        ~PictureOnFailure()
        {
            if (HasFailure() && !walk.failurePictured_)
                walk.failurePictured_ =
                    X::Picture("root", walk.gallery_.Next("failure", "The screen when the walk failed"));
        }
    };

    TempDir first_;
    ErgometerSimulator ergometer_{first_.Path(), 1};

    ArtifactGallery gallery_{"walk"};
    bool failurePictured_ = false;
    std::filesystem::path database_ = first_.Path() / "data" / "QelDB30" / "qel.s3db";
    PulseLogGenerator rider_{SprintSetup{.Seed = 30, .Magnets = 6}};
    TempDir output_;
    std::filesystem::path report_ = output_.Path() / "bout-report.pdf";
    std::filesystem::path export_ = output_.Path() / "walk-export.xls";
    std::filesystem::path second_ = output_.Path() / "second.s3db";
    std::filesystem::path third_ = output_.Path() / "third.s3db";
};

TEST_F(Walk, TheWholeProgramByHand)
{
    ProgramUnderX program(KORVEL_PROGRAM, first_.Path());
    const PictureOnFailure failed{*this};
    ASSERT_TRUE(program.Start());

    // First start: the database's folder is offered, then the settings.
    const QString folderQuestion = Await(program, "Korvel QVX");
    ASSERT_FALSE(folderQuestion.isEmpty());
    Shot(folderQuestion, "database-folder", "First start: the database's folder is made on request");
    X::Keys(folderQuestion, {"alt+y"});
    const QString settings = Await(program, "Settings");
    ASSERT_FALSE(settings.isEmpty());
    X::Type(settings, "Walk Lab"); // into Name, which has the focus
    Shot(settings, "settings", "First start: the Settings dialog, the user's name typed");
    const QSize settingsSize = X::Size(settings);
    X::Click(settings, settingsSize.width() - 135, settingsSize.height() - 22); // OK (Enter in Name moves on)
    ASSERT_TRUE(WaitUntil([&] { return first_.Read("settings.ini").find("UserName=Walk Lab") != std::string::npos; }, 10s))
        << first_.Read("settings.ini");

    // The welcome screen over the main window; ticked not to come again.
    const QString welcome = Await(program, "Welcome Screen");
    ASSERT_FALSE(welcome.isEmpty());
    const QString main = Await(program, "Korvel Anaerobic Test Software");
    ASSERT_FALSE(main.isEmpty());
    Shot("root", "welcome", "First start: the welcome screen over the main window");
    const QSize welcomeSize = X::Size(welcome);
    X::Click(welcome, 28, welcomeSize.height() - 33); // "Don't show welcome screen again"
    X::Click(welcome, welcomeSize.width() - 62, welcomeSize.height() - 33); // Close
    ASSERT_TRUE(Gone(program, welcome));

    // A group and a person through the tool bar and the tree.
    X::Click(main, 43, 45); // Add Group
    const QString group = Await(program, "Group Information");
    ASSERT_FALSE(group.isEmpty());
    X::Type(group, "Sprinters");
    Shot(group, "group", "Add Group: the group editor");
    X::Keys(group, {"Return"});
    ASSERT_TRUE(Gone(program, group));
    X::Click(main, 209, 45); // Add Person, the new group being selected
    const QString person = Await(program, "Person Information");
    ASSERT_FALSE(person.isEmpty());
    X::Type(person, "Anna");
    X::Keys(person, {"Tab"});
    X::Type(person, "Berg");
    Shot(person, "person", "Add Person: the person editor");
    X::Keys(person, {"Return"});
    ASSERT_TRUE(Gone(program, person));
    Shot(main, "tree", "The new group and person in the tree");

    // Run Test (F5): a two-bout protocol made in the protocol editor.
    X::Keys(main, {"F5"});
    const QString start = Await(program, "Select Test Protocol and Settings");
    ASSERT_FALSE(start.isEmpty());
    X::Click(start, 62, 293); // Create
    const QString editor = Await(program, "Protocol Editor");
    ASSERT_FALSE(editor.isEmpty());
    X::Type(editor, "Walk two bouts");
    X::Keys(editor, {"Tab"});
    X::Type(editor, "Walk");
    X::Click(editor, 30, 201); // 2 - Manually drop weightbasket / Autostart timer
    X::Click(editor, 129, 418); // bout duration
    X::Keys(editor, {"ctrl+a", "2"});
    X::Click(editor, 129, 488); // rest
    X::Keys(editor, {"ctrl+a", "1"});
    X::Click(editor, 442, 514); // Add
    QThread::msleep(200);
    X::Click(editor, 442, 514);
    Shot(editor, "protocol-editor", "The protocol editor: two bouts of 2 s with 1 s rest");
    X::Click(editor, 540, 554); // Save
    ASSERT_TRUE(Gone(program, editor));
    X::Click(start, 72, 124); // the new protocol, second in the list
    Shot(start, "test-start", "The test start dialog with the new protocol chosen");
    X::Click(start, 562, 477); // Continue
    const QString test = Await(program, "Korvel Anaerobic Test - Anna Berg");
    ASSERT_FALSE(test.isEmpty());
    Shot(test, "test-ready", "The test window, ready");

    // Start arms the first bout; the rider drops the basket by hand, and
    // the window arms the second bout after the rest.
    X::Click(test, 336, 617); // Start
    // The bout hears only what is ridden once it is armed.
    ASSERT_TRUE(ergometer_.WaitForReader());
    X::Keys(test, {"Escape"}); // a stray key: the armed test goes on
    ASSERT_TRUE(RideBout(2, 1.5));
    ASSERT_TRUE(RideBout(2, 3.0)); // dropped well after the rest
    ASSERT_TRUE(AnswerInfo(program, "test-info"));
    ASSERT_TRUE(WaitUntil([&] { return Count("KorvelQVXBouts") == "2"; }, 10s)) << Count("KorvelQVXBouts");
    Shot(test, "test-done", "The test window after both bouts, the test stored");

    // The bout analysis, opened from the test window; it stays when the
    // test window goes, and lends the main window its Print and Export.
    X::Click(test, 762, 617); // Analysis
    const QString analysis = Await(program, "Korvel Anaerobic Test Analysis - .*");
    ASSERT_FALSE(analysis.isEmpty());
    Shot(analysis, "bout-analysis", "The bout analysis of the new test");
    ASSERT_TRUE(Gone(program, test)); // Analysis closes it
    X::Click(analysis, 700, 10); // the window is activated

    // Printed to a PDF file: Print Setup's file printer, then File > Print.
    X::Keys(main, {"alt+f", "p"});
    const QString printSetup = Await(program, "Print Setup");
    ASSERT_FALSE(printSetup.isEmpty());
    X::Keys(printSetup, {"alt+f", "ctrl+a"});
    X::TypePath(printSetup, report_);
    Shot(printSetup, "print-setup", "Print Setup: the PDF file printer");
    X::Keys(printSetup, {"Return"});
    ASSERT_TRUE(Gone(program, printSetup));
    X::Keys(main, {"alt+f", "r"});
    ASSERT_TRUE(WaitUntil([&] { return PdfPageCount(Text(report_)) > 0; }, 20s));
    EXPECT_TRUE(PdfText(Text(report_)).contains("Berg")) << PdfText(Text(report_)).toStdString();
    PdfPage(report_, "bout-report", "The bout report as printed (first page)");

    // Exported to a compact file through the destination dialog.
    X::Keys(main, {"alt+f", "e"});
    const QString destination = Await(program, "Select Destination");
    ASSERT_FALSE(destination.isEmpty());
    X::Keys(destination, {"Down"});
    Shot(destination, "export-destination", "Export: a compact file chosen");
    X::Keys(destination, {"Return"});
    const QString saveAs = Await(program, "Save As");
    ASSERT_FALSE(saveAs.isEmpty());
    X::Keys(saveAs, {"ctrl+a"});
    X::TypePath(saveAs, export_);
    Shot(saveAs, "export-file", "Export: the file's name");
    X::Keys(saveAs, {"Return"});
    const QString exported = Await(program, "Korvel QVX");
    ASSERT_FALSE(exported.isEmpty());
    Shot("root", "exported", "Export: done");
    X::Keys(exported, {"Return"});
    ASSERT_TRUE(Gone(program, exported));
    X::Close(analysis);
    ASSERT_TRUE(Gone(program, analysis));
    Shot(main, "person-tests", "The person's view lists the new test");

    // A single sprint of 3 s on a one-bout protocol of its own.
    X::Keys(main, {"F5"});
    const QString start2 = Await(program, "Select Test Protocol and Settings");
    ASSERT_FALSE(start2.isEmpty());
    X::Click(start2, 62, 293); // Create
    const QString editor2 = Await(program, "Protocol Editor");
    ASSERT_FALSE(editor2.isEmpty());
    X::Type(editor2, "Walk sprint");
    X::Keys(editor2, {"Tab"});
    X::Type(editor2, "Walk");
    X::Click(editor2, 30, 201);
    X::Click(editor2, 129, 418);
    X::Keys(editor2, {"ctrl+a", "3"});
    X::Click(editor2, 442, 514); // Add
    X::Click(editor2, 540, 554); // Save
    ASSERT_TRUE(Gone(program, editor2));
    X::Click(start2, 72, 138); // third in the list
    X::Click(start2, 562, 477); // Continue
    const QString single = Await(program, "Korvel Anaerobic Test - Anna Berg");
    ASSERT_FALSE(single.isEmpty());
    X::Click(single, 336, 617); // Start
    ASSERT_TRUE(ergometer_.WaitForReader());
    ASSERT_TRUE(RideBout(3, 1.5));
    ASSERT_TRUE(AnswerInfo(program));
    ASSERT_TRUE(WaitUntil([&] { return Count("KorvelQVXBouts") == "3"; }, 10s)) << Count("KorvelQVXBouts");
    Shot(single, "single-done", "A single sprint of 3 s, stored");
    X::Close(single);
    ASSERT_TRUE(Gone(program, single));

    // The two-bout protocol ridden once more: two tests to compare.
    X::Keys(main, {"F5"});
    const QString start3 = Await(program, "Select Test Protocol and Settings");
    ASSERT_FALSE(start3.isEmpty());
    X::Click(start3, 72, 110); // into the list, ordered by the number of tests now
    X::Type(start3, "Walk two");
    Shot(start3, "test-start-again", "The test start dialog, the two-bout protocol chosen again");
    X::Click(start3, 562, 477); // Continue
    const QString repeat = Await(program, "Korvel Anaerobic Test - Anna Berg");
    ASSERT_FALSE(repeat.isEmpty());
    X::Click(repeat, 336, 617); // Start
    ASSERT_TRUE(ergometer_.WaitForReader());
    ASSERT_TRUE(RideBout(2, 1.5));
    ASSERT_TRUE(RideBout(2, 3.0));
    ASSERT_TRUE(AnswerInfo(program));
    ASSERT_TRUE(WaitUntil([&] { return Count("KorvelQVXBouts") == "5"; }, 10s)) << Count("KorvelQVXBouts");
    X::Close(repeat);
    ASSERT_TRUE(Gone(program, repeat));

    // The person's tests compared.
    X::Click(main, 646, 45); // Compare
    const QString options = Await(program, "Comparison Options");
    ASSERT_FALSE(options.isEmpty());
    Shot(options, "comparison-options", "Compare: the person's repeated-sprint tests, the two-bout ones");
    X::Keys(options, {"Return"});
    const QString comparison = Await(program, "Comparison");
    ASSERT_FALSE(comparison.isEmpty());
    Shot(comparison, "comparison", "The comparison of the person's two two-bout tests");
    X::Close(comparison);
    ASSERT_TRUE(Gone(program, comparison));

    // A second copy of the program on the same file adds a person; the
    // first copy's change poll notices and reloads: its tree changes while
    // nobody touches it.
    const QString treeBefore = gallery_.Next("before-second-copy", "The first copy before the second copy's change");
    X::Picture(main, treeBefore);
    {
        TempDir secondFolder;
        secondFolder.Write("settings.ini", "[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nParadoxImported=1\r\n"
                                           "[Database]\r\nOptional Path=" + database_.string() + "\r\n");
        ProgramUnderX second(KORVEL_PROGRAM, secondFolder.Path());
        ASSERT_TRUE(second.Start());
        const QString secondMain = Await(second, "Korvel Anaerobic Test Software");
        ASSERT_FALSE(secondMain.isEmpty());
        X::Click(secondMain, 93, 132); // the group in the tree
        X::Click(secondMain, 209, 45); // Add Person
        const QString secondPerson = Await(second, "Person Information");
        ASSERT_FALSE(secondPerson.isEmpty());
        X::Type(secondPerson, "Carl");
        X::Keys(secondPerson, {"Tab"});
        X::Type(secondPerson, "Dahl");
        Shot(secondPerson, "second-copy-person", "The second copy's person editor");
        X::Keys(secondPerson, {"Return"});
        ASSERT_TRUE(Gone(second, secondPerson));
        Shot(secondMain, "second-copy", "A second copy on the same file adds a person");
        X::Keys(secondMain, {"alt+f", "x"});
        EXPECT_TRUE(second.WaitForCleanExit(20s));
    }
    const QString now = Text(output_.Path() / "now.png");
    ASSERT_TRUE(WaitUntil([&] { return X::Picture(main, now) && TreePane(now) != TreePane(treeBefore); }, 15s));
    Shot(main, "reloaded", "The first copy reloaded: the second copy's person in its tree");

    // Closed, the settings file set for the data logger (it has no control
    // of its own), and started again: no welcome screen, the logger shows.
    X::Keys(main, {"alt+f", "x"});
    EXPECT_TRUE(program.WaitForCleanExit(20s));
    std::string ini = first_.Read("settings.ini");
    EXPECT_NE(ini.find("Welcoming Screen=0"), std::string::npos) << ini;
    const std::size_t logging = ini.find("DataLogging=0");
    ASSERT_NE(logging, std::string::npos) << ini;
    ini.replace(logging, 13, "DataLogging=1");
    first_.Write("settings.ini", ini);
    ProgramUnderX again(KORVEL_PROGRAM, first_.Path());
    const PictureOnFailure failedAgain{*this};
    ASSERT_TRUE(again.Start());
    const QString logger = Await(again, "DataLoggerForm");
    ASSERT_FALSE(logger.isEmpty());
    const QString main2 = Await(again, "Korvel Anaerobic Test Software");
    ASSERT_FALSE(main2.isEmpty());
    Shot("root", "restart", "Started again: the data logger under the main window, no welcome screen");

    // Quick Check on COM1 while the rider pedals; the logger echoes it.
    X::Keys(main2, {"alt+e", "q"});
    const QString quick = Await(again, "Quick Check");
    ASSERT_FALSE(quick.isEmpty());
    ASSERT_TRUE(ergometer_.WaitForReader()); // the rider is heard from the first pulse on
    ASSERT_TRUE(ergometer_.Play(ErgometerSimulator::Ride(100000, static_cast<int>(1.5 * kPulsesPerSecond), kPulsesPerSecond),
                                ErgometerSimulator::Pace::RealTime));
    Shot(quick, "quick-check", "Quick Check: the live pedal rate from COM1");
    Shot(logger, "data-logger", "The data logger window: one line for each message");
    EXPECT_FALSE(again.Shows("Welcome Screen")); // long past the main window's first paint
    X::Keys(quick, {"Escape"});
    ASSERT_TRUE(Gone(again, quick));

    // Synchronised with a second file, new and empty.
    X::Keys(main2, {"alt+f", "Right", "Down", "Return"});
    const QString sync = Await(again, "Synchronize Databases");
    ASSERT_FALSE(sync.isEmpty());
    X::Click(sync, 522, 72); // "..."
    const QString load = Await(again, "Load database");
    ASSERT_FALSE(load.isEmpty());
    X::Keys(load, {"ctrl+a"});
    X::TypePath(load, second_);
    Shot(load, "sync-browse", "Synchronize: a new file as the target");
    X::Keys(load, {"Return"});
    ASSERT_TRUE(Gone(again, load));
    Shot(sync, "sync", "Synchronize: the second file chosen as the target");
    X::Click(sync, 125, 50); // Synchronize
    ASSERT_TRUE(Gone(again, sync));
    Shot(main2, "synchronized", "After the synchronisation");

    // Another database file, new, and back to the first one.
    ChangeDatabase(again, main2, third_, true);
    Shot(main2, "changed-database", "Change Database: a new, empty file; the click made during the copy reached its tree after");
    ChangeDatabase(again, main2, database_, false);
    Shot(main2, "changed-back", "Change Database: back to the first file");
    EXPECT_EQ(Query(third_, "SELECT Name FROM KorvelQVXProtocol"), "Wingate Original");
    EXPECT_EQ(Query(third_, "PRAGMA integrity_check"), "ok");

    // Closing through File > Exit.
    X::Keys(main2, {"alt+f", "x"});
    EXPECT_TRUE(again.WaitForCleanExit(20s));

    // The stored file: whole, and holding what was done.
    EXPECT_EQ(Query(database_, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Query(database_, "SELECT Name FROM Groups"), "Sprinters");
    EXPECT_EQ(Query(database_, "SELECT FirstName, LastName FROM Persons ORDER BY ID"), "Anna|Berg\nCarl|Dahl");
    EXPECT_EQ(Query(database_, "SELECT Name, Bouts, WorkTime, RestTime, StartType FROM KorvelQVXProtocol ORDER BY ID"),
              "Wingate Original|1|30|0|1\nWalk two bouts|2|2|1|1\nWalk sprint|1|3|0|1");
    EXPECT_EQ(Query(database_, "SELECT p.Name, t.Supervisor, (SELECT COUNT(*) FROM KorvelQVXBouts b WHERE b.TestID = t.ID) "
                               "FROM KorvelQVXTests t JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID ORDER BY t.ID"),
              "Walk two bouts|Dr Walk|2\nWalk sprint|Dr Walk|1\nWalk two bouts|Dr Walk|2");
    EXPECT_EQ(Tables(database_),
              "Groups 1; KorvelQVXBouts 5; KorvelQVXProtocol 3; KorvelQVXTestSettings 1; KorvelQVXTestSetup 0; "
              "KorvelQVXTests 3; Persons 2; SoftwareVersion 1; TestReferences 1; counter_table 1; ");
    // The second file got the same people and tests, and a test-settings
    // row for each person it received.
    EXPECT_EQ(Query(second_, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Query(second_, "SELECT FirstName, LastName FROM Persons ORDER BY ID"), "Anna|Berg\nCarl|Dahl");
    EXPECT_EQ(Tables(second_),
              "Groups 1; KorvelQVXBouts 5; KorvelQVXProtocol 3; KorvelQVXTestSettings 2; KorvelQVXTestSetup 0; "
              "KorvelQVXTests 3; Persons 2; SoftwareVersion 1; TestReferences 1; counter_table 1; ");
    std::ifstream exportFile(export_, std::ios::binary);
    const std::string exportText((std::istreambuf_iterator<char>(exportFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(exportText.find("Berg"), std::string::npos) << exportText;
}

} // namespace
