/*
 * Opens the windows the main window uses and connects the browser pane's requests to the main
 * window through MainFormCommands. Modal dialogs live on the stack and end with exec. Analysis and
 * welcome windows are created with new and delete themselves on close. Synchronisation and the
 * import hold a PausedChangePoll for the whole call and reload the records through the main
 * window. The data manager and settings singletons are handed to the windows that need them.
 */
#include "MainFormWindows.h"

#include "MainFormCommands.h"

#include <QDir>

#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "Exception.h"
#include "ReportPrinter.h"
#include "Settings.h"
#include "TAboutBoxForm.h"
#include "TBoutAnalysisForm.h"
#include "TBoutComparisonForm.h"
#include "TDBConvertForm.h"
#include "TDataLoggerForm.h"
#include "TDatabaseInformationForm.h"
#include "TMainBrowserForm.h"
#include "TProgramSettingsForm.h"
#include "TProtocolSelectionForm.h"
#include "TQuickCheckForm.h"
#include "TSyncForm.h"
#include "TWelcomeScreenForm.h"
#include "TWingateAnalysisForm.h"
#include "TWingateTestForm.h"
#include "UserNotification.h"

// Each window joins here when it is built; until then its function is
// the cancelled or absent case.

MainFormWindows::Browser MainFormWindows::CreateBrowser(MainFormCommands& mainForm)
{
    QWidget& window = mainForm.Widget();
    // The browser is parented to the main window and is deleted with it.
    auto* browser = new TMainBrowserForm(&window, &mainForm);
    // The main window is the context of each connection, so the lambdas, which hold the main
    // window by reference, are dropped when it is destroyed.
    QObject::connect(browser, &TMainBrowserForm::selectionChanged, &window,
                     [&mainForm](CQelGroup* group, CQelPerson* person) { mainForm.SetSelection(group, person); });
    QObject::connect(browser, &TMainBrowserForm::boutAnalysisRequested, &window,
                     [&mainForm, &window](CQelTest* test, bool metric) {
                         OpenBoutAnalysis(*test, metric, window, mainForm);
                     });
    QObject::connect(browser, &TMainBrowserForm::singleTestAnalysisRequested, &window,
                     [&mainForm, &window](CQelTest* test, bool metric) {
                         auto* analysis = new TWingateAnalysisForm(*test, metric);
                         analysis->LendCommandsTo(&mainForm);
                         analysis->ShowBelow(&window);
                     });
    QObject::connect(browser, &TMainBrowserForm::compareRequested, &window,
                     [&mainForm, &window](BrowserView view, const std::vector<CQelTest*>& tests) {
                         // RunComparison takes const pointers, so the list is copied into that
                         // type.
                         const std::vector<const CQelTest*> compared(tests.begin(), tests.end());
                         // The Person view drops the comparison 160 pixels below the opener. Any
                         // other view uses ResultWindow::kDropBelowOpener.
                         const int drop = view == BrowserView::Person ? 160 : ResultWindow::kDropBelowOpener;
                         TBoutComparisonForm::RunComparison(&window, &mainForm, compared, SIPreferred, drop,
                                                            ReadingThrough(CQelBDataManager::Instance(), false));
                     });
    QObject::connect(browser, &TMainBrowserForm::synchronizeRequested, &window,
                     [&mainForm] { RunSynchronization(mainForm); });
    QObject::connect(browser, &TMainBrowserForm::importRequested, &window,
                     [&mainForm] { mainForm.RunOldDatabaseImport(); });
    QObject::connect(browser, &TMainBrowserForm::databaseChanged, &window,
                     [&mainForm] { mainForm.CopyDefaultProtocols(); });
    QObject::connect(browser, &TMainBrowserForm::enabledCommandsChanged, &window,
                     [&mainForm](const EnabledCommands& enabled) { mainForm.EnableBrowserCommands(enabled); });
    // The browser chose its first view before anything listened.
    mainForm.EnableBrowserCommands(browser->Enabled());
    // The same TMainBrowserForm serves as both the pane widget and the MainBrowser.
    return {browser, browser};
}

void MainFormWindows::OpenBoutAnalysis(const CQelTest& test, bool metric, const QWidget& opener,
                                       MainWindowHost& mainWindow)
{
    // The window copies the test; it deletes itself when closed.
    auto* window = new TBoutAnalysisForm(test, metric);
    window->LendCommandsTo(&mainWindow);
    window->ShowBelow(&opener);
}

void MainFormWindows::RunSynchronization(MainFormCommands& mainForm)
{
    // The poll stays paused until return, including the reload below.
    const PausedChangePoll paused(mainForm);
    bool synchronized = false;
    {
        TSyncForm form(nullptr, CQelBDataManager::Instance());
        synchronized = form.exec() == QDialog::Accepted;
    }
    if (synchronized)
        mainForm.ReloadKeepingSelection();
}

void MainFormWindows::RunProgramSettings()
{
    TProgramSettingsForm dialog(nullptr);
    dialog.exec();
}

bool MainFormWindows::OpenWelcomeScreen(MainFormCommands& mainForm)
{
    // A window of its own that goes with the main window; closing ends it.
    auto* screen = new TWelcomeScreenForm(&mainForm.Widget(), Settings::Instance());
    // Deleted by Qt when closed, so the returned true is the only handle the caller gets.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    screen->activateWindow();
    return true;
}

void MainFormWindows::RunAboutBox()
{
    TAboutBoxForm box(nullptr);
    box.exec();
}

void MainFormWindows::RunDatabaseInformation()
{
    TDatabaseInformationForm window(nullptr, CQelBDataManager::Instance().GetDatabase());
    window.exec();
}

void MainFormWindows::RunQuickCheck()
{
    TQuickCheckForm dialog(nullptr);
    dialog.exec();
}

void MainFormWindows::RunPrintSetup()
{
    ReportPrinter::Setup(nullptr);
}

bool MainFormWindows::OfferOldDatabaseImport(MainFormCommands& mainForm)
{
    // Without the older database's folder there is nothing to offer, and start-up goes on with
    // true.
    if (!QDir(TDBConvertForm::DefaultFolder()).exists())
        return true;
    Question offer;
    offer.text = "Would you like to import an older database?";
    offer.defaultAnswer = Answer::Yes;
    // Any answer but Yes declines the import, and the result is still true.
    if (Notifier().Ask(offer) != Answer::Yes)
        return true;
    return RunOldDatabaseImport(mainForm);
}

// The older tables are read by the program itself, so there is no database
// engine to look for first: the import always runs.
bool MainFormWindows::RunOldDatabaseImport(MainFormCommands& mainForm)
{
    const PausedChangePoll paused(mainForm);
    TDBConvertForm dialog(&mainForm.Widget());
    if (dialog.exec() == QDialog::Accepted) {
        // The import reloads the records when it starts and may roll back
        // what it cached, so no view may show them meanwhile.
        bool imported = false;
        try {
            // The work sets imported. ReloadAround has already made the views let go of every
            // record before it runs.
            mainForm.ReloadAround([&] { imported = dialog.RunImport(CQelBDataManager::Instance()); });
        } catch (const Exception& error) {
            ShowMessage(error.Message() +
                        "\n\nMake sure you have file read/write permissions to the database and to "
                        "the program directories.\n\nApplication will now terminate.");
            // The message is shown first, then the same exception leaves this function unchanged.
            throw;
        }
        if (!imported)
            ShowMessage("Some of the old database table files are missing!");
        dialog.close();
    }
    // Both the cancelled and the finished import return true.
    return true;
}

std::optional<CQelProtocol*> MainFormWindows::RunTestStartDialog(CQelPerson& person)
{
    TProtocolSelectionForm dialog(nullptr, person);
    // When the person's settings could not be read, the dialog is never shown.
    if (!dialog.SettingsWereRead() || dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The result may hold null when no protocol was chosen.
    return dialog.GetSelectedProtocol();
}

void MainFormWindows::RunTestWindow(MainFormCommands& mainForm, CQelPerson& person, CQelProtocol& protocol, bool metric,
                                    CQelTestSettings& testSettings)
{
    TWingateTestForm window(nullptr, person, protocol.GetStartType(), metric, protocol, testSettings,
                            CQelBDataManager::Instance(), Settings::Instance(), nullptr, &mainForm);
    window.exec();
}

QWidget* MainFormWindows::CreateDataLogger()
{
    // The window has no owner, so it is kept only by the pointer the caller stores.
    auto* logger = new TDataLoggerForm(nullptr);
    logger->show();
    return logger;
}

void MainFormWindows::AddDataLoggerLine(QWidget& dataLogger, const std::string& line)
{
    // The widget must be one that CreateDataLogger returned, because the cast is not checked.
    static_cast<TDataLoggerForm&>(dataLogger).AddLine(line);
}

void MainFormWindows::ClearDataLogger(QWidget& dataLogger)
{
    static_cast<TDataLoggerForm&>(dataLogger).ClearLog();
}
