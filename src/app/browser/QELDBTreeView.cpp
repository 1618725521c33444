/*
 * Shows the database's groups and persons as a tree of QStandardItem nodes, each holding its kind
 * and its record's ID in two data roles, and finds the group or person record anew in
 * CQelBDataManager each time a node is used. A change of the current node emits selectionChanged,
 * switches the TreeBrowser to the matching view and writes the group and person status texts in
 * the main window. The add, edit, remove and move commands write through the data manager first
 * and only then change, re-ID and re-sort the nodes, so a failed write leaves the tree as it was.
 * Drops from the browser's list or from a tree pass CanDrop, then PerformDrop, which reassigns
 * tests, fills the test container or moves a person to another group.
 */
#include "QELDBTreeView.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyleHints>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "BrowserIcons.h"
#include "BrowserRowData.h"
#include "CQelBDataManager.h"
#include "CQelEditGroupCtrl.h"
#include "CQelEditPersonCtrl.h"
#include "CQelTestSettings.h"
#include "CutItemToolTips.h"
#include "MainWindowHost.h"
#include "TestContainer.h"
#include "TreeBrowser.h"
#include "UserNotification.h"
#include "WaitCursor.h"

namespace {

// Written to both status texts when the selected node has no group or no person, and after a
// failed lookup.
constexpr const char* kNoSelection = " - - - ";

// Sorts like the platform's tree: by text, letters A to Z in either case.
class NodeItem : public QStandardItem {
public:
    using QStandardItem::QStandardItem;
    // The model's sort, run by SortNodes, calls this; because CompareText folds only A to Z, "bob"
    // sorts before "Carl", while accented letters sort by code.
    bool operator<(const QStandardItem& other) const override
    {
        return BrowserRows::CompareText(text().toStdString(), other.text().toStdString()) < 0;
    }
};

// A node with no ID data reads as 0 through toInt.
std::int32_t IDOf(const QModelIndex& node)
{
    return node.data(QELDBTreeView::kIDRole).toInt();
}

} // namespace

// The tree owns nodes_ as its model. With single selection, the current index is the one selected
// node, and every change of it runs SelectionChanged.
QELDBTreeView::QELDBTreeView(QWidget* owner, TreeBrowser* browser, MainWindowHost* mainWindow)
    : QTreeView(owner), browser_(browser), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("QELDBTreeView"));
    setModel(&nodes_);
    CutItemToolTips::Install(*this);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // This distance applies to every view in the application, not only to this tree.
    QApplication::setStartDragDistance(10);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { SelectionChanged(current); });
}

QELDBTreeView::~QELDBTreeView()
{
    // No selection event may run while the nodes go.
    disconnect(selectionModel(), nullptr, this, nullptr);
}

// An invalid index gives 0, which no NodeKind uses, so each kind check that callers make fails for
// it.
int QELDBTreeView::KindOf(const QModelIndex& node)
{
    return node.isValid() ? node.data(kKindRole).toInt() : 0;
}

// Searches only the top-level rows and returns an invalid index when none matches, as it does
// after nodes_.clear().
QModelIndex QELDBTreeView::RootOfKind(int kind) const
{
    for (int row = 0; row < nodes_.rowCount(); ++row) {
        if (KindOf(nodes_.index(row, 0)) == kind)
            return nodes_.index(row, 0);
    }
    return {};
}

QStandardItem* QELDBTreeView::AddNode(QStandardItem* parent, int kind, const QString& text, std::int32_t id)
{
    // The array is indexed by kind: slot 0 is empty and 1 to 4 follow NodeKind, so kind must lie
    // in 0 to 4.
    static const QIcon icons[] = {QIcon(), BrowserIconFor(BrowserIcon::Database), BrowserIconFor(BrowserIcon::Group),
                                  BrowserIconFor(BrowserIcon::Person), BrowserIconFor(BrowserIcon::Container)};
    auto* item = new NodeItem(icons[kind], text);
    item->setData(kind, kKindRole);
    item->setData(id, kIDRole);
    item->setEditable(false);
    // Only person nodes can be dragged. Every node accepts drops, and CanDrop decides what a drop
    // may do.
    item->setDragEnabled(kind == PersonNode);
    item->setDropEnabled(true);
    (parent != nullptr ? parent : nodes_.invisibleRootItem())->appendRow(item);
    return item;
}

QStandardItem* QELDBTreeView::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? nodes_.itemFromIndex(index) : nullptr;
}

// A person node resolves through its parent group node. Groups are searched linearly by ID on each
// call, so a group that a reload freed yields null instead of a dangling pointer.
CQelGroup* QELDBTreeView::GroupOf(const QModelIndex& node)
{
    if (KindOf(node) == PersonNode)
        return GroupOf(node.parent());
    if (KindOf(node) != GroupNode)
        return nullptr;
    for (CQelGroup& group : CQelBDataManager::Instance().GetGroups()) {
        if (group.GetID() == IDOf(node))
            return &group;
    }
    return nullptr;
}

// The person is searched only inside the group of the node's parent. A person whose record moved
// to another group while its node did not is therefore not found.
CQelPerson* QELDBTreeView::PersonOf(const QModelIndex& node)
{
    CQelGroup* group = KindOf(node) == PersonNode ? GroupOf(node) : nullptr;
    if (group == nullptr)
        return nullptr;
    for (CQelPerson& person : group->GetPersons()) {
        if (person.GetID() == IDOf(node))
            return &person;
    }
    return nullptr;
}

// IDs change only on nodes of the matching kind. For a person node, the parent group node takes
// the group's ID as well.
void QELDBTreeView::KeepNodeIDs(const QModelIndex& node, const CQelGroup* group, const CQelPerson* person)
{
    if (person != nullptr && KindOf(node) == PersonNode)
        NodeOf(node)->setData(person->GetID(), kIDRole);
    const QModelIndex groupNode = KindOf(node) == PersonNode ? node.parent() : node;
    if (group != nullptr && KindOf(groupNode) == GroupNode)
        NodeOf(groupNode)->setData(group->GetID(), kIDRole);
}

QModelIndex QELDBTreeView::Selected() const
{
    return selectionModel()->currentIndex();
}

void QELDBTreeView::Select(const QModelIndex& node)
{
    // ClearAndSelect on a different node fires currentChanged, so selecting also refreshes the
    // browser view and the status texts.
    selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

void QELDBTreeView::SortNodes()
{
    // Sorts every level by column 0 through NodeItem::operator<; the viewport update repaints the
    // new order.
    nodes_.sort(0);
    viewport()->update();
}

// Remembers the nodes as item pointers, not indexes, because SortNodes moves rows. For example,
// Fill(5, 12) selects person 12 when it exists, else group 5, else the root "Database" stays
// selected.
void QELDBTreeView::Fill(int groupID, int personID)
{
    const WaitCursor wait;
    // The selection is emptied before the nodes go, so the current index never names a removed
    // item. The invalid index this produces is ignored in SelectionChanged.
    selectionModel()->clear();
    nodes_.clear();
    QStandardItem* database = AddNode(nullptr, DatabaseNode, QStringLiteral("Database"), -1);
    // Selecting "Database" at once gives the tree a current node, which shows the database view
    // even when nothing is remembered.
    Select(database->index());

    QStandardItem* remembered = nullptr;
    QStandardItem* rememberedPerson = nullptr;
    for (CQelGroup& group : CQelBDataManager::Instance().GetGroups()) {
        QStandardItem* groupNode =
            AddNode(database, GroupNode, QString::fromStdString(group.GetName()), group.GetID());
        if (group.GetID() == groupID)
            remembered = groupNode;
        for (CQelPerson& person : group.GetPersons()) {
            QStandardItem* personNode =
                AddNode(groupNode, PersonNode, QString::fromStdString(BrowserRows::PersonText(person)), person.GetID());
            if (person.GetID() == personID)
                rememberedPerson = personNode;
        }
    }
    // A found person overrides a found group, as the header promises.
    if (rememberedPerson != nullptr)
        remembered = rememberedPerson;
    AddNode(nullptr, ContainerNode, QStringLiteral("Test Container"), -1);
    SortNodes();
    expand(database->index());
    if (remembered != nullptr) {
        // For a person, this opens its group node; for a group, it opens the already expanded
        // root.
        expand(remembered->index().parent());
        Select(remembered->index());
    }
}

void QELDBTreeView::SelectionChanged(const QModelIndex& node)
{
    // Invalid indexes arrive when the selection is cleared, for example in Fill. They leave the
    // view and the status texts as they were.
    if (!node.isValid())
        return;
    ShowSelectionInMainWindow(node);
}

void QELDBTreeView::ShowSelectionInMainWindow(const QModelIndex& node)
{
    MainWindowHost* host = mainWindow_;
    // Both lookups return null for the database and container nodes, so selectionChanged carries
    // no records for them.
    CQelGroup* group = GroupOf(node);
    CQelPerson* person = PersonOf(node);
    emit selectionChanged(group, person);
    switch (KindOf(node)) {
    case DatabaseNode:
    case ContainerNode:
        if (browser_ != nullptr) {
            if (KindOf(node) == ContainerNode)
                browser_->ShowContainerView();
            else
                browser_->ShowDatabaseView();
        }
        if (host != nullptr) {
            host->SetGroupStatusText(kNoSelection);
            host->SetPersonStatusText(kNoSelection);
        }
        break;
    case GroupNode:
        if (browser_ != nullptr)
            browser_->ShowGroupView(group);
        if (host != nullptr) {
            host->SetPersonStatusText(kNoSelection);
            host->SetGroupStatusText(group != nullptr ? group->GetName() : kNoSelection);
        }
        break;
    case PersonNode:
        if (browser_ != nullptr)
            browser_->ShowPersonView(person);
        if (host != nullptr) {
            host->SetPersonStatusText(person != nullptr ? BrowserRows::PersonText(*person) : kNoSelection);
            host->SetGroupStatusText(group != nullptr ? group->GetName() : kNoSelection);
        }
        break;
    default:
        // A node of unknown kind updates nothing and skips the status panel redraw.
        return;
    }
    if (host != nullptr)
        host->RedrawStatusPanel();
}

CQelPerson* QELDBTreeView::GetSelectedPerson() const
{
    return PersonOf(Selected());
}

CQelGroup* QELDBTreeView::GetSelectedGroup() const
{
    return GroupOf(Selected());
}

// Looks only among the direct children of the selected node. This fits a double-click in the list,
// which shows those children; nothing happens when no child matches.
void QELDBTreeView::SelectGroupChild(const CQelGroup* group)
{
    const QModelIndex node = Selected();
    if (!node.isValid() || group == nullptr)
        return;
    for (int row = 0; row < nodes_.rowCount(node); ++row) {
        const QModelIndex child = nodes_.index(row, 0, node);
        if (KindOf(child) == GroupNode && IDOf(child) == group->GetID()) {
            Select(child);
            return;
        }
    }
}

void QELDBTreeView::SelectPersonChild(const CQelPerson* person)
{
    const QModelIndex node = Selected();
    if (!node.isValid() || person == nullptr)
        return;
    for (int row = 0; row < nodes_.rowCount(node); ++row) {
        const QModelIndex child = nodes_.index(row, 0, node);
        if (KindOf(child) == PersonNode && IDOf(child) == person->GetID()) {
            // Opening the parent makes the newly selected person node visible.
            expand(node);
            Select(child);
            return;
        }
    }
}

void QELDBTreeView::AddPersonTestsToContainer(CQelPerson* person)
{
    if (browser_ == nullptr || person == nullptr)
        return;
    // Each of the person's tests in the data manager is added to the container, one entry per
    // test.
    for (const CQelTest& test : CQelBDataManager::Instance().GetTests(*person))
        browser_->Container().Add(test);
}

namespace {

Answer AskToChange(const std::string& text)
{
    // No is the default answer, so confirming the dialog without a choice keeps the data.
    return AskQuestion(text, Answer::No);
}

} // namespace

bool QELDBTreeView::EditGroup(bool add)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelEditGroupCtrl ctrl;
    // Add path: the dialog fills a fresh group, and the node is made only from the stored copy,
    // whose ID the manager assigned.
    if (add) {
        CQelGroup group;
        if (!ctrl.Run(&group))
            return false;
        // A group that was not stored gets no node: later edits would update
        // a row that does not exist.
        CQelGroup* stored = manager.AddGroup(group);
        if (stored == nullptr)
            return false;
        QStandardItem* node =
            AddNode(NodeOf(DatabaseRoot()), GroupNode, QString::fromStdString(stored->GetName()), stored->GetID());
        SortNodes();
        // Selecting the new node shows its group view.
        Select(node->index());
        return true;
    }
    const QModelIndex node = Selected();
    // Only a selected group node can be edited here, even though GroupOf would also climb from a
    // person node.
    CQelGroup* group = KindOf(node) == GroupNode ? GroupOf(node) : nullptr;
    if (group == nullptr)
        return false;
    // The dialog edits the cached record in place. This copy both tells UpdateGroup what changed
    // and restores the record if the write fails.
    CQelGroup before;
    before.CopyFieldsFrom(*group);
    if (!ctrl.Run(group))
        return false;
    if (!manager.UpdateGroup(*group, before)) {
        // The cache keeps what the file holds.
        group->CopyFieldsFrom(before);
        return false;
    }
    KeepNodeIDs(node, group, nullptr);
    NodeOf(node)->setText(QString::fromStdString(group->GetName()));
    SortNodes();
    // After the rename and re-sort, this redraws the group view and the group status text with the
    // new name.
    ShowSelectionInMainWindow(Selected());
    return true;
}

bool QELDBTreeView::EditPerson(bool add)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelEditPersonCtrl ctrl;
    const QModelIndex node = Selected();
    if (add) {
        // A new person goes into the selected group, or into the group of the selected person.
        QModelIndex groupNode = KindOf(node) == PersonNode ? node.parent() : node;
        CQelGroup* group = GroupOf(groupNode);
        if (group == nullptr)
            return false;
        CQelPerson person(group);
        if (!ctrl.Run(&person, true))
            return false;
        CQelPerson* stored = manager.AddPerson(person);
        if (stored == nullptr)
            return false;
        // Selecting the group first shows its view. Selecting the new node afterwards switches to
        // the new person's view.
        Select(groupNode);
        QStandardItem* personNode = AddNode(NodeOf(groupNode), PersonNode,
                                            QString::fromStdString(BrowserRows::PersonText(*stored)), stored->GetID());
        SortNodes();
        expand(groupNode);
        Select(personNode->index());
        return true;
    }
    CQelPerson* person = PersonOf(node);
    if (person == nullptr)
        return false;
    // This full copy is used to restore the record on a failed write and to tell whether the
    // weight changed.
    const CQelPerson before = *person;
    if (!ctrl.Run(person, false))
        return false;
    // The person's row first: a person that another copy removed is stored
    // again under a new ID, and the settings row of whoever has his old ID
    // now must not be read as his.
    if (!manager.UpdatePerson(*person, before)) {
        *person = before;
        return false;
    }
    KeepNodeIDs(node, person->GetGroup(), person);
    // The test settings hold the weight the start dialog took, to the gram;
    // only a weight the user changed here replaces it.
    CQelTestSettings settings(person);
    // The settings are read and rewritten only when the weight changed and a settings row was
    // actually read. Otherwise no settings row is touched.
    if (person->GetWeight() != before.GetWeight() &&
        manager.LoadTestSettings(settings) == CQelBDataManager::SettingsRead::Read) {
        settings.SetPersonWeight(person->GetWeight() / 1000);
        manager.UpdateTestSettings(settings);
    }
    // The node's text, the order and the views follow the edited names.
    NodeOf(node)->setText(QString::fromStdString(BrowserRows::PersonText(*person)));
    SortNodes();
    ShowSelectionInMainWindow(Selected());
    return true;
}

void QELDBTreeView::RemoveSelectedPerson()
{
    const QModelIndex node = Selected();
    CQelPerson* person = PersonOf(node);
    if (person == nullptr)
        return;
    // The question uses the node's text, which is the last and first name.
    if (AskToChange("Remove person '" + node.data().toString().toStdString() + "' from the database?") != Answer::Yes)
        return;
    if (!CQelBDataManager::Instance().RemovePerson(*person))
        return;
    // The list may show the person's tests: nothing may read them now.
    if (browser_ != nullptr)
        browser_->PruneContainer();
    // The node goes only after a successful removal, so a refused removal keeps it.
    nodes_.removeRow(node.row(), node.parent());
}

void QELDBTreeView::RemoveSelectedGroup()
{
    const QModelIndex node = Selected();
    // Any selection that is not a group node ends here with this notice.
    if (KindOf(node) != GroupNode) {
        Notice notice;
        notice.text = "Removing aborted, because the group contains persons.\n"
                      "To remove a group, first remove all the persons in it.";
        notice.icon = NoticeIcon::Information;
        Notifier().Show(notice);
        return;
    }
    const std::string text = node.data().toString().toStdString();
    if (AskToChange("Remove group '" + text + "' from the database?") != Answer::Yes)
        return;
    if (AskToChange("Are you sure?\nThis deletes all persons included in the qroup and their tests.") != Answer::Yes)
        return;
    // The list shows the group's persons, who go one by one while refusals
    // are on screen; it comes back with the view below.
    if (browser_ != nullptr)
        browser_->EmptyList();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelGroup* group = GroupOf(node);
    if (group == nullptr)
        return;
    // Pointers are gathered first, so the removals do not run while the loop walks the group's own
    // person list, which they may change.
    std::vector<CQelPerson*> persons;
    for (CQelPerson& person : group->GetPersons())
        persons.push_back(&person);
    // Each removal stands alone: a refused one leaves that person in the group, and the group
    // removal below then decides the outcome.
    for (CQelPerson* person : persons)
        manager.RemovePerson(*person);
    const bool removed = manager.RemoveGroup(*group);
    if (browser_ != nullptr)
        browser_->PruneContainer();
    if (removed) {
        nodes_.removeRow(node.row(), node.parent());
        return;
    }
    // Persons that went keep no nodes.
    QStandardItem* groupNode = NodeOf(node);
    // Runs backwards, so removing a row does not shift the rows still to be checked. With rows 0
    // to 2, row 2 goes before row 1, and row 0 keeps its index.
    for (int row = groupNode->rowCount() - 1; row >= 0; --row) {
        if (PersonOf(groupNode->child(row)->index()) == nullptr)
            groupNode->removeRow(row);
    }
    // The view, emptied above, is built again with the persons that remain.
    ShowSelectionInMainWindow(Selected());
}

// From the list, tests or rows may go onto the container root or onto a person. From any tree of
// this class, a person may go onto a group, but only when that tree's selected node is a person.
bool QELDBTreeView::CanDrop(const QObject* source, const QModelIndex& target) const
{
    if (source == nullptr || !target.isValid())
        return false;
    const int kind = KindOf(target);
    if (browser_ != nullptr && source == browser_->List())
        return kind == ContainerNode || kind == PersonNode;
    if (const auto* tree = qobject_cast<const QELDBTreeView*>(source))
        return kind == GroupNode && KindOf(tree->Selected()) == PersonNode;
    return false;
}

void QELDBTreeView::PerformDrop(QObject* source, const QModelIndex& target)
{
    if (!CanDrop(source, target))
        return;
    if (browser_ != nullptr && source == browser_->List()) {
        if (KindOf(target) == PersonNode)
            DropOnPerson(target);
        else
            DropOnContainer();
        return;
    }
    auto* tree = qobject_cast<QELDBTreeView*>(source);
    // A drop from another tree passes CanDrop but does nothing here; only this tree's own selected
    // person is moved.
    if (tree == this)
        MovePerson(Selected(), target);
}

// Only the first selected row decides. A test row reassigns that one test, a header row reassigns
// every test under that header, and group or person rows do nothing.
void QELDBTreeView::DropOnPerson(const QModelIndex& target)
{
    const std::vector<const BrowserRowData*> rows = browser_->SelectedRows();
    if (rows.empty())
        return;
    CQelPerson* targetPerson = PersonOf(target);
    if (targetPerson == nullptr)
        return;
    std::vector<CQelTest*> tests;
    if (rows.front()->IsTest()) {
        if (AskToChange("Are you sure that you want to assign this test to another person?") != Answer::Yes)
            return;
        tests.push_back(rows.front()->test);
    } else if (rows.front()->IsHeader()) {
        tests = browser_->TestsUnderHeader();
        if (tests.empty())
            return;
        if (AskToChange("Are you sure that you want to assign all tests to another person?") != Answer::Yes)
            return;
    } else {
        return;
    }
    // The first test's owner is remembered so that the view shown afterwards is that person's, and
    // the moved tests leave the list.
    CQelPerson* previous = tests.front()->GetPerson();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    try {
        const WaitCursor wait;
        for (CQelTest* test : tests) {
            // This copy restores the owner when the write fails and tells UpdateTest what changed.
            const CQelTest before = *test;
            test->SetPerson(targetPerson);
            // A test that was not written stays with its person, and the
            // assignment ends there, with one message at most: the tests
            // that another copy removed went with their person, as a rule.
            if (!manager.UpdateTest(*test, before)) {
                test->SetPerson(before.GetPerson());
                break;
            }
        }
    } catch (const std::exception&) {
        // The assignment ends; what was written stays written.
    }
    // The target may have been stored again under a new ID.
    KeepNodeIDs(target, targetPerson->GetGroup(), targetPerson);
    // The list is rebuilt from the data manager, replacing rows that pointed at the reassigned
    // tests.
    browser_->ShowPersonView(previous);
}

void QELDBTreeView::DropOnContainer()
{
    // Group rows add every test of each person in the group, person rows add that person's tests,
    // test rows add the test, and header rows add the tests under the header.
    for (const BrowserRowData* row : browser_->SelectedRows()) {
        if (row->IsGroup() && row->group != nullptr) {
            for (CQelPerson& person : row->group->GetPersons())
                AddPersonTestsToContainer(&person);
        } else if (row->IsPerson()) {
            AddPersonTestsToContainer(row->person);
        } else if (row->IsTest() && row->test != nullptr) {
            browser_->Container().Add(*row->test);
        } else if (row->IsHeader()) {
            for (CQelTest* test : browser_->TestsUnderHeader())
                browser_->Container().Add(*test);
        }
    }
}

void QELDBTreeView::MovePerson(const QModelIndex& personNode, const QModelIndex& groupNode)
{
    // Both nodes must be of the right kind. The question then names the person and both groups by
    // their node texts.
    if (KindOf(personNode) != PersonNode || KindOf(groupNode) != GroupNode)
        return;
    const std::string question = "Really move person '" + personNode.data().toString().toStdString() +
                                 "' from group '" + personNode.parent().data().toString().toStdString() +
                                 "' to group '" + groupNode.data().toString().toStdString() + "'";
    if (AskToChange(question) != Answer::Yes)
        return;
    CQelPerson* person = PersonOf(personNode);
    CQelGroup* target = GroupOf(groupNode);
    // The node is moved only after the data manager has moved the record.
    if (person == nullptr || target == nullptr || !CQelBDataManager::Instance().MovePerson(*person, *target))
        return;
    // The same person object now lives in the target group: its node moves
    // with its data, and stays selected.
    const QPersistentModelIndex targetNode(groupNode);
    // takeRow removes the person's row from its old group and hands over its items, and appendRow
    // gives them to the target group. The same items move, so the person node keeps its children
    // and data.
    QList<QStandardItem*> taken = NodeOf(personNode.parent())->takeRow(personNode.row());
    NodeOf(targetNode)->appendRow(taken);
    KeepNodeIDs(taken.front()->index(), target, person);
    SortNodes();
    expand(targetNode);
    Select(taken.front()->index());
}

// The check for each target happens in dragMoveEvent; this only turns away drags with no source in
// this program.
void QELDBTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only this program's own list and trees; another program's data is
    // refused whatever it carries.
    if (event->source() == nullptr) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void QELDBTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // Over empty space indexAt is invalid, and CanDrop refuses the drop.
    const QModelIndex target = indexAt(event->position().toPoint());
    if (CanDrop(event->source(), target)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QELDBTreeView::dropEvent(QDropEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!CanDrop(event->source(), target)) {
        event->ignore();
        return;
    }
    // Copy, never move: the drag source must not remove its rows.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // PerformDrop checks CanDrop again before acting.
    PerformDrop(event->source(), target);
}
