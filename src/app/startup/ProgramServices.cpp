/*
 * Installs the user's numeric locale and the system factory when built, and the data-log relay
 * when asked. The destructor removes the relay first and then the factory.
 */
#include "ProgramServices.h"

#include <clocale>

ProgramServices::ProgramServices()
{
    // Number texts follow the user's decimal and thousands separators.
    std::setlocale(LC_NUMERIC, "");
    SystemFactory::SetInstance(&systemFactory_);
}

void ProgramServices::RelayDataLog(MainWindowHost& mainWindow)
{
    dataLog_ = std::make_unique<DataLogRelay>(mainWindow);
    // A second call replaces the relay and installs the new one in its place.
    InstallDataLogSink(dataLog_.get());
}

ProgramServices::~ProgramServices()
{
    InstallDataLogSink(nullptr);
    SystemFactory::SetInstance(nullptr);
}
