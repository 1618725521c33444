#pragma once

#include <string>

// Where the reader echoes every decoded message ("code<TAB>value"): the main
// window's data logger. Called on the reader's thread.
class DataLogSink {
public:
    virtual ~DataLogSink() = default;
    virtual void AddDataLogLine(const std::string& line) = 0;
};

// Installs the sink (not owned; nullptr: lines are dropped). Install before
// any reader starts and remove only after every reader was joined.
void InstallDataLogSink(DataLogSink* sink);

// Whether a sink is installed: a caller writes its line only then.
bool DataLogListening();
// Hands a line to the installed sink, if any.
void EchoDataLogLine(const std::string& line);
