#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QThread>

#include "ChangeDatabaseFixture.h"
#include "QtWait.h"

namespace {

using ChangeDatabaseClickTest = ChangeDatabaseFixture;

// A click on a group of the tree that the user makes while Change Database
// copies the default protocols into the new file waits until the new tree
// is there: delivered during the copy, it would reach the old tree, whose
// group the change of database has freed (the sanitizer build reports it).
TEST_F(ChangeDatabaseClickTest, AClickOnTheTreeDuringTheProtocolCopyWaitsForTheNewTree)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test on an X server";
    Settings::Instance().WelcomingScreen = false; // nothing covers the tree
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ProcessEventsFor(std::chrono::milliseconds(200));
    QELDBTreeView& tree = *browser->Tree();
    const QPoint at = tree.viewport()->mapToGlobal(tree.visualRect(Node(false)).center());

    // The X server holds the click for the program, as it holds a click made
    // while the program is busy, until the program next takes its input.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}),
              0);
    QThread::msleep(300);
    browser->ChangeDatabase();
    ProcessEventsFor(std::chrono::milliseconds(300));

    EXPECT_TRUE(notifications_.Texts().empty());
    EXPECT_EQ(Manager().GetDatabase()->GetPath(), newFile.PathText());
    EXPECT_EQ(Manager().GetProtocols().size(), 1u);
    EXPECT_EQ(newFile.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 1);
}

} // namespace
