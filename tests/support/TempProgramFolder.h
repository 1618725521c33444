#pragma once

#include "TempDir.h"

// A temporary folder that stands in for the program's folder (settings.ini,
// tmp_db, dosdevices) while the object lives.
class TempProgramFolder : public TempDir {
public:
    TempProgramFolder();
    ~TempProgramFolder();

    // Pins every port name not pinned yet (to an ergometer of the test) to
    // nothing, so that the serial ports of the machine never join a list.
    void PinFreePortsToNothing() const;
};
