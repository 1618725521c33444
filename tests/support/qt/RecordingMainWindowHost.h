#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "MainWindowHost.h"

// A top-level stand-in for the main window: keeps what windows lend it and
// what they send, so a test can call the lent handlers and read the log.
class RecordingMainWindowHost : public QWidget, public MainWindowHost {
public:
    void EnablePrintExport(bool print, bool exportData) override
    {
        printEnabled = print;
        exportEnabled = exportData;
    }
    void SetPrintExportHandlers(std::function<void()> print, std::function<void()> exportData) override
    {
        printHandler = std::move(print);
        exportHandler = std::move(exportData);
    }
    void AddDataLogLine(const std::string& line) override { dataLog.push_back(line); }
    void ClearDataLog() override { dataLog.clear(); }
    void SetGroupStatusText(const std::string& text) override { groupText = text; }
    void SetPersonStatusText(const std::string& text) override { personText = text; }
    void RedrawStatusPanel() override { ++redraws; }
    void SetChangePollEnabled(bool enabled) override { pollEnabled = enabled; }

    bool printEnabled = false;
    bool exportEnabled = false;
    std::function<void()> printHandler;
    std::function<void()> exportHandler;
    std::vector<std::string> dataLog;
    std::string groupText;
    std::string personText;
    int redraws = 0;
    bool pollEnabled = true;
};
