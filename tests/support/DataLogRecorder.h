#pragma once

#include <string>
#include <vector>

#include "DataLogSink.h"
#include "EventList.h"

// Installs itself as the data-log sink for its lifetime and keeps every line.
class DataLogRecorder : public DataLogSink {
public:
    DataLogRecorder() { InstallDataLogSink(this); }
    ~DataLogRecorder() override { InstallDataLogSink(nullptr); }

    void AddDataLogLine(const std::string& line) override { lines_.Add(line); }
    std::vector<std::string> Lines() const { return lines_.Events(); }

private:
    EventList<std::string> lines_;
};
