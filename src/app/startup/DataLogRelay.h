#pragma once

#include "DataLogSink.h"

// Carries each line the ergometer reader echoes to the main window's data
// logger on the user-interface thread, in the order of the lines. Needs the
// application object.
class DataLogRelay final : public DataLogSink {
public:
    void AddDataLogLine(const std::string& line) override;
};
