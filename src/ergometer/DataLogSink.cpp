/*
 * Keeps one global sink pointer in an atomic, so reader threads load it without locks; with no
 * sink, lines are dropped.
 */
#include "DataLogSink.h"

#include <atomic>

namespace {
std::atomic<DataLogSink*> installed{nullptr};
}

void InstallDataLogSink(DataLogSink* sink)
{
    installed.store(sink);
}

bool DataLogListening()
{
    return installed.load() != nullptr;
}

void EchoDataLogLine(const std::string& line)
{
    if (DataLogSink* sink = installed.load())
        sink->AddDataLogLine(line);
}
