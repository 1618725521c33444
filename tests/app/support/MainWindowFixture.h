#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelBout.h"
#include "ModalDriver.h"
#include "PulseLogGenerator.h"
#include "QELDBTreeView.h"
#include "StartUpFixture.h"
#include "TMainBrowserForm.h"

// A start that asks nothing and opens no welcome screen.
inline constexpr const char* kPlainStart = "[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nParadoxImported=1\r\n";

// The shown top-level windows of a class.
inline std::vector<QWidget*> VisibleWindows(const char* className)
{
    std::vector<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits(className) && top->isVisible())
            windows.push_back(top);
    }
    return windows;
}

// Closes every modal window that comes up while it lives and notes its class.
class ModalCloser {
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            seen.push_back(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start(10);
    }

    std::vector<std::string> seen;

private:
    QTimer timer_;
};

// The main window started on a working file of its own, driven through its
// tree, tool buttons and menu items as a user drives it.
class MainWindowFixture : public StartUpFixture {
protected:
    MainWindowFixture() { std::filesystem::create_directories(WorkingPath().parent_path()); }

    // One start of the program on the given settings.ini (none: a first
    // start), with the modal windows the start-up opened.
    std::vector<std::string> StartOn(const char* settings)
    {
        if (settings != nullptr)
            program_.Write("settings.ini", settings);
        form_.reset();
        Settings::Instance().Load();
        ModalCloser closer;
        form_ = std::make_unique<TMainForm>();
        EXPECT_TRUE(form_->StartUpCompleted());
        return closer.seen;
    }

    // A group with a person who rode a two-bout test, listed in the tree.
    void AddPersonWithTest()
    {
        CQelPerson person;
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        CQelPerson* anna = StoreInNewGroup("Sprinters", person);
        ASSERT_NE(anna, nullptr);
        CQelTest test(anna);
        test.SetCreated(45002.0);
        test.SetTestDuration(30);
        test.SetPersonWeight(75000);
        test.SetSamplingMagnets(2692);
        const std::vector<GeneratedBout> generated = PulseLogGenerator::Test(SprintSetup{7}, {BoutPlan{}, BoutPlan{}});
        for (int i = 0; i < 2; ++i) {
            CQelBout bout;
            bout.SetExecuteNumber(i);
            bout.SetBrakeWeight(7.5);
            bout.SetDuration(30);
            bout.SetCreated(45002.0);
            bout.SetFlyWheelLog(generated[static_cast<std::size_t>(i)].StoredLog);
            test.AddBout(bout);
        }
        ASSERT_NE(CQelBDataManager::Instance().AddTest(test), nullptr);
        form_->ReloadKeepingSelection();
    }

    TMainBrowserForm& Browser() { return *form_->findChild<TMainBrowserForm*>(); }

    // Selects a tree node by its path ("" the database, "Group", "Group/Person")
    // and, in a person's view, the first test.
    void Select(const QString& path)
    {
        QELDBTreeView& tree = *Browser().Tree();
        QModelIndex node = tree.DatabaseRoot();
        for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
            QModelIndex found;
            for (int row = 0; row < tree.Nodes().rowCount(node); ++row) {
                if (tree.Nodes().index(row, 0, node).data().toString() == part)
                    found = tree.Nodes().index(row, 0, node);
            }
            ASSERT_TRUE(found.isValid()) << path.toStdString();
            node = found;
        }
        tree.selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        QTreeView& list = *Browser().List();
        const QModelIndex top = list.model()->index(0, 0);
        if (path.contains('/') && list.model()->rowCount(top) > 0)
            list.selectionModel()->select(list.model()->index(0, 0, top),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Clicks a tool button or triggers a menu item, as enabled as a user finds it.
    void Run(const char* name)
    {
        if (auto* button = form_->findChild<QToolButton*>(name)) {
            ASSERT_TRUE(button->isEnabled()) << name;
            button->click();
        } else {
            auto* item = form_->findChild<QAction*>(name);
            ASSERT_NE(item, nullptr) << name;
            ASSERT_TRUE(item->isEnabled()) << name;
            item->trigger();
        }
    }

    // The modal window that the command opened, closed again. A command
    // that opens none leaves the driver waiting for the next one, which it
    // then names to no one.
    std::string ModalOf(const char* name)
    {
        const auto opened = std::make_shared<std::string>();
        WhenModal([opened](QWidget& modal) {
            *opened = modal.metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(&modal))
                dialog->reject();
            else
                modal.close();
            return true;
        });
        Run(name);
        return *opened;
    }
};
