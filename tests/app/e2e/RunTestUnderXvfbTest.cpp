#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "CQelBDataManager.h"
#include "Controls.h"
#include "ErgometerSimulator.h"
#include "QtSystemFactory.h"
#include "QtWait.h"
#include "StartUpFixture.h"
#include "TNewTestInfoForm.h"
#include "TProtocolSelectionForm.h"
#include "TWingateTestForm.h"

namespace {

using namespace std::chrono_literals;

// Real input through the X server; the call returns at once.
void Xdotool(const QStringList& arguments)
{
    QProcess::startDetached("xdotool", arguments);
}

void ClickAt(const QPoint& point)
{
    // Not "--sync": it waits for a move, and a second click on the same
    // button moves nothing.
    Xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "sleep", "0.1", "click", "1"});
}

void Click(const QWidget& widget)
{
    ClickAt(widget.mapToGlobal(widget.rect().center()));
}

// Acts on the application's windows from a timer, so that it goes on while
// the windows run their own modal loops: each step waits for its window to
// be ready, acts once and passes to the next.
class Script : public QObject {
public:
    using Step = std::function<bool()>; // true: done, go on

    explicit Script(std::vector<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (busy_ || Done())
                return;
            // A message of the program is a failure of the run: say it and
            // let the run go on.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "message: " << box->text().toStdString();
                box->reject();
                return;
            }
            busy_ = true; // a step's nested loop must not run the next one
            if (steps_[next_]()) {
                ++next_;
                std::fprintf(stderr, "step %zu done\n", next_);
            }
            busy_ = false;
        });
        timer_.start(50);
    }

    bool Done() const { return next_ == steps_.size(); }
    std::size_t StepsDone() const { return next_; }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool busy_ = false;
    QTimer timer_;
};

// Shown on the screen: mapped by the X server, so that a click at its
// place reaches it.
bool Shown(const QWidget* window)
{
    return window != nullptr && window->windowHandle() != nullptr && window->windowHandle()->isExposed();
}

template <class T>
T* TopModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return Shown(modal) ? qobject_cast<T*>(modal) : nullptr;
}

class RunTestUnderXvfbTest : public StartUpFixture {
protected:
    RunTestUnderXvfbTest()
    {
        program_.Write("settings.ini",
                       "[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nCom=1\r\nParadoxImported=1\r\n"
                       "SamplingVariable=2692\r\n");
        std::filesystem::create_directories(WorkingPath().parent_path());
        // As the program installs it: the test window's timer and adapters.
        SystemFactory::SetInstance(&factory_);
    }

    ~RunTestUnderXvfbTest() override
    {
        SystemFactory::SetInstance(nullptr);
        for (std::thread& ride : rides_)
            ride.join();
    }

    // Pulses as the ergometer sends them while the person rides: ten a
    // second in real time, following on from the last ride.
    void Ride(std::chrono::seconds length)
    {
        const int pulses = static_cast<int>(length.count()) * 10;
        const std::uint32_t from = stamp_;
        stamp_ += static_cast<std::uint32_t>(pulses * 5760);
        rides_.emplace_back([this, from, pulses] {
            ergometer_.Play(ErgometerSimulator::Ride(from, pulses, 10), ErgometerSimulator::Pace::RealTime);
        });
    }

    QtSystemFactory factory_;
    ErgometerSimulator ergometer_{program_.Path(), 1};
    std::uint32_t stamp_ = 100000;
    std::vector<std::thread> rides_;
};

TEST_F(RunTestUnderXvfbTest, RunTestGoesThroughTheStartDialogToTheTestWindowAndRidesBothBouts)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test on an X server";
    TMainForm& form = Start();
    ASSERT_TRUE(form.StartUpCompleted());
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelPerson anna;
    anna.SetFirstName("Anna");
    anna.SetLastName("Berg");
    anna.SetDateOfBirth(32994); // 1 May 1990
    CQelPerson* person = StoreInNewGroup("Rowers", anna);
    ASSERT_NE(person, nullptr);
    CQelProtocol twoBouts;
    twoBouts.SetName("E2E two bouts");
    twoBouts.SetCreator("Lab");
    twoBouts.SetBrakeWeights({7.5, 8.0});
    twoBouts.SetWorkTime(2);
    twoBouts.SetRestTime(1);
    CQelProtocol* protocol = manager.AddProtocol(twoBouts);
    ASSERT_NE(protocol, nullptr);
    // What the database tree does when the person's node is clicked.
    form.SetSelectedPerson(person);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Shown(&form); }, 20s));

    TWingateTestForm* window = nullptr;
    QString startCaption;
    int boutsStarted = 0;
    const auto startButton = [&]() -> QPushButton& { return Control<QPushButton>(*window, "StartBitBtn"); };
    // Clicks Start Timer and rides for a bout once the window is armed for it.
    const auto startBout = [&] {
        QPushButton& start = startButton();
        if (!start.isEnabled() || start.text() != "Start Timer")
            return false;
        if (boutsStarted == 0)
            SaveScreenshot(*window, "TWingateTestForm-xvfb-armed");
        Ride(3s);
        Click(start);
        ++boutsStarted;
        return true;
    };
    const auto running = [&] { return !startButton().isEnabled(); };

    Script script({
        // F5 only once the main window is active: sent before, it would
        // reach a window that does not take it yet.
        [&] {
            Xdotool({"windowfocus", "--sync", QString::number(form.winId())});
            return true;
        },
        [&] {
            if (!form.isActiveWindow())
                return false;
            Xdotool({"key", "F5"});
            return true;
        },
        [&] {
            auto* dialog = TopModal<TProtocolSelectionForm>();
            if (dialog == nullptr)
                return false;
            auto& list = Control<QTreeView>(*dialog, "ProtocolListView");
            const QModelIndexList rows = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole,
                                                             "E2E two bouts", 1, Qt::MatchExactly);
            if (rows.isEmpty())
                return false;
            ClickAt(list.viewport()->mapToGlobal(list.visualRect(rows.first()).center()));
            return true;
        },
        [&] {
            auto* dialog = TopModal<TProtocolSelectionForm>();
            if (dialog == nullptr || dialog->GetSelectedProtocol() != protocol)
                return false;
            SaveScreenshot(*dialog, "TProtocolSelectionForm-xvfb");
            Click(Control<QPushButton>(*dialog, "ContinueBitBtn"));
            return true;
        },
        [&] {
            window = TopModal<TWingateTestForm>();
            if (window == nullptr || !startButton().isEnabled() || startButton().text() != "Start")
                return false;
            Click(startButton());
            return true;
        },
        startBout,
        running,
        startBout,
        running,
        [&] {
            auto* info = TopModal<TNewTestInfoForm>();
            if (info == nullptr)
                return false;
            Click(Control<QPushButton>(*info, "OkBitBtn"));
            return true;
        },
        [&] {
            if (TopModal<TWingateTestForm>() != window || !Control<QPushButton>(*window, "AnalysisBitBtn").isEnabled())
                return false;
            SaveScreenshot(*window, "TWingateTestForm-xvfb-finished");
            startCaption = startButton().text();
            window->reject();
            return true;
        },
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return script.Done(); }, 60s)) << "stopped before step " << script.StepsDone();

    // Continue stored the port and the test settings; the test was stored
    // with both bouts under the chosen protocol.
    EXPECT_EQ(Settings::Instance().GetComPort(), 1);
    CQelTestSettings settings(person);
    EXPECT_EQ(manager.LoadTestSettings(settings), CQelBDataManager::SettingsRead::Read);
    EXPECT_EQ(settings.GetPersonWeight(), 70.0);
    const std::list<CQelTest>& tests = manager.GetTests(*person);
    ASSERT_EQ(tests.size(), 1u);
    CQelTest stored = tests.front();
    EXPECT_EQ(stored.GetProtocol(), protocol);
    EXPECT_EQ(manager.LoadBouts(stored), 1);
    ASSERT_EQ(stored.GetBouts().size(), 2u);
    // Each bout's log: one start marker, then the ridden pulses in order.
    for (const CQelBout& bout : stored.GetBouts()) {
        const auto& log = bout.GetFlyWheelLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), -1), 1);
        const auto marker = std::find(log.begin(), log.end(), -1);
        ASSERT_NE(marker, log.end());
        EXPECT_GT(log.end() - marker, 10);
        EXPECT_TRUE(std::is_sorted(marker + 1, log.end()));
    }
    EXPECT_TRUE(ergometer_.Received().empty()); // a manual start sends nothing
}

} // namespace
