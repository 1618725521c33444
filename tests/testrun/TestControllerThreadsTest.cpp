#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BikeDataReader.h"
#include "ControllerFixture.h"
#include "WaitFor.h"

// The user-interface thread is a thread of its own here. Message boxes and
// the information dialog stay open for a while and, like real ones, keep
// running the user-interface thread's queue meanwhile; every command is run
// on that thread. A deadlock ends the test program instead of hanging it.
namespace {

using namespace std::chrono_literals;

constexpr auto kUserThinks = 300ms;

class ControllerThreadsTest : public ControllerTest {
protected:
    ControllerThreadsTest() { factory.uiThread = &ui; }
    ~ControllerThreadsTest() override
    {
        ui.Run([this] { controller.reset(); });
    }

    void MakeControllerOnUiThread(bool slowBoxes, bool slowDialog)
    {
        ui.Run([&] {
            MakeController();
            if (slowBoxes)
                factory.view->SetHook([this](const std::string& event) {
                    if (event.rfind("message", 0) == 0)
                        ui.RunNestedFor(kUserThinks);
                });
            if (slowDialog)
                factory.userInterface->WhileAsking([this] { ui.RunNestedFor(kUserThinks); });
        });
    }

    bool OnUi(bool (TestController::*command)())
    {
        bool result = false;
        ui.Run([&] { result = (*controller.*command)(); });
        return result;
    }

    FakeUiThread ui;
};

} // namespace

// "Bout failed!" and the information dialog are still open when the rest is
// over and the next bout is armed.
TEST_F(ControllerThreadsTest, AnswerSlowerThanTheRestTimeDoesNotHoldUpTheNextBout)
{
    MakeProtocol(0, {5.0, 6.0, 7.0}, 1);
    MakeControllerOnUiThread(true, true);
    notices.ScriptAnswers({Answer::Yes});
    ASSERT_TRUE(OnUi(&TestController::Arm));
    Pulses({100000});
    Drop(120000);
    Pulses({126496});
    Tick(); // the bout fails; its message box opens on the user-interface thread
    ASSERT_TRUE(WaitFor([&] { return Count("message Bout failed!") == 1; }));
    EXPECT_TRUE(OnUi(&TestController::ResetAndArm));
    RunBout(1100000);
    EXPECT_TRUE(OnUi(&TestController::ResetAndArm));
    RunBout(2100000);
    ASSERT_TRUE(WaitFor([&] { return Rows("KorvelQVXTests") == 1; }));
    ui.Run([] {});

    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 1 AND BrakeWeight = 6.0"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 2 AND BrakeWeight = 7.0"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 2);
    EXPECT_EQ(Questions(), std::vector<std::string>{"Do you want to save this incomplete test?"});
    EXPECT_EQ(factory.userInterface->Requests(), 1);
}

// The supervisor clicks Stop as the last second ends: while the information
// dialog is open, or before the finished bout has been taken up. The stop is
// refused, the whole test is stored once, nothing is asked.
TEST_F(ControllerThreadsTest, StopDuringTheLastSecondStoresTheWholeTestOnce)
{
    for (const bool whileDialogOpen : {true, false}) {
        SCOPED_TRACE(whileDialogOpen);
        file.Exec("DELETE FROM KorvelQVXBouts; DELETE FROM KorvelQVXTests");
        MakeProtocol(0, {5.0}, 1);
        MakeControllerOnUiThread(false, true);
        ASSERT_TRUE(OnUi(&TestController::Arm));
        Pulses({100000, 113248});
        Drop(120000);
        Pulses({126496, 139744, 152992});

        std::atomic<bool> stopped{true};
        std::atomic<bool> saved{false};
        std::atomic<bool> busy{true};
        const auto clickStop = [&] {
            stopped = controller->Stop();
            saved = controller->AskSaveIncomplete();
        };
        if (whileDialogOpen) {
            Tick();
            ASSERT_TRUE(WaitFor([&] { return factory.userInterface->Requests() == 1; }));
            ui.Run(clickStop);
        } else {
            // The click waits behind a busy user-interface thread while the
            // last tick finishes the bout.
            ui.Post([&] { WaitFor([&] { return !busy.load(); }); });
            ui.Post(clickStop);
            Tick();
            busy = false;
        }
        ASSERT_TRUE(WaitFor([&] { return Rows("KorvelQVXTests") == 1; }));
        ui.Run([] {});
        EXPECT_FALSE(stopped);
        EXPECT_EQ(saved, !whileDialogOpen); // stored by then, or still being stored
        EXPECT_EQ(Rows("KorvelQVXBouts"), 1);
        EXPECT_EQ(factory.userInterface->Requests(), 1);
        EXPECT_TRUE(notices.Questions().empty());
    }
}

// The supervisor clicks Stop just as a bout ends, before the controller has
// heard of the end: the stop is refused and the bout that has ended counts,
// as if the click had come a moment later. After the first of two bouts the
// question offers that bout; after the last, the whole test is stored once
// and nothing is asked.
TEST_F(ControllerThreadsTest, StopAsABoutEndsCountsThatBout)
{
    struct Case {
        int endingBout;
        std::vector<std::string> questions;
        std::int64_t storedBouts;
    };
    const Case cases[] = {
        {0, {"Do you want to save this incomplete test?"}, 1},
        {1, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endingBout);
        file.Exec("DELETE FROM KorvelQVXBouts; DELETE FROM KorvelQVXTests");
        notices.Clear();
        MakeProtocol(0, {5.0, 6.0}, 1);
        MakeControllerOnUiThread(false, true);
        std::atomic<bool> stopped{true};
        std::atomic<bool> saved{false};
        int ends = 0; // only on the timer thread
        ui.Run([&] {
            // The last second's tick has ended the bout; the controller hears
            // of it only after this returns.
            factory.view->SetHook([&](const std::string& event) {
                if (event == "tick 3" && ends++ == c.endingBout)
                    ui.Run([&] {
                        stopped = controller->Stop();
                        saved = controller->AskSaveIncomplete();
                    });
            });
        });
        notices.ScriptAnswers({Answer::Yes});
        ASSERT_TRUE(OnUi(&TestController::Arm));
        RunBout(100000);
        if (c.endingBout > 0) {
            ASSERT_TRUE(OnUi(&TestController::ResetAndArm));
            RunBout(1100000);
        }
        EXPECT_TRUE(WaitFor([&] { return Rows("KorvelQVXTests") == 1; }));
        ui.Run([] {});
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(saved);
        EXPECT_EQ(Questions(), c.questions);
        EXPECT_EQ(Rows("KorvelQVXBouts"), c.storedBouts);
        EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 0 AND BrakeWeight = 5.0"), 1);
        EXPECT_EQ(Count("message"), 0);
        EXPECT_EQ(factory.userInterface->Requests(), 1);
    }
}

// A basket drop reaches the controller on the reader thread just as the
// supervisor stops the bout: the reader waits for the stop to finish, finds
// the bout stopped and its loop ends.
TEST_F(ControllerThreadsTest, StopWhileTheReaderWaitsToStartTheBout)
{
    MakeProtocol(0, {5.0}, 1);
    MakeControllerOnUiThread(false, false);
    ui.Run([&] {
        factory.view->SetHook([this](const std::string& event) {
            if (event != "state 5")
                return;
            // Stop still holds the controller's lock here.
            factory.bike->FeedMessage(kStartEventCode, 120000);
            WaitFor([&] { return factory.bike->Pending() == 0; }, 1s);
            std::this_thread::sleep_for(20ms);
        });
    });
    ASSERT_TRUE(OnUi(&TestController::Arm));
    Pulses({100000, 113248});
    EXPECT_TRUE(OnUi(&TestController::Stop));
    EXPECT_EQ(Count("state 3"), 0);
    // The loop has ended: nothing more is read until the bout is armed again.
    const std::size_t reads = factory.bike->Reads();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(factory.bike->Reads(), reads);
    EXPECT_TRUE(OnUi(&TestController::ResetAndArm));
    Pulses({200000});
}
