#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <string>

#include "BoutWindowFixture.h"
#include "ModalDriver.h"
#include "QtExportDialogs.h"
#include "QtUserNotification.h"
#include "QtWait.h"
#include "ReportPrinter.h"
#include "TestArtifacts.h"
#include "WindowStacking.h"

// The result windows as a user meets them: on an X server with a window
// manager, which alone stacks windows, keeps some on top and places dialogs.

namespace {

using namespace std::chrono_literals;

bool OnAnXServerWithAWindowManager()
{
    return QGuiApplication::platformName() == "xcb" && !WindowStacking::WindowManagerName().empty();
}

unsigned long Id(const QWidget& window)
{
    return static_cast<unsigned long>(window.winId());
}

// Waits until the window manager stacks `upper` above `lower`.
bool BecomesAbove(const QWidget& upper, const QWidget& lower)
{
    return ProcessEventsUntil([&] { return WindowStacking::IsAbove(Id(upper), Id(lower)); }, 20s);
}

// A picture of the whole screen as the user sees it.
void SaveScreen(const QString& name)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(ArtifactPath(name + ".png"));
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
    ASSERT_TRUE(WindowStacking::IsAbove(Id(analysis), Id(host)));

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
            // Painted whole before the picture: the server has every stroke
            // by the time it answers the picture's request.
            ProcessEventsUntil([&] { return dialog.windowHandle()->isExposed(); }, 20s);
            dialog.repaint();
            above = above && WindowStacking::IsAbove(Id(dialog), Id(analysis));
            SaveScreen(QString("dialog-above-analysis-window-") + c.name);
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
