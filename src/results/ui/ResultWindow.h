#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "TestCopy.h"

class Clipboard;
class ExportDialogs;
class MainWindowHost;
class QTabWidget;

// Base of the result windows (single-test, bout analysis, comparison).
//
// A result window is a top-level window without parent that stays on top of
// the others (but never above a modal dialog, see StaysOnTop), is shown modeless a fixed distance below the window that opened
// it, and is deleted when it is closed. It reads only tests it copied itself
// (KeepCopy), never the data manager's records, so a reload, a delete or
// another copy's change while it is open cannot leave it reading freed
// records.
//
// While it is the active window it lends its Print and Export to the main
// window that opened it (LendCommandsTo): on every activation it enables both commands and
// installs handlers that call its Print and Export; on close it disables
// them. The handlers stay stored in the main window after the window is
// gone, so they hold it through a QPointer and do nothing once it is deleted.
// An Exception raised by Print or Export is shown with its text and the
// program goes on; nothing else the commands raise is caught.
//
// A derived window builds its controls and fills them in its constructor,
// and implements Print and Export. The opener creates it with `new`, hands
// it the main window and calls ShowBelow.
class ResultWindow : public QWidget {
    Q_OBJECT

public:
    // The distance below the opener's top edge of most result windows.
    static constexpr int kDropBelowOpener = 80;

    ~ResultWindow() override;

    // Moves the window `drop` pixels below the opener's top-left corner (or
    // its own position when there is no opener) and shows it without waiting.
    void ShowBelow(const QWidget* opener, int drop = kDropBelowOpener);

    // The main window that Print and Export are lent to; null for none (a
    // window opened on its own). Not owned: the main window outlives it.
    void LendCommandsTo(MainWindowHost* host) { host_ = host; }
    MainWindowHost* CommandHost() const { return host_; }

    // What the main window's Print and Export call while the window is the
    // active one. The handlers that the main window stores call them through
    // RunCommand.
    virtual void Print() = 0;
    virtual void Export() = 0;

    // Runs a command of the window; an Exception it raises is shown with its
    // own text (through the installed UserNotification) instead of escaping.
    static void RunCommand(const std::function<void()>& command);

    // Where Export sends its text (the system clipboard and the export
    // dialogs unless a test sets others); not owned.
    void SetExportTargets(Clipboard& clipboard, ExportDialogs& dialogs);

protected:
    ResultWindow();

    // The targets Export uses: those set, else the system's, made on first use.
    Clipboard& ExportClipboard();
    ExportDialogs& ExportDialogsToUse();

    // Keeps a copy of the test (bouts loaded), its person, group and
    // protocol for the window's lifetime and returns it; the copy's address
    // never changes.
    TestCopy& KeepCopy(const CQelTest& test);

    // Hides a page of a tab widget so that nothing reaches it: a hidden tab
    // alone is still brought up by Ctrl+Tab.
    static void HidePage(QTabWidget& pages, int index);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LendPrintExport();
    void UseSystemExportTargetsUnlessSet();

    std::vector<std::unique_ptr<TestCopy>> copies_;
    std::unique_ptr<Clipboard> ownClipboard_;
    std::unique_ptr<ExportDialogs> ownDialogs_;
    Clipboard* clipboard_ = nullptr;
    ExportDialogs* dialogs_ = nullptr;
    MainWindowHost* host_ = nullptr;
};
