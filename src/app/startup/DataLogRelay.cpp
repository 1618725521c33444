#include "DataLogRelay.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "MainWindowHost.h"

void DataLogRelay::AddDataLogLine(const std::string& line)
{
    // Always queued, also on the UI thread, so that lines from the reader
    // and from the start dialog can never overtake each other.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [host = &mainWindow_, line] { host->AddDataLogLine(line); },
        Qt::QueuedConnection);
}
