/*
 * Runs the program's start-up in the main window's constructor and then serves as the hub for its
 * commands. Start-up ensures the default database, reads the flywheel inertia, opens the working
 * database, may offer the old-database import and copy the default protocols, and creates the data
 * logger, the change poll and the browser pane. Tool buttons and menu actions run browser
 * commands, lent print/export handlers or dialog runners, each inside a CommandScope that raises
 * commandDepth_. Every five seconds the poll asks the database whether it changed, and reloads
 * only when PollMayReload allows it. A reload keeps the selected person's or group's ID, clears
 * the selection, rebuilds the manager from the file and has the browser rebuild its tree around
 * that ID.
 */
#include "TMainForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <filesystem>

#include "CQelBDataManager.h"
#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CQelTestSettings.h"
#include "DefaultDatabaseFile.h"
#include "DefaultProtocolCopy.h"
#include "Exception.h"
#include "FlywheelInertia.h"
#include "ImageList.h"
#include "LinkLabel.h"
#include "InertiaSetting.h"
#include "MainBrowser.h"
#include "MainFormWindows.h"
#include "Settings.h"
#include "StatusPanel.h"
#include "TDBProgressForm.h"
#include "UserNotification.h"
#include "WaitCursor.h"
#include "WorkingDatabase.h"
#include "ui_TMainForm.h"

namespace {

constexpr int kChangePollMs = 5000;
// Shown in both status panel fields until a selection sets real texts.
constexpr const char* kNoSelection = " - - - ";

} // namespace

// Marks a command of the main window as running, so that the change poll
// never rebuilds the records the command works on.
class TMainForm::CommandScope {
public:
    // A counter rather than a flag, so nested scopes keep the poll out until the outermost one
    // ends: two nested commands take the depth 0→1→2→1→0, and only 0 lets PollMayReload pass.
    explicit CommandScope(TMainForm& form) : form_(form) { ++form_.commandDepth_; }
    ~CommandScope() { --form_.commandDepth_; }
    // A copy would decrement the depth a second time and let it fall below the true count.
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    TMainForm& form_;
};

TMainForm::TMainForm(QWidget* owner)
    : QMainWindow(owner), ui_(std::make_unique<Ui::TMainForm>()), settings_(Settings::Instance())
{
    ui_->setupUi(this);
    // Closing does not delete the window; closeEvent quits the application instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    ui_->MainPanel->setAutoFillBackground(true);
    ui_->MainPanel->setPalette(white);
    // Images come before the status bar, because the status panel draws from statusBarImages_.
    SetUpImages();
    SetUpStatusBar();

    // The timer must exist before RunStartUp, which starts it and pauses it during the protocol
    // copy.
    triggerTimer_ = new QTimer(this);
    triggerTimer_->setObjectName("TriggerTimer");
    triggerTimer_->setInterval(kChangePollMs);
    connect(triggerTimer_, &QTimer::timeout, this, &TMainForm::TriggerTimerTimer);
    ConnectCommands();

    startUpCompleted_ = RunStartUp();
}

TMainForm::~TMainForm()
{
    // The data logger has no owner; it lives as long as the program.
    delete dataLogger_.data();
}

bool TMainForm::RunStartUp()
{
    // Checked before anything can save the settings, since a save would create the file and hide
    // the first start.
    const bool firstStart = !std::filesystem::exists(Settings::FilePath());
    DefaultDatabaseFile::Ensure();
    SetFlywheelInertia(InertiaSetting::Read());

    if (!WorkingDatabase::OpenAndUse(settings_))
        return false;

    // The old value decides the offer; the flag is set first, so the offer is made only on a start
    // where it was still false.
    const bool paradoxImported = settings_.ParadoxImported;
    settings_.SetParadoxImported(true);
    if (firstStart)
        MainFormWindows::RunProgramSettings();
    // Protocols are copied unless the import offer returns false.
    bool copyDefaults = true;
    if (!paradoxImported) {
        copyDefaults = MainFormWindows::OfferOldDatabaseImport(*this);
        settings_.Save();
    }
    if (copyDefaults)
        CopyDefaultProtocols();

    if (settings_.DataLogging)
        dataLogger_ = MainFormWindows::CreateDataLogger();
    // The poll starts only after the working database opened; a start-up that returned false above
    // never starts it.
    triggerTimer_->start();
    const MainFormWindows::Browser browser = MainFormWindows::CreateBrowser(*this);
    InstallBrowser(browser.pane, browser.browser);
    return true;
}

void TMainForm::ShowAtStart()
{
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // The data logger came up during start-up, before this window: it is
    // brought above the window that now fills the screen.
    if (dataLogger_)
        dataLogger_->raise();
}

void TMainForm::SetUpImages()
{
    const QSize large(32, 32);
    const QSize small(16, 16);
    // The order matches the buttons array below, index for index: image i goes to button i, ten of
    // each.
    static constexpr QStyle::StandardPixmap kButtonImages[] = {
        QStyle::SP_FileDialogNewFolder,  QStyle::SP_DirHomeIcon,          QStyle::SP_FileIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon,          QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView,
        QStyle::SP_MediaPlay,
    };
    std::vector<QIcon> normal;
    std::vector<QIcon> disabled;
    for (QStyle::StandardPixmap image : kButtonImages) {
        const QIcon icon = style()->standardIcon(image);
        normal.push_back(icon);
        // The disabled list holds greyed 32-pixel pixmaps rendered once here, not icons.
        disabled.emplace_back(icon.pixmap(large, QIcon::Disabled));
    }
    normalImages_ = new ImageList("NormalIconsImageList", large, std::move(normal), this);
    disabledImages_ = new ImageList("DisabledIconsImageList", large, std::move(disabled), this);
    statusBarImages_ = new ImageList("StatusBarImageList", small,
                                     {style()->standardIcon(QStyle::SP_DriveHDIcon),
                                      style()->standardIcon(QStyle::SP_DirIcon),
                                      style()->standardIcon(QStyle::SP_FileIcon)},
                                     this);

    QToolButton* const buttons[] = {
        ui_->AddGroupToolButton, ui_->EditGroupToolButton, ui_->AddPersonToolButton,
        ui_->EditPersonToolButton, ui_->RemoveToolButton, ui_->ExportToolButton,
        ui_->PrintToolButton, ui_->AnalyseToolButton, ui_->CompareToolButton,
        ui_->TestToolButton,
    };
    int index = 0;
    for (QToolButton* button : buttons) {
        QIcon icon;
        icon.addPixmap(normalImages_->Pixmap(index), QIcon::Normal);
        icon.addPixmap(disabledImages_->Pixmap(index, QIcon::Disabled), QIcon::Disabled);
        button->setIcon(icon);
        ++index;
    }
}

void TMainForm::SetUpStatusBar()
{
    auto* fixed = new QLabel(" Database Selection:", ui_->MainStatusBar);
    fixed->setObjectName("DatabaseSelectionPanel");
    fixed->setMinimumWidth(110);
    ui_->MainStatusBar->addWidget(fixed);
    statusPanel_ = new StatusPanel(*statusBarImages_, ui_->MainStatusBar);
    statusPanel_->setMinimumWidth(500);
    // Image height plus 2, so 18 pixels for the 16-pixel status images.
    statusPanel_->setMinimumHeight(statusBarImages_->ImageSize().height() + 2);
    statusPanel_->SetGroupText(kNoSelection);
    statusPanel_->SetPersonText(kNoSelection);
    ui_->MainStatusBar->addWidget(statusPanel_);
}

void TMainForm::ConnectCommands()
{
    // The same table drives EnableBrowserCommands, so the wiring and the enabling of these seven
    // buttons cannot drift apart.
    for (const BrowserButton& b : BrowserButtons())
        connect(b.button, &QToolButton::clicked, this, [this, command = b.command] { OnBrowser(command); });
    connect(ui_->ChangeDatabase1, &QAction::triggered, this, [this] { OnBrowser(&MainBrowser::ChangeDatabase); });
    connect(ui_->Synchronize1, &QAction::triggered, this, [this] { OnBrowser(&MainBrowser::Synchronize); });

    // The lambdas read the members at click time, so whichever handler SetPrintExportHandlers
    // stored last is the one run.
    const auto print = [this] { RunLentCommand(printHandler_); };
    const auto exportData = [this] { RunLentCommand(exportHandler_); };
    connect(ui_->ExportToolButton, &QToolButton::clicked, this, exportData);
    connect(ui_->ExportItem, &QAction::triggered, this, exportData);
    connect(ui_->PrintToolButton, &QToolButton::clicked, this, print);
    connect(ui_->PrintItem, &QAction::triggered, this, print);
    connect(ui_->TestToolButton, &QToolButton::clicked, this, &TMainForm::WingateTestMenuItmeClick);
    connect(ui_->WingateTestMenuItme, &QAction::triggered, this, &TMainForm::WingateTestMenuItmeClick);
    connect(ui_->ContentsMenuItem, &QAction::triggered, this, &TMainForm::HelpToolButtonClick);
    connect(ui_->ExitMenuItem, &QAction::triggered, this, &TMainForm::close);
    connect(ui_->ImportOldParadoxDatabase1, &QAction::triggered, this, [this] {
        CommandScope command(*this);
        RunOldDatabaseImport();
    });

    const std::pair<QAction*, void (*)()> windows[] = {
        {ui_->PrintSetupMenuItme, &MainFormWindows::RunPrintSetup},
        {ui_->SettingsMenuItem, &MainFormWindows::RunProgramSettings},
        {ui_->QuickCheck1, &MainFormWindows::RunQuickCheck},
        {ui_->DatabaseInformationMenuItem, &MainFormWindows::RunDatabaseInformation},
        {ui_->AboutMenuItem, &MainFormWindows::RunAboutBox},
    };
    // Each dialog runs inside a CommandScope, so the poll never reloads while it is open.
    for (const auto& [action, run] : windows)
        connect(action, &QAction::triggered, this, [this, run = run] {
            CommandScope command(*this);
            run();
        });
}

std::array<TMainForm::BrowserButton, 7> TMainForm::BrowserButtons() const
{
    // Export, Print and Test are absent: they are wired to the lent handlers and the test command
    // instead.
    return {{
        {ui_->AddGroupToolButton, &MainBrowser::AddGroup, &EnabledCommands::addGroup},
        {ui_->EditGroupToolButton, &MainBrowser::EditGroup, &EnabledCommands::editGroup},
        {ui_->AddPersonToolButton, &MainBrowser::AddPerson, &EnabledCommands::addPerson},
        {ui_->EditPersonToolButton, &MainBrowser::EditPerson, &EnabledCommands::editPerson},
        {ui_->RemoveToolButton, &MainBrowser::Remove, &EnabledCommands::remove},
        {ui_->AnalyseToolButton, &MainBrowser::Analyse, &EnabledCommands::analyse},
        {ui_->CompareToolButton, &MainBrowser::Compare, &EnabledCommands::compare},
    }};
}

void TMainForm::EnableBrowserCommands(const EnabledCommands& enabled)
{
    // The member pointer selects the row's flag; the Remove row, for example, reads
    // enabled.remove.
    for (const BrowserButton& b : BrowserButtons())
        b.button->setEnabled(enabled.*b.enabled);
}

void TMainForm::InstallBrowser(QWidget* pane, MainBrowser* browser)
{
    // Passing the current pane again keeps it; passing null deletes the old pane and leaves no
    // browser, after which OnBrowser does nothing.
    if (browserPane_ && browserPane_ != pane)
        delete browserPane_;
    browserPane_ = pane;
    browser_ = browser;
    if (pane)
        ui_->BrowserAreaLayout->addWidget(pane);
}

void TMainForm::OnBrowser(void (MainBrowser::*command)())
{
    // The scope is taken even when there is no browser, so the depth stays balanced.
    CommandScope scope(*this);
    if (browser_)
        (browser_->*command)();
}

void TMainForm::EnablePrintExport(bool print, bool exportEnabled)
{
    ui_->PrintItem->setEnabled(print);
    ui_->PrintToolButton->setEnabled(print);
    ui_->ExportItem->setEnabled(exportEnabled);
    ui_->ExportToolButton->setEnabled(exportEnabled);
}

void TMainForm::SetPrintExportHandlers(std::function<void()> print, std::function<void()> exportData)
{
    printHandler_ = std::move(print);
    exportHandler_ = std::move(exportData);
}

void TMainForm::RunLentCommand(const std::function<void()>& handler)
{
    CommandScope command(*this);
    // A result window's print or export that fails is told, and the
    // program goes on.
    try {
        // An empty handler does nothing; only Exception is caught, and any other exception
        // propagates to the caller.
        if (handler)
            handler();
    } catch (const Exception& error) {
        ShowMessage(error.Message());
    }
}

void TMainForm::AddDataLogLine(const std::string& line)
{
    // The QPointer becomes null if the logger window is destroyed, and the line is then dropped.
    if (dataLogger_)
        MainFormWindows::AddDataLoggerLine(*dataLogger_, line);
}

void TMainForm::ClearDataLog()
{
    if (dataLogger_)
        MainFormWindows::ClearDataLogger(*dataLogger_);
}

void TMainForm::SetGroupStatusText(const std::string& text)
{
    statusPanel_->SetGroupText(QString::fromStdString(text));
}

void TMainForm::SetPersonStatusText(const std::string& text)
{
    statusPanel_->SetPersonText(QString::fromStdString(text));
}

void TMainForm::RedrawStatusPanel()
{
    // The setters do not repaint themselves; repaint paints at once rather than scheduling an
    // update.
    statusPanel_->repaint();
}

void TMainForm::SetChangePollEnabled(bool enabled)
{
    if (enabled)
        triggerTimer_->start();
    else
        triggerTimer_->stop();
}

bool TMainForm::RunOldDatabaseImport()
{
    return MainFormWindows::RunOldDatabaseImport(*this);
}

void TMainForm::CopyDefaultProtocols()
{
    WaitCursor wait;
    TDBProgressForm progress;
    // Keeps the poll from reloading while the copy changes the records.
    const PausedChangePoll paused(*this);
    const DefaultProtocolCopy::Progress shown{
        [&progress](std::size_t count) {
            progress.show();
            // The bar's range is set from the count the copy reports before it steps once per
            // protocol.
            progress.SetMax(0, static_cast<int>(count));
            // Paints only: a click now would act on the records while they
            // are being changed.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(500);
        },
        [&progress] { progress.StepIt(0); }};
    const DefaultProtocolCopy::Result result =
        DefaultProtocolCopy::Run(CQelBDataManager::Instance(), DefaultDatabaseFile::Path().string(), shown);
    progress.hide();
    // Stored protocols found means a full reload; a plain copy goes through the poll tick, which
    // reloads only if the database reports a change and PollMayReload passes.
    if (result.foundStored)
        ReloadKeepingSelection();
    else if (result.copied)
        TriggerTimerTimer();
}

bool TMainForm::PollMayReload() const
{
    // Any running command, modal dialog, open popup or pressed mouse button, for example during a
    // drag in the tree, defers the reload to a later tick.
    return commandDepth_ == 0 && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr && QGuiApplication::mouseButtons() == Qt::NoButton;
}

void TMainForm::TriggerTimerTimer()
{
    // Asked first: IsUnchanged consumes the change, and a skipped tick must
    // leave it for the next one.
    if (!PollMayReload())
        return;
    ReloadWhenChanged();
}

bool TMainForm::ReloadWhenChanged()
{
    CaQelDatabase* database = CQelBDataManager::Instance().GetDatabase();
    // With no database there is nothing to compare, and nothing is reloaded.
    if (!database || database->IsUnchanged())
        return false;
    ReloadKeepingSelection();
    return true;
}

void TMainForm::ReloadKeepingSelection()
{
    ReloadAround([] {});
}

void TMainForm::ReloadAround(const std::function<void()>& work)
{
    WaitCursor wait;
    // -1 for none: another program may store a group or person with ID 0.
    std::int32_t personId = -1;
    std::int32_t groupId = -1;
    // A person takes precedence, and only one ID is set: person 12 in group 3 gives personId 12
    // and groupId -1.
    if (selectedPerson_)
        personId = selectedPerson_->GetID();
    else if (selectedGroup_)
        groupId = selectedGroup_->GetID();
    if (browser_) {
        // The browser lets go of its tests and hides its contents before the records they show are
        // replaced.
        browser_->EmptyTestContainer();
        browser_->SetContentsVisible(false);
    }
    // The records they point at are about to go; the tree selects anew.
    selectedPerson_ = nullptr;
    selectedGroup_ = nullptr;
    // The work runs with the selection cleared and the contents hidden.
    work();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    // Setting the manager's own database again makes it read the file as it is now.
    manager.SetDatabase(*manager.GetDatabase());
    if (browser_) {
        // Either ID may be -1, meaning there is nothing to select at that level.
        browser_->RebuildTree(groupId, personId);
        browser_->SetContentsVisible(true);
    }
}

void TMainForm::WingateTestMenuItmeClick()
{
    CommandScope command(*this);
    if (!selectedPerson_) {
        ShowMessage("Please select first the test person from the database.");
        return;
    }
    // nullopt means the dialog chose nothing and no reload follows; a null protocol pointer runs
    // no test but still leads to the reload below.
    std::optional<CQelProtocol*> chosen;
    {
        // The block bounds the pause, so the poll runs again before the reload below.
        const PausedChangePoll paused(*this);
        CQelPerson& person = *selectedPerson_;
        chosen = MainFormWindows::RunTestStartDialog(person);
        CQelTestSettings testSettings(&person);
        // A read that failed has been told; no test runs on settings that
        // are not the stored ones.
        if (chosen && *chosen &&
            CQelBDataManager::Instance().LoadTestSettings(testSettings) != CQelBDataManager::SettingsRead::Failed)
            MainFormWindows::RunTestWindow(*this, person, **chosen, settings_.GetSIUnits(), testSettings);
    }
    if (!chosen)
        return;
    // The poll was off for the whole test. Another copy may have changed the
    // file meanwhile: removed the person, whom storing the test then stored
    // again under a new ID, with his earlier tests. The views show the file
    // as it is now, and no row is left of a test that is gone.
    if (!ReloadWhenChanged() && browser_)
        browser_->ShowPersonView();
}

void TMainForm::HelpToolButtonClick()
{
    OpenProgramManual();
}

void TMainForm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!welcomeShown_ && settings_.WelcomingScreen) {
        // Set before scheduling, so later paints do not queue more welcome screens.
        welcomeShown_ = true;
        // Opened once the paint is over; a window must not open inside it.
        QTimer::singleShot(0, this, [this] { MainFormWindows::OpenWelcomeScreen(*this); });
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Quitting ends the event loop whatever other windows are open.
    QCoreApplication::quit();
}
