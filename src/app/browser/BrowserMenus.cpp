#include "BrowserMenus.h"

#include <QAction>
#include <QMenu>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "TMainBrowserForm.h"

namespace {

using Command = void (TMainBrowserForm::*)();

// A menu item, or a separator where the command is null.
struct Item {
    const char* text;
    Command command;
};

QMenu* MakeMenu(TMainBrowserForm& browser, const char* name, std::initializer_list<Item> items)
{
    auto* menu = new QMenu(&browser);
    menu->setObjectName(QLatin1String(name));
    for (const Item& item : items) {
        if (item.command == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.text));
        QObject::connect(action, &QAction::triggered, &browser, item.command);
    }
    return menu;
}

constexpr Item kSeparator{"-", nullptr};

} // namespace

BrowserMenus::BrowserMenus(TMainBrowserForm& browser) : browser_(browser)
{
    using B = TMainBrowserForm;
    dbOptions_ = MakeMenu(browser, "DBOptionsPopupMenu",
                          {{"Change Database", &B::BrowseDBSpeedButtonClick},
                           {"Synchronize", &B::SyncSpeedButtonClick},
                           {"Refresh", &B::RefreshSpeedButtonClick},
                           {"Import Paradox Database", &B::ConvertSpeedButtonClick}});
    database_ = MakeMenu(browser, "DatabasePopupMenu",
                         {{"Add Group", &B::AddGroupItemClick}, {"Remove Group", &B::RemoveGroupItemClick}, kSeparator,
                          {"Add Group's Tests to Container", &B::AddGroupsTeststoContainer1Click}, kSeparator,
                          {"Export All Group's Results", &B::ExportAllGroupsResults1Click}});
    group_ = MakeMenu(browser, "GroupPopupMenu",
                      {{"Edit Group", &B::EditGroupItemClick}, {"Remove Group", &B::RemoveGroup2ItemClick}, kSeparator,
                       {"Add Person", &B::AddPersonItemClick}, {"Remove Person", &B::RemovePersonItemClick}, kSeparator,
                       {"Add Person's Tests to Container", &B::AddPersonsTeststoContainer1Click}, kSeparator,
                       {"Export All Person's Results", &B::ExportAllResults1Click}});
    container_ = MakeMenu(browser, "ContainerPopupMenu",
                          {{"Analyze Test", &B::AnalyzeMenuItemClick}, {"Remove Test", &B::RemoveMenuItemClick},
                           kSeparator, {"Remove Test from Container", &B::RemoveContainerMenuItemClick},
                           {"Remove All Tests from Container", &B::RemoveAllContainerMenuItemClick}});
    person_ = MakeMenu(browser, "PersonPopupMenu",
                       {{"Analyze Test", &B::AnalyzeButtonClick}, {"Remove Test", &B::RemoveMenuItemClick}, kSeparator,
                        {"Edit Person", &B::EditPersonItemClick}, {"Remove Person", &B::RemovePerson2ItemClick},
                        kSeparator, {"Add Test to Container", &B::AddTesttoContainer1Click},
                        {"Add All Tests to Container", &B::AddAllTeststoContainer1Click}});
}

QMenu* BrowserMenus::For(const BrowserRowData& row, BrowserView view) const
{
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
    std::size_t bouts = 1;
    void (TMainBrowserForm::*command)(std::int32_t) = &TMainBrowserForm::ChangeProtocolItemClick;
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
        command = &TMainBrowserForm::MergeTestsItemClick;
        title = "Merge into Protocol";
    }
    protocolSubmenu_ = person_->addMenu(QString::fromLatin1(title));
    protocolSubmenu_->setObjectName(QString::fromLatin1(title));
    for (const CQelProtocol& protocol : CQelBDataManager::Instance().GetProtocols()) {
        if (protocol.GetWorkTime() != duration || protocol.GetBrakeWeights().size() != bouts)
            continue;
        QAction* item = protocolSubmenu_->addAction(QString::fromStdString(protocol.GetName()));
        const std::int32_t id = protocol.GetID();
        QObject::connect(item, &QAction::triggered, &browser_, [this, command, id] { (browser_.*command)(id); });
    }
}
