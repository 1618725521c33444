/*
 * Drives a real mouse drag through the X server with xdotool and checks that dropping a person
 * onto another group moves them there. The fixture builds two groups and a person with a test,
 * then shows and expands the browser tree. Tree nodes are mapped to screen points, xdotool plays a
 * press, move and release script, and Qt events run meanwhile. The move is checked in the model,
 * the SQLite file, the single confirmation question and the selection.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "BrowserFixture.h"
#include "QtWait.h"

namespace {

class BrowserRealDragTest : public BrowserFixture {};

// Maps a node's row centre from viewport coordinates to global screen ones, since xdotool moves
// the pointer in screen coordinates.
QPoint Centre(QTreeView& tree, const QModelIndex& node)
{
    return tree.viewport()->mapToGlobal(tree.visualRect(node).center());
}

} // namespace

TEST_F(BrowserRealDragTest, PersonDraggedOntoAnotherGroupMovesThere)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test on an X server";
    CQelGroup* juniors = AddGroup("Juniors");
    CQelGroup* sprinters = AddGroup("Sprinters");
    CQelPerson* anna = AddPerson(*sprinters, "Berg", "Anna");
    AddTest(*anna, 45001.0, "x");
    MakeBrowser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    SelectNode("Sprinters");
    Tree().expandAll();
    ProcessEventsFor(std::chrono::milliseconds(200));

    const QModelIndex root = Tree().DatabaseRoot();
    const QModelIndex group = Tree().Nodes().index(0, 0, root);                           // Juniors
    // The first child of the second group under the root; the assert below guards this row order.
    const QModelIndex person = Tree().Nodes().index(0, 0, Tree().Nodes().index(1, 0, root)); // Berg Anna
    ASSERT_EQ(person.data().toString(), "Berg Anna");
    const QPoint from = Centre(Tree(), person);
    const QPoint to = Centre(Tree(), group);
    notes.ScriptAnswers({Answer::Yes});

    // Press on the person, move past the drag distance in steps, release on
    // the group: the X server delivers it as it would a hand's.
    QStringList script = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        // Linear interpolation, rounded: from (100,200) to (100,100), step 5 gives (100,150).
        const QPoint at = from + (to - from) * step / 10;
        // Steps 1 to 9 land one pixel lower, and only step 10 lands exactly on the group.
        script << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y() + (step < 10));
    }
    script << "sleep" << "0.2" << "mousemove" << QString::number(to.x()) << QString::number(to.y()) << "sleep" << "0.2"
           << "mouseup" << "1";
    QProcess xdotool;
    xdotool.start("xdotool", script);
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return anna->GetGroup() == juniors; }, std::chrono::seconds(20)));
    // Lets xdotool exit before the QProcess goes out of scope.
    ProcessEventsUntil([&] { return xdotool.state() == QProcess::NotRunning; });
    SaveScreenshot(*host, "QELDBTreeView-real-drag");

    ASSERT_EQ(notes.Questions().size(), 1u);
    EXPECT_EQ(notes.Questions()[0].text, "Really move person 'Berg Anna' from group 'Sprinters' to group 'Juniors'");
    EXPECT_EQ(anna->GetGroup(), juniors);
    EXPECT_EQ(file.QueryInt("SELECT GroupID FROM Persons WHERE LastName = 'Berg'"), juniors->GetID());
    EXPECT_EQ(Tree().GetSelectedPerson(), anna);
}
