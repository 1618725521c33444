/*
 * Checks the main window once start-up has finished: each named tool button, menu action,
 * separator, menu, image list, panel and timer with its text and enabled state, the status panel
 * texts, how print and export commands call the handlers lent to the window, and the messages for
 * running a test with no person or opening a missing manual. Controls are found by object name
 * through findChild, so the names are themselves part of what is tested. The last test sends 200
 * lines from a second thread through DataLogRelay and waits, while pumping events, for them to
 * reach the host in order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <thread>

#include "DataLogRelay.h"
#include "Exception.h"
#include "ImageList.h"
#include "RecordingMainWindowHost.h"
#include "StartUpFixture.h"
#include "QtWait.h"
#include "StatusPanel.h"
#include "WaitFor.h"

namespace {

class TMainFormTest : public StartUpFixture {
protected:
    // Makes the working file's folder first so start-up has no folder question to ask and needs no
    // scripted answer.
    TMainForm& Started()
    {
        std::filesystem::create_directories(WorkingPath().parent_path());
        TMainForm& form = Start();
        EXPECT_TRUE(form.StartUpCompleted());
        return form;
    }

    // Returns null when no child of that type carries the name; findChild searches the whole child
    // tree.
    template <class T>
    T* Find(TMainForm& form, const char* name)
    {
        return form.findChild<T*>(name);
    }
};

TEST_F(TMainFormTest, EveryCommandImageListAndPanelIsThereUnderItsName)
{
    TMainForm& form = Started();
    struct Control {
        const char* name;
        const char* text;
        bool enabled;
    };
    // Just after start-up only Add Group and Run Test are enabled.
    const Control buttons[] = {
        {"AddGroupToolButton", "Add Group", true},   {"EditGroupToolButton", "Edit Group", false},
        {"AddPersonToolButton", "Add Person", false}, {"EditPersonToolButton", "Edit Person", false},
        {"RemoveToolButton", "Remove", false},        {"ExportToolButton", "Export", false},
        {"PrintToolButton", "Print", false},          {"AnalyseToolButton", "Analyse", false},
        {"CompareToolButton", "Compare", false},      {"TestToolButton", "Run Test", true},
    };
    for (const Control& control : buttons) {
        auto* button = Find<QToolButton>(form, control.name);
        ASSERT_NE(button, nullptr) << control.name;
        EXPECT_EQ(button->text().toStdString(), control.text);
        EXPECT_EQ(button->isEnabled(), control.enabled) << control.name;
    }
    const Control items[] = {
        {"ChangeDatabase1", "Change Database", true},
        {"Synchronize1", "Synchronize", true},
        {"ImportOldParadoxDatabase1", "Import Old Paradox Database", true},
        {"PrintSetupMenuItme", "&Print Setup...", true},
        {"SettingsMenuItem", "&Settings", true},
        {"PrintItem", "P&rint", false},
        {"ExportItem", "&Export", false},
        {"ExitMenuItem", "E&xit", true},
        {"WingateTestMenuItme", "&Korvel Anaerobic Test...", true},
        {"QuickCheck1", "&Quick Check", true},
        {"ContentsMenuItem", "&Contents", true},
        {"DatabaseInformationMenuItem", "Database Information", true},
        {"AboutMenuItem", "&About...", true},
    };
    for (const Control& control : items) {
        auto* item = Find<QAction>(form, control.name);
        ASSERT_NE(item, nullptr) << control.name;
        EXPECT_EQ(item->text().toStdString(), control.text);
        EXPECT_EQ(item->isEnabled(), control.enabled) << control.name;
    }
    // The Korvel test item is bound to F5.
    EXPECT_EQ(Find<QAction>(form, "WingateTestMenuItme")->shortcut(), QKeySequence(Qt::Key_F5));
    for (const char* separator : {"N1", "N2", "N3", "FileMenuSeparator"})
        EXPECT_TRUE(Find<QAction>(form, separator)->isSeparator()) << separator;
    for (const char* menu : {"FileMenuItem", "Database1", "TestMenuItem", "HelpMenuItem"})
        EXPECT_NE(Find<QMenu>(form, menu), nullptr) << menu;
    for (const char* list : {"NormalIconsImageList", "DisabledIconsImageList"})
        EXPECT_EQ(Find<ImageList>(form, list)->Count(), 10) << list;
    EXPECT_NE(Find<ImageList>(form, "StatusBarImageList"), nullptr);
    EXPECT_EQ(Find<QLabel>(form, "DatabaseSelectionPanel")->text(), " Database Selection:");
    EXPECT_EQ(Find<StatusPanel>(form, "SelectionStatusPanel")->GroupText(), " - - - ");
    // The trigger timer must run every 5000 ms from the start.
    EXPECT_EQ(Find<QTimer>(form, "TriggerTimer")->interval(), 5000);
    EXPECT_TRUE(Find<QTimer>(form, "TriggerTimer")->isActive());
    EXPECT_EQ(form.windowTitle(), "Korvel Anaerobic Test Software");

    // Sized and shown before the screenshot so it records a full window layout.
    form.resize(1024, 700);
    form.show();
    SaveScreenshot(form, "TMainForm");
}

TEST_F(TMainFormTest, ALongGroupNameEndsInAnEllipsisAndThePersonFollows)
{
    TMainForm& form = Started();
    // A group name too long for the panel; the screenshot records how it is cut, and the person
    // text must stay whole.
    form.SetGroupStatusText("A group whose name is far too long to fit into the status panel");
    form.SetPersonStatusText("Example, Person");
    form.RedrawStatusPanel();
    form.resize(800, 500);
    form.show();
    SaveScreenshot(*Find<QStatusBar>(form, "MainStatusBar"), "TMainForm-status-panel");
    EXPECT_EQ(Find<StatusPanel>(form, "SelectionStatusPanel")->PersonText(), "Example, Person");
}

TEST_F(TMainFormTest, PrintAndExportActOnTheHandlersLentLast)
{
    TMainForm& form = Started();
    int prints = 0;
    int exports = 0;
    form.EnablePrintExport(true, true);
    // The handlers count calls through references to the local counters.
    form.SetPrintExportHandlers([&] { ++prints; }, [&] { ++exports; });
    Find<QToolButton>(form, "PrintToolButton")->click();
    Find<QAction>(form, "PrintItem")->trigger();
    Find<QToolButton>(form, "ExportToolButton")->click();
    // Print is reached twice, by button and by menu item; export once.
    EXPECT_EQ(prints, 2);
    EXPECT_EQ(exports, 1);

    // The second pair replaces the first; the Exception thrown by print ends as a notification
    // carrying its message, and export still runs, raising the count from 1 to 11.
    form.SetPrintExportHandlers([] { throw Exception("Analysis not done!"); }, [&] { exports += 10; });
    Find<QAction>(form, "PrintItem")->trigger();
    Find<QAction>(form, "ExportItem")->trigger();
    EXPECT_EQ(exports, 11);
    EXPECT_EQ(notifications_.Texts().back(), "Analysis not done!");

    // Disabling both must turn off the tool buttons and the menu items alike.
    form.EnablePrintExport(false, false);
    for (const char* name : {"PrintToolButton", "ExportToolButton"})
        EXPECT_FALSE(Find<QToolButton>(form, name)->isEnabled()) << name;
    for (const char* name : {"PrintItem", "ExportItem"})
        EXPECT_FALSE(Find<QAction>(form, name)->isEnabled()) << name;
}

TEST_F(TMainFormTest, RunTestWithoutAPersonAndAMissingManualTellTheUser)
{
    TMainForm& form = Started();
    // With no person selected, Run Test only tells the user, and the trigger timer keeps running.
    Find<QToolButton>(form, "TestToolButton")->click();
    EXPECT_EQ(notifications_.Texts().back(), "Please select first the test person from the database.");
    EXPECT_TRUE(Find<QTimer>(form, "TriggerTimer")->isActive());

    Find<QAction>(form, "ContentsMenuItem")->trigger();
    EXPECT_EQ(notifications_.Texts().back(), "QVXManual.pdf not found!");
}

TEST(DataLogRelayTest, LinesFromTheReaderThreadReachTheMainWindowOnItsThreadInOrder)
{
    RecordingMainWindowHost host;
    DataLogRelay relay(host);
    // The thread is joined before waiting, so every call is made first; the lines reach
    // host.dataLog only as the main thread processes events.
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i)
            relay.AddDataLogLine("1\t" + std::to_string(i));
    });
    reader.join();
    // Each poll pumps the event loop so queued lines get delivered, until all 200 have arrived.
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return host.dataLog.size() == 200;
    }));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(host.dataLog[static_cast<std::size_t>(i)], "1\t" + std::to_string(i));
}

} // namespace
