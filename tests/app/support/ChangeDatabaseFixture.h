#pragma once

#include "CQelBDataManager.h"
#include "QELDBTreeView.h"
#include "SqliteTestFile.h"
#include "StartUpFixture.h"
#include "TMainBrowserForm.h"

// The whole program running on a file that holds a group with a person,
// and a new file, in a folder of its own, that Change Database is to open.
class ChangeDatabaseFixture : public StartUpFixture {
protected:
    void SetUp() override
    {
        form = &StartOnDefaultData();
        ASSERT_TRUE(form->StartUpCompleted());
        browser = dynamic_cast<TMainBrowserForm*>(form->Browser());
        ASSERT_NE(browser, nullptr);
        browser->SetDatabaseFileChooser([this](const QString&) { return QString::fromStdString(newFile.PathText()); });
    }

    static CQelBDataManager& Manager() { return CQelBDataManager::Instance(); }

    // The tree's node of the first group, or of that group's first person.
    QModelIndex Node(bool person) const
    {
        QELDBTreeView& tree = *browser->Tree();
        const QModelIndex group = tree.Nodes().index(0, 0, tree.DatabaseRoot());
        return person ? tree.Nodes().index(0, 0, group) : group;
    }

    SqliteTestFile newFile{"new.s3db"};
    TMainForm* form = nullptr;
    TMainBrowserForm* browser = nullptr;
};
