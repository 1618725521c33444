#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class CQelPerson;
class CQelProtocol;
class CQelTest;
class CQelTestSettings;
class MainBrowser;
class MainWindowHost;
class MainFormCommands;

// The windows the main window opens, one function each, so that the main
// window's commands and start-up read the same whatever window is behind
// them. A window that is not built yet is a function that shows nothing and
// answers as if the user had cancelled.
class MainFormWindows {
public:
    // The browser pane (tree and browser views) inside the main window; it
    // enables the tool buttons it serves. Null while there is none.
    struct Browser {
        QWidget* pane = nullptr;
        MainBrowser* browser = nullptr;
    };
    // Its requests for other windows are connected here, once.
    static Browser CreateBrowser(MainFormCommands& mainForm);
    // The bout analysis of the test, below the opener (the main window),
    // lending the main window its Print and Export.
    static void OpenBoutAnalysis(const CQelTest& test, bool metric, const QWidget& opener, MainWindowHost& mainWindow);
    // The synchronisation dialog, modal, with the change poll off; the
    // records are reloaded when the databases were synchronised.
    static void RunSynchronization(MainFormCommands& mainForm);

    // The Settings dialog, modal (also run at the first start).
    static void RunProgramSettings();
    // The welcome screen, modeless, in front of the main window and closed
    // with it; false when none was opened.
    static bool OpenWelcomeScreen(MainFormCommands& mainForm);
    static void RunAboutBox();
    static void RunDatabaseInformation();
    static void RunQuickCheck();
    static void RunPrintSetup();

    // The one-time offer to import the older database at start-up: asks and
    // imports; false only when the import cannot run at all (then the
    // default protocols are not copied in this run).
    static bool OfferOldDatabaseImport(MainFormCommands& mainForm);
    // The import command of the File menu; same result as above.
    static bool RunOldDatabaseImport(MainFormCommands& mainForm);

    // The test start dialog for the person: nothing when it was not closed
    // with OK, else the chosen protocol (null when none was chosen). Not
    // run when the person's test settings could not be read.
    static std::optional<CQelProtocol*> RunTestStartDialog(CQelPerson& person);
    // The test window for a chosen protocol, modal.
    static void RunTestWindow(MainFormCommands& mainForm, CQelPerson& person, CQelProtocol& protocol, bool metric,
                              CQelTestSettings& testSettings);

    // The data logger window, shown modelessly without owner; null when
    // there is none. The main window relays lines to it on the UI thread.
    static QWidget* CreateDataLogger();
    static void AddDataLoggerLine(QWidget& dataLogger, const std::string& line);
    static void ClearDataLogger(QWidget& dataLogger);
};
