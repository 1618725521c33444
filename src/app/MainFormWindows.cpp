#include "MainFormWindows.h"

// Each window joins here when it is built; until then its function is
// the cancelled or absent case.

MainFormWindows::Browser MainFormWindows::CreateBrowser(TMainForm&)
{
    return {};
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

std::optional<CQelProtocol*> MainFormWindows::RunTestStartDialog(CQelPerson&)
{
    return std::nullopt;
}

void MainFormWindows::RunTestWindow(CQelPerson&, CQelProtocol&, bool, CQelTestSettings&) {}

QWidget* MainFormWindows::CreateDataLogger()
{
    return nullptr;
}

void MainFormWindows::AddDataLoggerLine(QWidget&, const std::string&) {}

void MainFormWindows::ClearDataLogger(QWidget&) {}
