#include "TempProgramFolder.h"

#include "ProgramFolder.h"

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::PointAt(Path());
}

TempProgramFolder::~TempProgramFolder()
{
    ProgramFolder::PointAt({});
}
