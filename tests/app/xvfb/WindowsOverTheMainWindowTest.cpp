#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "QtUserNotification.h"
#include "QtWait.h"
#include "TExportForm.h"
#include "TSelectCompareForm.h"
#include "StackedWindows.h"

// The windows the main window opens, as a user meets them: on an X server
// with a window manager, which alone stacks windows, keeps some on top and
// places dialogs, the main window maximised as the program shows it.

namespace {

using namespace std::chrono_literals;

using StackedWindows::BecomeAbove;
using StackedWindows::OnAnXServerWithAWindowManager;
using StackedWindows::SaveScreen;

void Dismiss(QWidget& modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

class WindowsOverTheMainWindow : public MainWindowFixture {
protected:
    // The result windows have no owner; closed, they delete themselves.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->testAttribute(Qt::WA_DeleteOnClose))
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The program as it starts: its main window maximised, and what start-up
    // opened beside it.
    void StartMaximised(const char* settings)
    {
        program_.PinFreePortsToNothing();
        StartOn(settings);
        form_->ShowAtStart();
        ASSERT_TRUE(ProcessEventsUntil([&] { return form_->windowHandle()->isExposed(); }, 20s));
    }
};

} // namespace

// The result windows stay on top of the main window while a dialog is up,
// and the dialog on top of them: the user never loses sight of an analysis
// or a comparison, and never of the dialog that waits for him.
TEST_F(WindowsOverTheMainWindow, ResultWindowsStayAboveTheMainWindowAndBelowEveryDialog)
{
    ASSERT_TRUE(OnAnXServerWithAWindowManager()) << "run this test with tests/support/with-own-display --window-manager";
    StartMaximised(kPlainStart);
    AddPersonWithTest();
    Select("Sprinters/Berg Anna");
    Run("AnalyseToolButton");
    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) { options.done(1); });
    Run("CompareToolButton");
    const std::vector<QWidget*> analysis = VisibleWindows("TBoutAnalysisForm");
    const std::vector<QWidget*> comparison = VisibleWindows("TBoutComparisonForm");
    ASSERT_EQ(analysis.size(), 1u);
    ASSERT_EQ(comparison.size(), 1u);
    const std::vector<const QWidget*> results{analysis[0], comparison[0]};
    const std::vector<const QWidget*> main{form_.get()};
    ASSERT_TRUE(BecomeAbove(results, main));
    // The analysis lends the main window its Export.
    analysis[0]->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form_->findChild<QAction*>("ExportItem")->isEnabled(); }, 20s));

    QtUserNotification boxes;
    struct Case {
        const char* name;
        const char* command;
        std::function<void(QWidget& dialog, const std::function<void(QWidget&)>& check)> reach;
        bool messageBoxes = false; // shown as boxes, else only noted
    };
    const auto itself = [](QWidget& dialog, const std::function<void(QWidget&)>& check) { check(dialog); };
    const Case cases[] = {
        {"print-setup", "PrintSetupMenuItme", itself},
        {"export-destination", "ExportToolButton", itself},
        {"export-save-as", "ExportToolButton",
         [](QWidget& destination, const std::function<void(QWidget&)>& check) {
             destination.findChildren<QRadioButton*>().at(1)->setChecked(true);
             WhenModalIs<QFileDialog>([&check](QFileDialog& saveAs) { check(saveAs); });
             destination.findChild<QPushButton*>("BitBtn1")->click();
         }},
        {"message-box", "RemoveToolButton", itself, true},
        {"person", "EditPersonToolButton", itself},
        {"about", "AboutMenuItem", itself},
        {"start-dialog", "TestToolButton", itself},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main window's commands run while it is the active window.
        form_->activateWindow();
        ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == form_.get(); }, 20s));
        std::optional<ScopedNotifier> shownBoxes;
        if (c.messageBoxes)
            shownBoxes.emplace(boxes);
        bool seen = false;
        bool resultsAboveMain = false;
        bool dialogAboveResults = false;
        WhenModal([&](QWidget& dialog) {
            c.reach(dialog, [&](QWidget& shown) {
                seen = true;
                dialogAboveResults = BecomeAbove({&shown}, results);
                resultsAboveMain = BecomeAbove(results, main);
                SaveScreen(shown, QString("dialog-above-result-windows-") + c.name);
                Dismiss(shown);
            });
            if (dialog.isVisible())
                Dismiss(dialog);
            return true;
        });
        Run(c.command);
        ProcessEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }, 20s);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(dialogAboveResults);
        EXPECT_TRUE(resultsAboveMain);
        // On top of the main window once the dialog has gone.
        EXPECT_TRUE(BecomeAbove(results, main));
    }
}

// With data logging on, the data logger opens in view, above the main
// window that fills the screen, where the user can see the lines come in.
TEST_F(WindowsOverTheMainWindow, TheDataLoggerOpensAboveTheMainWindow)
{
    ASSERT_TRUE(OnAnXServerWithAWindowManager()) << "run this test with tests/support/with-own-display --window-manager";
    StartMaximised("[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nParadoxImported=1\r\nDataLogging=1\r\n");
    const std::vector<QWidget*> loggers = VisibleWindows("TDataLoggerForm");
    ASSERT_EQ(loggers.size(), 1u);
    EXPECT_TRUE(BecomeAbove({loggers[0]}, {form_.get()}));
    SaveScreen(*loggers[0], "data-logger-at-start");
}
