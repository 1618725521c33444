#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 kLimitMs = 20000;

// Closes every modal window, the top one first. A window that refuses to
// close is hidden, which also ends the exec() that runs it.
void CloseModalWindows()
{
    for (int guard = 0; guard < 32; ++guard) {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal.isNull())
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
        if (!modal.isNull() && modal->isVisible())
            modal->hide();
    }
}

class Driver {
public:
    explicit Driver(std::function<bool(QWidget&)> action) : action_(std::move(action))
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

    bool Waiting() const { return state_ == State::Waiting; }

private:
    enum class State { Waiting, Watching, Closing, Done };

    void Tick()
    {
        switch (state_) {
        case State::Waiting:
            if (acting_.isValid()) {
                // The action runs a loop of its own (a nested dialog); it
                // gets the same limit.
                if (acting_.hasExpired(kLimitMs))
                    GiveUp("the action on the modal window did not finish");
                return;
            }
            Try();
            return;
        case State::Watching:
            if (handled_.isNull() || !handled_->isVisible()) {
                state_ = State::Done;
                timer_.stop();
            } else if (clock_.hasExpired(kLimitMs)) {
                GiveUp("the handled modal window stayed open");
            }
            return;
        case State::Closing:
            CloseModalWindows();
            return;
        case State::Done:
            return;
        }
    }

    void Try()
    {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal.isNull() && modal->isVisible()) {
            acting_.start();
            const bool handled = action_(*modal);
            acting_.invalidate();
            if (state_ != State::Waiting)
                return;
            if (handled) {
                handled_ = modal;
                state_ = State::Watching;
                clock_.restart();
                return;
            }
        }
        if (clock_.hasExpired(kLimitMs))
            GiveUp("no matching modal window appeared");
    }

    void GiveUp(const std::string& why)
    {
        ADD_FAILURE() << why;
        state_ = State::Closing;
        CloseModalWindows();
    }

    std::function<bool(QWidget&)> action_;
    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer acting_; // valid while the action runs
    QPointer<QWidget> handled_;
    State state_ = State::Waiting;
};

std::vector<std::unique_ptr<Driver>> drivers;

// Ends the drivers with their test, so none acts on a later test's windows.
class EndDrivers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const auto& driver : drivers) {
            if (driver->Waiting())
                ADD_FAILURE() << "no matching modal window appeared before the test ended";
        }
        drivers.clear();
    }
};

} // namespace

void WhenModal(std::function<bool(QWidget&)> action)
{
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndDrivers);
        return true;
    }();
    (void)listening;
    drivers.push_back(std::make_unique<Driver>(std::move(action)));
}

void AnswerFileDialog(QFileDialog& dialog, const QString& name)
{
    if (name.isEmpty()) {
        dialog.reject();
        return;
    }
    // The dialog leaves its name field alone while that has the keyboard
    // focus, which it has or not depending on when the window became active.
    if (QWidget* focused = dialog.focusWidget())
        focused->clearFocus();
    dialog.selectFile(name);
    static_cast<QDialog&>(dialog).accept();
}
