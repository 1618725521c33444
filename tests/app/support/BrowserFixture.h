/*
 * Sets up the browser for tests inside a host widget that stands in for the main window and holds
 * one named tool button for each entry of kButtons. MakeBrowser must run before the other helpers,
 * since host and browser stay null until it does. The browser's enabledCommandsChanged signal is
 * relayed to EnableButtons, so the buttons follow the browser's state as they would in the real
 * window. Tests then drive the browser through SelectNode and SelectRow and read back Column,
 * Enabled and Control.
 */
#pragma once

#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "BrowserModel.h"
#include "QELDBTreeView.h"
#include "RecordingMainWindowHost.h"
#include "TMainBrowserForm.h"

// A stand-in main window with the tool buttons the browser switches, and
// the browser in it, over the fixture's file.
class BrowserFixture : public AppFixture {
protected:
    void MakeBrowser()
    {
        // The browser is added to this host's layout, which makes it a child of host; resetting
        // host in TearDown therefore destroys the browser too.
        host = std::make_unique<RecordingMainWindowHost>();
        auto* layout = new QVBoxLayout(host.get());
        for (const ToolButton& b : kButtons) {
            auto* button = new QToolButton(host.get());
            button->setObjectName(QLatin1String(b.name));
            layout->addWidget(button);
        }
        browser = new TMainBrowserForm(host.get(), host.get());
        layout->addWidget(browser);
        QObject::connect(browser, &TMainBrowserForm::enabledCommandsChanged, host.get(),
                         [this](const EnabledCommands& enabled) { EnableButtons(enabled); });
        // The signal reports only changes, so the buttons take the browser's starting state here.
        EnableButtons(browser->Enabled());
        // The hook runs after the buttons are wired and before the window is shown, so a test's
        // connections are in place before any paint or selection.
        ConnectBrowser();
        host->resize(1000, 560);
        host->show();
    }

    // Where a test connects to what the browser asks of other windows.
    virtual void ConnectBrowser() {}

    void TearDown() override
    {
        // The widgets go before AppFixture's own teardown runs, so the browser is gone before
        // anything it may still use is removed.
        host.reset();
        AppFixture::TearDown();
    }

    QTreeView& List() { return *browser->List(); }
    // This cast assumes the list's model is a BrowserModel; no check is made.
    BrowserModel& Model() { return *static_cast<BrowserModel*>(List().model()); }
    QELDBTreeView& Tree() { return *browser->Tree(); }

    bool Enabled(const char* button) const
    {
        // The name must be one of the kButtons names, because findChild gives null for any other.
        return host->findChild<QToolButton*>(QLatin1String(button))->isEnabled();
    }
    template <class T>
    T& Control(const char* name)
    {
        // Throwing here avoids dereferencing null and names the missing control.
        T* control = browser->findChild<T*>(QLatin1String(name));
        if (control == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }

    // The texts of one column, top-level rows and their children in list order.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        BrowserModel& model = Model();
        // Children are looked up under column 0 of their parent and read at the asked column. Only
        // one level is walked, so two groups with one child each give {g1, c1, g2, c2}.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex top = model.index(row, 0);
            texts.push_back(model.index(row, column).data().toString().toStdString());
            for (int child = 0; child < model.rowCount(top); ++child)
                texts.push_back(model.index(child, column, top).data().toString().toStdString());
        }
        return texts;
    }

    // Selects a tree node by its text path ("Group", "Group/Person").
    void SelectNode(const QString& path)
    {
        QModelIndex node = Tree().DatabaseRoot();
        // The container root is reached only by this exact text; every other path starts at the
        // database root.
        if (path == "Test Container") {
            node = Tree().ContainerRoot();
        } else {
            for (const QString& part : path.split('/')) {
                QModelIndex found;
                // The loop does not break, so when siblings share a text the last of them wins.
                for (int row = 0; row < Tree().Nodes().rowCount(node); ++row) {
                    if (Tree().Nodes().index(row, 0, node).data().toString() == part)
                        found = Tree().Nodes().index(row, 0, node);
                }
                // On failure ASSERT_TRUE returns from this function, so no selection is made.
                ASSERT_TRUE(found.isValid()) << path.toStdString();
                node = found;
            }
        }
        // ClearAndSelect makes the node current and also its only selection.
        Tree().selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }

    // Selects rows of the list: top-level row `top`, or its child `child`.
    void SelectRow(int top, int child = -1, bool add = false)
    {
        const QModelIndex parent = Model().index(top, 0);
        // A negative child selects the top-level row itself.
        const QModelIndex index = child < 0 ? parent : Model().index(child, 0, parent);
        // With add the row joins the present selection; Rows selects the whole row.
        List().selectionModel()->select(index, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                                   QItemSelectionModel::Rows);
    }

    // As the main window does.
    void EnableButtons(const EnabledCommands& enabled)
    {
        // Each entry's member pointer picks its own flag out of EnabledCommands.
        for (const ToolButton& b : kButtons)
            host->findChild<QToolButton*>(QLatin1String(b.name))->setEnabled(enabled.*b.enabled);
    }

    struct ToolButton {
        const char* name;
        bool EnabledCommands::*enabled;
    };
    static constexpr ToolButton kButtons[] = {
        {"AddGroupToolButton", &EnabledCommands::addGroup},   {"EditGroupToolButton", &EnabledCommands::editGroup},
        {"AddPersonToolButton", &EnabledCommands::addPerson}, {"EditPersonToolButton", &EnabledCommands::editPerson},
        {"RemoveToolButton", &EnabledCommands::remove},       {"AnalyseToolButton", &EnabledCommands::analyse},
        {"CompareToolButton", &EnabledCommands::compare}};
    std::unique_ptr<RecordingMainWindowHost> host;
    TMainBrowserForm* browser = nullptr;
};
