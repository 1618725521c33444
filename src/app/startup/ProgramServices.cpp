#include "ProgramServices.h"

#include <clocale>

ProgramServices::ProgramServices()
{
    // Number texts follow the user's decimal and thousands separators.
    std::setlocale(LC_NUMERIC, "");
    SystemFactory::SetInstance(&systemFactory_);
}

void ProgramServices::RelayDataLog()
{
    InstallDataLogSink(&dataLog_);
}

ProgramServices::~ProgramServices()
{
    InstallDataLogSink(nullptr);
    SystemFactory::SetInstance(nullptr);
}
