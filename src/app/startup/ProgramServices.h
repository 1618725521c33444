#pragma once

#include <memory>

#include "DataLogRelay.h"
#include "QtSystemFactory.h"
#include "QtUserNotification.h"
#include "UserNotification.h"

// The one place where the program installs what the layers below the
// windows call back into: message boxes, the test run's window timer,
// window adapters and UI dispatcher, the data-log relay and the user's
// number format. Made after the application object and before anything can
// show a message; removes everything again when destroyed.
class ProgramServices {
public:
    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    // Carries the ergometer reader's lines to the main window's data logger.
    // Only when there is one: without a listener the reader writes no lines.
    void RelayDataLog(MainWindowHost& mainWindow);

private:
    QtUserNotification notifier_;
    ScopedNotifier notifierInstalled_{notifier_};
    QtSystemFactory systemFactory_;
    std::unique_ptr<DataLogRelay> dataLog_;
};
