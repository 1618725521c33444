#pragma once

#include "DataLogSink.h"

class MainWindowHost;

// Carries each line the ergometer reader echoes to the main window's data
// logger on the user-interface thread, in the order of the lines. Needs the
// application object; the main window outlives the relay's installation.
class DataLogRelay final : public DataLogSink {
public:
    explicit DataLogRelay(MainWindowHost& mainWindow) : mainWindow_(mainWindow) {}

    void AddDataLogLine(const std::string& line) override;

private:
    MainWindowHost& mainWindow_;
};
