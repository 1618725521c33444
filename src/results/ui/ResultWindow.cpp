/*
 * Shared behaviour of the result windows: deletion on close, staying on top, placement below the
 * opener, copies of tests kept for the window's life, and export targets that fall back to the
 * system clipboard and dialogs. On each activation the window hands the main window handlers for
 * Print and Export, and on close it switches both commands off.
 */
#include "ResultWindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTabWidget>

#include "Exception.h"
#include "QtClipboard.h"
#include "QtExportDialogs.h"
#include "StaysOnTop.h"
#include "MainWindowHost.h"
#include "UserNotification.h"

ResultWindow::ResultWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    StaysOnTop::Keep(*this);
}

ResultWindow::~ResultWindow() = default;

void ResultWindow::HidePage(QTabWidget& pages, int index)
{
    pages.setTabVisible(index, false);
    pages.setTabEnabled(index, false);
}

void ResultWindow::SetExportTargets(Clipboard& clipboard, ExportDialogs& dialogs)
{
    clipboard_ = &clipboard;
    dialogs_ = &dialogs;
}

Clipboard& ResultWindow::ExportClipboard()
{
    UseSystemExportTargetsUnlessSet();
    return *clipboard_;
}

ExportDialogs& ResultWindow::ExportDialogsToUse()
{
    UseSystemExportTargetsUnlessSet();
    return *dialogs_;
}

void ResultWindow::UseSystemExportTargetsUnlessSet()
{
    // Both targets are always set together, so the clipboard pointer alone tells whether they have
    // been set.
    if (clipboard_ != nullptr)
        return;
    ownClipboard_ = std::make_unique<QtClipboard>();
    ownDialogs_ = std::make_unique<QtExportDialogs>();
    clipboard_ = ownClipboard_.get();
    dialogs_ = ownDialogs_.get();
}

void ResultWindow::ShowBelow(const QWidget* opener, int drop)
{
    // frameGeometry includes the title bar, so the drop is measured from the opener's outer
    // top-left corner.
    const QPoint origin = opener ? opener->frameGeometry().topLeft() : pos();
    move(origin + QPoint(0, drop));
    show();
}

void ResultWindow::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Exception& error) {
        ShowMessage(error.Message());
    }
}

TestCopy& ResultWindow::KeepCopy(const CQelTest& test)
{
    // Each copy sits behind its own unique_ptr, so growing the vector never moves a TestCopy and
    // the returned reference stays valid.
    copies_.push_back(std::make_unique<TestCopy>(test));
    return *copies_.back();
}

bool ResultWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        LendPrintExport();
    return QWidget::event(event);
}

void ResultWindow::closeEvent(QCloseEvent* event)
{
    if (host_ != nullptr)
        host_->EnablePrintExport(false, false);
    QWidget::closeEvent(event);
}

void ResultWindow::LendPrintExport()
{
    if (host_ == nullptr)
        return;
    host_->EnablePrintExport(true, true);
    // The QPointer turns null when the window is deleted; each handler tests it before calling,
    // because the main window keeps the handlers.
    QPointer<ResultWindow> self(this);
    host_->SetPrintExportHandlers(
        [self] {
            if (self)
                RunCommand([&self] { self->Print(); });
        },
        [self] {
            if (self)
                RunCommand([&self] { self->Export(); });
        });
}
