#pragma once

#include <QStandardItemModel>
#include <QTreeView>

#include <cstdint>

class CQelGroup;
class CQelPerson;
class MainWindowHost;
class TreeBrowser;

// The tree on the left of the browser: the root "Database" with a node per
// group and under it a node per person, and the root "Test Container".
// Selecting a node shows its view in the browser, the selection in the main
// window's status panel, and tells the selected group and person. A node
// holds its record's ID and finds the record in the data manager when it is
// used, so a node whose record a reload or another command freed finds
// nothing instead of reaching freed memory.
class QELDBTreeView : public QTreeView {
    Q_OBJECT
public:
    // The node kinds are the image indexes of the tree's images.
    enum NodeKind { DatabaseNode = 1, GroupNode = 2, PersonNode = 3, ContainerNode = 4 };
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kIDRole = Qt::UserRole + 2;
    // The drag format of person nodes; the drop reads the tree's selection.
    static constexpr const char* kMimeType = "application/x-korvel-tree-person";

    // The main window (null for none) shows the selection's status texts.
    QELDBTreeView(QWidget* owner, TreeBrowser* browser, MainWindowHost* mainWindow);
    ~QELDBTreeView() override;

    // Rebuilds every node and selects the node of the group or person (-1
    // for none), else the root "Database".
    void Fill(int groupID, int personID);

    bool EditGroup(bool add);
    bool EditPerson(bool add);
    void RemoveSelectedPerson();
    void RemoveSelectedGroup();

    CQelPerson* GetSelectedPerson() const;
    // The selected group, or the group of the selected person.
    CQelGroup* GetSelectedGroup() const;
    void SelectGroupChild(const CQelGroup* group);
    void SelectPersonChild(const CQelPerson* person);
    // Appends an entry per test of the person to the browser's container.
    void AddPersonTestsToContainer(CQelPerson* person);

    // Drops: whether the drag source may drop on the node, and the drop.
    // Only the browser's own list and this program's trees are sources.
    bool CanDrop(const QObject* source, const QModelIndex& target) const;
    void PerformDrop(QObject* source, const QModelIndex& target);

    QStandardItemModel& Nodes() { return nodes_; }
    QModelIndex DatabaseRoot() const { return RootOfKind(DatabaseNode); }
    QModelIndex ContainerRoot() const { return RootOfKind(ContainerNode); }
    static int KindOf(const QModelIndex& node);

signals:
    // The group and person of the selected node (the group of a selected
    // person; null when none). Read by Run Test and the reloads.
    void selectionChanged(CQelGroup* group, CQelPerson* person);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QModelIndex RootOfKind(int kind) const;
    void SelectionChanged(const QModelIndex& node);
    QStandardItem* AddNode(QStandardItem* parent, int kind, const QString& text, std::int32_t id);
    // The record of a group node (or of a person node's group) and of a
    // person node; null when the data manager holds none of that ID.
    static CQelGroup* GroupOf(const QModelIndex& node);
    static CQelPerson* PersonOf(const QModelIndex& node);
    QStandardItem* NodeOf(const QModelIndex& index) const;
    // A record written just now may have been stored again under a new ID
    // (another copy had removed it): its node, and its group's, take the IDs
    // the records hold now.
    void KeepNodeIDs(const QModelIndex& node, const CQelGroup* group, const CQelPerson* person);
    QModelIndex Selected() const;
    void Select(const QModelIndex& node);
    void SortNodes();
    void ShowSelectionInMainWindow(const QModelIndex& node);

    void DropOnPerson(const QModelIndex& target);
    void DropOnContainer();
    void MovePerson(const QModelIndex& personNode, const QModelIndex& groupNode);

    TreeBrowser* browser_;
    MainWindowHost* mainWindow_;
    QStandardItemModel nodes_;
    bool filling_ = false;
};
