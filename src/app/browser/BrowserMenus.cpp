/*
 * Builds the browser's popup menus once from lists of text and command pairs, all parented to the
 * owner widget. For picks a menu for a row from its kind and the current view.
 * RenewProtocolSubmenu rebuilds the person menu's protocol submenu from the current selection. It
 * lists only the protocols whose work time and bout count fit the selected tests.
 */
#include "BrowserMenus.h"

#include <QAction>
#include <QMenu>

#include <cstddef>
#include <cstdint>

#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "CQelTest.h"

namespace {

QMenu* MakeMenu(QWidget& owner, const char* name, const BrowserMenus::Items& items)
{
    // The owner deletes the menu along with itself. It is also the connection context, so the
    // commands stop firing once the owner is gone.
    auto* menu = new QMenu(&owner);
    menu->setObjectName(QLatin1String(name));
    for (const BrowserMenus::Item& item : items) {
        if (!item.command) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        // The item's text doubles as its object name, so the action can be looked up by text.
        action->setObjectName(QString::fromLatin1(item.text));
        QObject::connect(action, &QAction::triggered, &owner, item.command);
    }
    return menu;
}

} // namespace

BrowserMenus::BrowserMenus(QWidget& owner, const Commands& commands)
    : assignToProtocol_(commands.assignToProtocol), mergeIntoProtocol_(commands.mergeIntoProtocol),
      dbOptions_(MakeMenu(owner, "DBOptionsPopupMenu", commands.databaseOptions)),
      database_(MakeMenu(owner, "DatabasePopupMenu", commands.database)),
      group_(MakeMenu(owner, "GroupPopupMenu", commands.group)),
      container_(MakeMenu(owner, "ContainerPopupMenu", commands.container)),
      person_(MakeMenu(owner, "PersonPopupMenu", commands.person))
{
}

QMenu* BrowserMenus::For(const BrowserRowData& row, BrowserView view) const
{
    // Group rows appear in the database view and person rows in the group view, so each gets that
    // view's menu. Header and test rows fall through to the view checks.
    if (row.IsGroup())
        return database_;
    if (row.IsPerson())
        return group_;
    if (view == BrowserView::Container)
        return container_;
    if (view == BrowserView::Person)
        return person_;
    return nullptr;
}

void BrowserMenus::RenewProtocolSubmenu(const std::vector<const BrowserRowData*>& selected)
{
    // The old submenu is removed and deleted first, so an empty or unsuitable selection leaves no
    // submenu behind.
    if (protocolSubmenu_ != nullptr) {
        person_->removeAction(protocolSubmenu_->menuAction());
        delete protocolSubmenu_;
        protocolSubmenu_ = nullptr;
    }
    if (selected.empty())
        return;
    const BrowserRowData& first = *selected.front();
    if (first.kind != BrowserRowData::kTest || first.test == nullptr || first.test->GetProtocol() != nullptr)
        return;
    const std::int32_t duration = first.test->GetTestDuration();
    // A single test counts as one bout. Protocols are matched by work time and by their number of
    // brake weights.
    std::size_t bouts = 1;
    const ProtocolCommand* command = &assignToProtocol_;
    const char* title = "Assign to Protocol";
    if (selected.size() >= 2) {
        // Merging makes one test of equal bouts: every selected row must be
        // a single test of the same duration.
        for (const BrowserRowData* row : selected) {
            if (row->kind != BrowserRowData::kTest || row->test == nullptr || row->test->GetProtocol() != nullptr ||
                row->test->GetTestDuration() != duration)
                return;
        }
        bouts = selected.size();
        command = &mergeIntoProtocol_;
        title = "Merge into Protocol";
    }
    protocolSubmenu_ = person_->addMenu(QString::fromLatin1(title));
    protocolSubmenu_->setObjectName(QString::fromLatin1(title));
    for (const CQelProtocol& protocol : CQelBDataManager::Instance().GetProtocols()) {
        // Three selected tests of duration 30 list only protocols with work time 30 and three
        // brake weights. When none fit, the submenu is still added, empty.
        if (protocol.GetWorkTime() != duration || protocol.GetBrakeWeights().size() != bouts)
            continue;
        QAction* item = protocolSubmenu_->addAction(QString::fromStdString(protocol.GetName()));
        const std::int32_t id = protocol.GetID();
        // The lambda holds a pointer to one of this object's command members, so this object must
        // outlive the person menu's items.
        QObject::connect(item, &QAction::triggered, person_, [command, id] { (*command)(id); });
    }
}
