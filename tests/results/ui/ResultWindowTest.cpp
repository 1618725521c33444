/*
 * Checks what ResultWindow gives every result window, through a minimal subclass that counts Print
 * and Export calls and can throw from Print. It opens top-level and stays on top below its opener,
 * lends print and export to the host while active and withdraws them once closed, and routes
 * commands to the last activated window. It shows the text of an exception a command raises and
 * reads its own copy of the test. Windows are made with new and ended by closing them and
 * delivering the deferred delete.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <stdexcept>

#include "Exception.h"
#include "NotificationRecorder.h"
#include "RecordingMainWindowHost.h"
#include "ResultWindow.h"

namespace {

// The smallest result window: counts its commands, raises on request.
class CountingWindow final : public ResultWindow {
public:
    // KeepCopy runs in the initializer, so copy refers to the window's copy of the test from
    // construction on.
    CountingWindow(const CQelTest& test, MainWindowHost& host) : copy(KeepCopy(test)) { LendCommandsTo(&host); }

    void Print() override
    {
        ++prints;
        // Throwing lets a test check that the error text reaches the user through the host's
        // command.
        if (failWith)
            throw Exception(failWith);
    }
    void Export() override { ++exports; }

    TestCopy& copy;
    int prints = 0;
    int exports = 0;
    const char* failWith = nullptr;
};

void Activate(QWidget& window)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
}

void CloseAndDelete(QWidget& window)
{
    window.close();
    // Delivering DeferredDelete at once destroys a window that deletes itself on close, so a
    // QPointer to it reads null right afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ResultWindowTest : public ::testing::Test {
protected:
    ResultWindowTest() { host.show(); }

    RecordingMainWindowHost host;
    CQelTest test;
};

} // namespace

TEST_F(ResultWindowTest, IsATopLevelWindowThatStaysOnTopBelowItsOpener)
{
    QWidget opener;
    opener.setGeometry(120, 60, 300, 200);
    opener.show();
    auto* window = new CountingWindow(test, host);
    QPointer<CountingWindow> guard(window);

    window->ShowBelow(&opener);

    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), opener.frameGeometry().topLeft() + QPoint(0, 80));
    CloseAndDelete(*window);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ResultWindowTest, LendsPrintAndExportWhileActiveAndNothingOnceClosed)
{
    auto* window = new CountingWindow(test, host);
    window->show();

    Activate(*window);
    EXPECT_TRUE(host.printEnabled);
    EXPECT_TRUE(host.exportEnabled);
    host.printHandler();
    host.exportHandler();
    host.exportHandler();
    EXPECT_EQ(window->prints, 1);
    EXPECT_EQ(window->exports, 2);

    CloseAndDelete(*window);
    EXPECT_FALSE(host.printEnabled);
    EXPECT_FALSE(host.exportEnabled);
    host.printHandler(); // the main window may still call a closed window's handler
    host.exportHandler();
}

TEST_F(ResultWindowTest, TheLastActivatedWindowGetsTheCommands)
{
    auto* first = new CountingWindow(test, host);
    auto* second = new CountingWindow(test, host);
    Activate(*first);
    Activate(*second);
    host.printHandler();
    // Activation, not creation order, picks the window: the one activated last receives the print.
    EXPECT_EQ(first->prints, 0);
    EXPECT_EQ(second->prints, 1);
    CloseAndDelete(*first);
    CloseAndDelete(*second);
}

TEST_F(ResultWindowTest, ShowsTheTextOfAnErrorRaisedByACommand)
{
    NotificationRecorder notes;
    auto* window = new CountingWindow(test, host);
    window->failWith = "Analysis not done!";
    Activate(*window);

    host.printHandler();

    // The recorder in scope catches the notification shown for the exception raised in Print.
    ASSERT_EQ(notes.Texts().size(), 1u);
    EXPECT_EQ(notes.Texts()[0], "Analysis not done!");
    CloseAndDelete(*window);
}

TEST_F(ResultWindowTest, ReadsItsOwnCopyOfTheTest)
{
    CQelPerson person;
    person.SetLastName("Meyer");
    test.SetPerson(&person);
    auto* window = new CountingWindow(test, host);

    // The copy is a different test and person object that still carries the person's data.
    EXPECT_NE(&window->copy.Test(), &test);
    EXPECT_NE(window->copy.Person(), &person);
    EXPECT_EQ(window->copy.Person()->GetLastName(), "Meyer");
    CloseAndDelete(*window);
}
