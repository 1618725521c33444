#pragma once

#include <functional>
#include <string>

// What the main window offers the windows it opens: the Print and Export
// commands that result windows lend it, the data logger relay, the status
// panel texts and the change poll switch. The main window hands itself to
// each window it opens through this interface, so no window library depends
// on the one above it. Every operation runs on the user-interface thread;
// the reader thread reaches the data logger through the installed data-log
// sink, never through this interface.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // Enables the Print and Export items and tool buttons.
    virtual void EnablePrintExport(bool print, bool exportEnabled) = 0;
    // Stores what Print and Export call (the result window activated last).
    // A handler must guard its window itself (QPointer): it stays stored
    // after that window closes.
    virtual void SetPrintExportHandlers(std::function<void()> print, std::function<void()> exportData) = 0;

    // Appends a line to the data logger window, when there is one.
    virtual void AddDataLogLine(const std::string& line) = 0;
    // Empties the data logger window, when there is one.
    virtual void ClearDataLog() = 0;

    // The two texts of the drawn status panel, and its repaint.
    virtual void SetGroupStatusText(const std::string& text) = 0;
    virtual void SetPersonStatusText(const std::string& text) = 0;
    virtual void RedrawStatusPanel() = 0;

    // Switches the 5-second change poll; off while a test, an import, a
    // synchronisation or the default-protocol copy runs.
    virtual void SetChangePollEnabled(bool enabled) = 0;
};

// Holds the main window's change poll off while it lives: a reload then
// would free the records the running command works on.
class PausedChangePoll {
public:
    explicit PausedChangePoll(MainWindowHost& host) : host_(host) { host_.SetChangePollEnabled(false); }
    ~PausedChangePoll() { host_.SetChangePollEnabled(true); }
    PausedChangePoll(const PausedChangePoll&) = delete;
    PausedChangePoll& operator=(const PausedChangePoll&) = delete;

private:
    MainWindowHost& host_;
};
