#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "DataLogSink.h"

// Installs itself as the data-log sink for its lifetime and keeps every line.
class DataLogRecorder : public DataLogSink {
public:
    DataLogRecorder() { InstallDataLogSink(this); }
    ~DataLogRecorder() override { InstallDataLogSink(nullptr); }

    void AddDataLogLine(const std::string& line) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};
