#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QTableView>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <string>

#include "BoutWindowFixture.h"
#include "CQelProtocol.h"
#include "FlywheelInertia.h"
#include "GeneratedTests.h"
#include "ModalDriver.h"
#include "PdfTools.h"
#include "QtExportDialogs.h"
#include "QtUserNotification.h"
#include "QtWait.h"
#include "ReportPrinter.h"
#include "TBoutComparisonForm.h"
#include "StackedWindows.h"
#include "TempHome.h"
#include "TestArtifacts.h"
#include "WindowStacking.h"

// The result windows as a user meets them: on an X server with a window
// manager, which alone stacks windows, keeps some on top and places dialogs.

namespace {

using namespace std::chrono_literals;

using StackedWindows::OnAnXServerWithAWindowManager;

// Waits until the window manager stacks `upper` above `lower`.
bool BecomesAbove(const QWidget& upper, const QWidget& lower)
{
    return StackedWindows::BecomeAbove({&upper}, {&lower});
}

class DialogsOverResultWindows : public BoutWindowFixture {};

} // namespace

// Every dialog and message box comes above an open analysis window, which
// otherwise stays above the main window: the program never looks frozen
// behind a modal dialog that the user cannot see.
TEST_F(DialogsOverResultWindows, EveryDialogComesAboveAnOpenAnalysisWindow)
{
    ASSERT_TRUE(OnAnXServerWithAWindowManager()) << "run this test with tests/support/with-own-display --window-manager";
    AddBouts({7.5f, 7.5f}, 10);
    host.setWindowTitle("Korvel Anaerobic Test Software");
    host.setGeometry(20, 40, 760, 520);
    QWidget& analysis = Open(true, true);
    analysis.move(300, 240);
    ASSERT_TRUE(BecomesAbove(analysis, host));
    // The main window comes to the front, as with a click on it: the
    // analysis window stays above it.
    host.raise();
    host.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &host; }, 20s));
    ProcessEventsFor(200ms);
    ASSERT_TRUE(WindowStacking::IsAbove(StackedWindows::Id(analysis), StackedWindows::Id(host)));

    struct Case {
        const char* name;
        std::function<void()> run; // runs the dialog modally, as the program does
    };
    QtExportDialogs exportDialogs;
    QtUserNotification boxes;
    const Case cases[] = {
        {"print-setup", [] { ReportPrinter::Setup(nullptr); }},
        {"export-destination", [&] { exportDialogs.ChooseDestination("Anaerobic - Meyer", true, true); }},
        {"export-save-as", [&] { exportDialogs.ChooseSaveFile("Anaerobic - Meyer"); }},
        {"message-box", [&] { boxes.Show(Notice{"Exported succesfully to: /tmp/x.xls"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The commands of the main window's menu run while it is the active window.
        QApplication::setActiveWindow(&host);
        bool above = false;
        WhenModal([&](QWidget& dialog) {
            above = BecomesAbove(dialog, analysis);
            StackedWindows::SaveScreen(dialog, QString("dialog-above-analysis-window-") + c.name);
            above = above && WindowStacking::IsAbove(StackedWindows::Id(dialog), StackedWindows::Id(analysis));
            if (auto* modal = qobject_cast<QDialog*>(&dialog))
                modal->reject();
            else
                dialog.close();
            return true;
        });
        c.run();
        EXPECT_TRUE(above);
        // Back on top of the main window once the dialog is gone.
        EXPECT_TRUE(BecomesAbove(analysis, host));
    }
}

namespace {

class PrintingWithoutAPrinter : public BoutWindowFixture {};

} // namespace

// A newcomer on a machine without a printer, who started the program from
// a folder in his home folder (a clone of the program's sources), presses
// Print before anything else, as the analysis window offers it: the report
// cannot be printed and the message says to choose a printer in Print
// Setup. Print Setup, cancelled, chooses nothing; confirmed, it offers the
// file printer with print.pdf in the home folder, and the next Print writes
// the report there.
TEST_F(PrintingWithoutAPrinter, PrintThenPrintSetupThenPrintWritesTheReportToTheOfferedFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test with tests/support/with-own-display";
    const TempHome home;
    const std::filesystem::path started = home.Documents().parent_path() / "korvel";
    std::filesystem::create_directories(started);
    std::filesystem::current_path(started);
    const QString offered = QDir::home().filePath("print.pdf");
    AddBouts({7.5f, 7.5f}, 10);
    Open(true, true);
    // The window lends its Print once the window manager has activated it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return host.printEnabled; }));

    host.printHandler();
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ReportPrinter::kNoPrinterText});
    EXPECT_FALSE(QFileInfo::exists(offered));

    // Print Setup cancelled chooses nothing: Print says the same again.
    WhenModalIs<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    ReportPrinter::Setup(nullptr);
    notes.Clear();
    host.printHandler();
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ReportPrinter::kNoPrinterText});
    EXPECT_FALSE(QFileInfo::exists(offered));

    QString fileShown;
    QString printerShown;
    WhenModalIs<QPrintDialog>([&](QPrintDialog& dialog) {
        if (auto* file = dialog.findChild<QLineEdit*>("filename"))
            fileShown = file->text();
        if (auto* printers = dialog.findChild<QComboBox*>("printers"))
            printerShown = printers->currentText();
        SaveScreenshot(dialog, "print-setup-without-a-printer");
        dialog.accept();
    });
    ReportPrinter::Setup(nullptr);
    EXPECT_EQ(fileShown.toStdString(), offered.toStdString());
    EXPECT_TRUE(printerShown.contains("PDF")) << printerShown.toStdString();

    notes.Clear();
    host.printHandler();
    EXPECT_TRUE(notes.Texts().empty());
    ASSERT_TRUE(QFileInfo::exists(offered));
    const QString text = PdfText(offered);
    EXPECT_TRUE(text.contains("Korvel Test Report")) << text.toStdString();
    EXPECT_TRUE(text.contains("Meyer")) << text.toStdString();
    EXPECT_TRUE(PdfPagesToArtifacts(offered, "print-after-print-setup-without-a-printer"));
}

namespace {

class ComparisonClickedByMouse : public ::testing::Test {
protected:
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override
    {
        delete window.data();
        SetFlywheelInertia(kDefaultFlywheelInertia);
    }

    NotificationRecorder notes;
    GeneratedTestSet set;
    CQelProtocol protocol;
    QPointer<TBoutComparisonForm> window;
};

} // namespace

// A click on a record row selects that record; the grid then scrolls it to
// the top as its rule says, and the record stays the selected one.
TEST_F(ComparisonClickedByMouse, TheClickedRecordStaysSelectedAndComesToTheTop)
{
    ASSERT_TRUE(OnAnXServerWithAWindowManager()) << "run this test with tests/support/with-own-display --window-manager";
    set = GenerateTests({.tests = 30, .bouts = 1, .boutSeconds = 10});
    protocol.SetName("Sprint 10");
    protocol.SetBrakeWeights({7.5});
    for (CQelTest& t : set.tests)
        t.SetProtocol(&protocol);
    window = new TBoutComparisonForm(true, &protocol, set.Pointers(), 0, 1e6, "Sprint 10", false);
    window->resize(855, 506);
    window->move(60, 60);
    window->show();
    ASSERT_EQ(window->GetRecords().size(), 30u);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->windowHandle()->isExposed(); }, 20s));
    window->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == window; }, 20s));

    auto& grid = *window->findChild<QTableView*>("CompDataStringGrid");
    const QAbstractItemModel& model = *grid.model();
    ASSERT_EQ(grid.rowAt(0), 0);
    const int sixth = 5;
    ASSERT_LT(sixth, grid.rowAt(grid.viewport()->height() - 1)) << "record 6 shows before the click";
    const QPoint centre = grid.viewport()->mapTo(window, grid.visualRect(model.index(sixth, 2)).center());
    ASSERT_TRUE(StackedWindows::ClickIn(*window, centre));

    // More than four rows below the top: it comes to the top.
    EXPECT_TRUE(ProcessEventsUntil([&] { return grid.rowAt(0) == sixth; }, 20s)) << grid.rowAt(0);
    ProcessEventsFor(300ms); // nothing else follows the click
    EXPECT_EQ(grid.selectionModel()->selectedRows(), QModelIndexList{model.index(sixth, 0)});
    EXPECT_EQ(grid.currentIndex().row(), sixth);
    EXPECT_EQ(grid.rowAt(0), sixth);
    SaveScreenshot(*window, "comparison-window-after-a-click-on-record-6");
}
