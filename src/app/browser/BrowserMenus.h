#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "BrowserRowData.h"

class QMenu;
class QWidget;

// The browser's menus: the options of its "Database" link and the content
// list's popup menus, one per kind of row. Their items run the commands the
// browser gives with them. The person menu's protocol submenu is made anew
// for the rows selected each time the menu opens. The menus are the
// owner's children.
class BrowserMenus {
public:
    // A menu item, or a separator where the command is empty.
    struct Item {
        const char* text;
        std::function<void()> command;
    };
    using Items = std::vector<Item>;
    using ProtocolCommand = std::function<void(std::int32_t protocolID)>;
    struct Commands {
        Items databaseOptions;
        Items database;
        Items group;
        Items container;
        Items person;
        ProtocolCommand assignToProtocol;
        ProtocolCommand mergeIntoProtocol;
    };

    BrowserMenus(QWidget& owner, const Commands& commands);

    QMenu& DatabaseOptions() const { return *dbOptions_; }
    // The popup menu of a row in the view; null for none.
    QMenu* For(const BrowserRowData& row, BrowserView view) const;
    QMenu& Person() const { return *person_; }

    // Puts into the person menu the submenu that the selected rows allow:
    // "Assign to Protocol" for one single test without protocol, "Merge
    // into Protocol" for several of the same duration, each with the
    // protocols that fit; none otherwise.
    void RenewProtocolSubmenu(const std::vector<const BrowserRowData*>& selected);

private:
    ProtocolCommand assignToProtocol_;
    ProtocolCommand mergeIntoProtocol_;
    QMenu* dbOptions_ = nullptr;
    QMenu* database_ = nullptr;
    QMenu* group_ = nullptr;
    QMenu* container_ = nullptr;
    QMenu* person_ = nullptr;
    QMenu* protocolSubmenu_ = nullptr;
};
