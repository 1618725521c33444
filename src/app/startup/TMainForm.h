#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "MainFormCommands.h"

class CQelGroup;
class CQelPerson;
class ImageList;
class MainBrowser;
class QTimer;
class QToolButton;
class Settings;
class StatusPanel;

namespace Ui {
class TMainForm;
}

// The program's main window. Its construction is the program's start-up:
// settings, the default database, the flywheel inertia, the working
// database, the data manager, the default protocols, the change poll and
// the browser pane. Commands, the Print/Export hub, the status panel and
// the 5-second change poll live here too.
class TMainForm : public QMainWindow, public MainFormCommands {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // False when start-up ended early (the user refused the database
    // folder, or the database cannot be opened): the program then ends
    // without showing the window.
    bool StartUpCompleted() const { return startUpCompleted_; }
    // The data logger window came up at start (DataLogging=1).
    bool ShowsDataLogger() const { return !dataLogger_.isNull(); }
    // Shows the window as the program starts: maximised, filling the
    // screen also where no window manager maximises it.
    void ShowAtStart();

    void EnablePrintExport(bool print, bool exportEnabled) override;
    void SetPrintExportHandlers(std::function<void()> print, std::function<void()> exportData) override;
    void AddDataLogLine(const std::string& line) override;
    void ClearDataLog() override;
    void SetGroupStatusText(const std::string& text) override;
    void SetPersonStatusText(const std::string& text) override;
    void RedrawStatusPanel() override;
    void SetChangePollEnabled(bool enabled) override;

    // The database tree's selection, read by Run Test and the reloads.
    CQelPerson* SelectedPerson() const { return selectedPerson_; }
    CQelGroup* SelectedGroup() const { return selectedGroup_; }
    void SetSelectedPerson(CQelPerson* person) { selectedPerson_ = person; }
    void SetSelectedGroup(CQelGroup* group) { selectedGroup_ = group; }
    void SetSelection(CQelGroup* group, CQelPerson* person) override
    {
        selectedGroup_ = group;
        selectedPerson_ = person;
    }
    QWidget& Widget() override { return *this; }
    void EnableBrowserCommands(const EnabledCommands& enabled) override;

    // The import of the older database (File menu); false only when it
    // cannot run at all.
    bool RunOldDatabaseImport() override;
    // Copies the default database's protocols into a working database that
    // has none.
    void CopyDefaultProtocols() override;
    // The change poll: reloads everything, keeping the selection, when
    // another running copy changed groups, persons or tests.
    void TriggerTimerTimer();
    // Rebuilds the data manager and the browser from the file, keeping the
    // selected group or person.
    void ReloadKeepingSelection() override;
    void ReloadAround(const std::function<void()>& work) override;

    // Puts the browser pane into the window; the window owns the pane.
    void InstallBrowser(QWidget* pane, MainBrowser* browser);
    MainBrowser* Browser() const { return browser_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class CommandScope;
    // A tool button that runs a browser command, and the flag that enables it.
    struct BrowserButton {
        QToolButton* button;
        void (MainBrowser::*command)();
        bool EnabledCommands::*enabled;
    };

    bool RunStartUp();
    void SetUpImages();
    void SetUpStatusBar();
    void ConnectCommands();
    std::array<BrowserButton, 7> BrowserButtons() const;
    bool PollMayReload() const;
    // Reloads as the change poll does when another copy changed groups,
    // persons or tests; whether it did.
    bool ReloadWhenChanged();

    void WingateTestMenuItmeClick();
    void HelpToolButtonClick();
    // Print and Export: the handler the last activated result window lent.
    void RunLentCommand(const std::function<void()>& handler);
    // Runs a browser command when there is a browser.
    void OnBrowser(void (MainBrowser::*command)());

    std::unique_ptr<Ui::TMainForm> ui_;
    Settings& settings_;
    ImageList* normalImages_ = nullptr;
    ImageList* disabledImages_ = nullptr;
    ImageList* statusBarImages_ = nullptr;
    StatusPanel* statusPanel_ = nullptr;
    QTimer* triggerTimer_ = nullptr;
    CQelPerson* selectedPerson_ = nullptr;
    CQelGroup* selectedGroup_ = nullptr;
    bool welcomeShown_ = false;
    std::function<void()> printHandler_;
    std::function<void()> exportHandler_;
    QWidget* browserPane_ = nullptr;
    MainBrowser* browser_ = nullptr;
    QPointer<QWidget> dataLogger_;
    int commandDepth_ = 0;
    bool startUpCompleted_ = false;
};
