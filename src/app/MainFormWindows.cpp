/*
 * Supplies the windows the main form opens. The browser, the test-start dialog and the test window
 * are built here. Most of the other entries have empty bodies or return a fixed false, true or
 * nullptr.
 */
#include "MainFormWindows.h"

#include "CQelProtocol.h"
#include "TMainBrowserForm.h"
#include "TMainForm.h"
#include "TProtocolSelectionForm.h"
#include "TWingateTestForm.h"

// Each window joins here when it is built; until then its function is
// the cancelled or absent case.

MainFormWindows::Browser MainFormWindows::CreateBrowser(TMainForm& mainForm)
{
    // The hooks are set before the browser is constructed and capture the main form by reference,
    // so the main form has to outlive any call made through them.
    TMainBrowserForm::Hooks& hooks = TMainBrowserForm::GetHooks();
    hooks.copyDefaultProtocols = [&mainForm] { mainForm.CopyDefaultProtocols(); };
    hooks.importOldDatabase = [&mainForm] { mainForm.RunOldDatabaseImport(); };
    auto* browser = new TMainBrowserForm(&mainForm);
    // The one new form fills both fields of the returned pair, and it gets mainForm as its Qt
    // parent.
    return {browser, browser};
}

void MainFormWindows::RunProgramSettings() {}

bool MainFormWindows::OpenWelcomeScreen()
{
    return false;
}

void MainFormWindows::RunAboutBox() {}

void MainFormWindows::RunDatabaseInformation() {}

void MainFormWindows::RunQuickCheck() {}

void MainFormWindows::RunPrintSetup() {}

bool MainFormWindows::OfferOldDatabaseImport(TMainForm&)
{
    return true;
}

bool MainFormWindows::RunOldDatabaseImport(TMainForm&)
{
    return true;
}

std::optional<CQelProtocol*> MainFormWindows::RunTestStartDialog(CQelPerson& person)
{
    TProtocolSelectionForm dialog(nullptr, person);
    // A rejected or closed dialog gives nullopt. This lets the caller tell it apart from an
    // accepted dialog, which returns whatever pointer the dialog reports as selected.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetSelectedProtocol();
}

void MainFormWindows::RunTestWindow(CQelPerson& person, CQelProtocol& protocol, bool metric,
                                    CQelTestSettings& testSettings)
{
    // exec runs the test window modally, so this call returns only once the window is closed. The
    // start type is taken from the protocol.
    TWingateTestForm window(nullptr, person, protocol.GetStartType(), metric, protocol, testSettings);
    window.exec();
}

QWidget* MainFormWindows::CreateDataLogger()
{
    return nullptr;
}

void MainFormWindows::AddDataLoggerLine(QWidget&, const std::string&) {}

void MainFormWindows::ClearDataLogger(QWidget&) {}
