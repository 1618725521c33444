#pragma once

#include "TempDir.h"

// A temporary folder that stands in for the program's folder (settings.ini,
// tmp_db, dosdevices) while the object lives.
class TempProgramFolder : public TempDir {
public:
    TempProgramFolder();
    ~TempProgramFolder();
};
