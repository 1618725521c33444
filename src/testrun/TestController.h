#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "ActiveBDReader.h"
#include "ActiveObjectManager.h"
#include "BikeDataInterpreter.h"
#include "BikeDataLogger.h"
#include "BikeDataReader.h"
#include "CQelBDataManager.h"
#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "CQelTestSettings.h"
#include "Mutex.h"
#include "Settings.h"
#include "Test.h"
#include "TestObserver.h"
#include "TestStartTarget.h"
#include "TestStarter.h"
#include "TestUserInterface.h"
#include "TestView.h"
#include "UiDispatcher.h"

// Runs one test of one or more bouts for the test window: builds the chain
// from the ergometer connection to the bout state machine, carries out the
// supervisor's commands, completes every finished bout from its logs and
// stores the test once, after the protocol's last bout or when the supervisor
// keeps an incomplete one.
//
// Threads: the commands, the bout completion and the storing run on the
// user-interface thread; Start also on the reader thread (through the
// starter); the state changes arrive on the thread that caused them (the
// finish of a bout on the test's timer thread, which only takes the logs and
// hands the rest to the user-interface thread). Lock order: this controller's
// lock, the test's, the logger's. No lock is held across a call that waits
// for another thread: the user and the data manager are only reached on the
// user-interface thread, and the reader thread is joined after the lock is
// released.
//
// The reader thread runs from the arming of a bout through its rest to the
// next bout, and pauses while a bout is stopped. Every arming reads afresh:
// what waited at the port meanwhile belongs to no bout, and neither does a
// late drop that answers a start command sent before. When the link to the
// ergometer is lost, the bout in progress stops uncounted; the next arming
// opens the port anew.
class TestController : public TestObserver, public TestStartTarget, public BikeObserver {
public:
    // Why a protocol without bouts cannot be run; the start dialog says it
    // before the test window opens.
    static constexpr const char* kNoBoutsText = "The protocol has no bouts to run.";

    // startType: the protocol's, 0 to 3. The data manager stores the test;
    // the settings give the sampling variable. None of them is owned.
    TestController(CQelPerson& person, std::int32_t startType, const CQelTestSettings& testSettings,
                   const CQelProtocol& protocol, CQelBDataManager& dataManager, const Settings& settings);
    // On the user-interface thread, holding no lock of the test run.
    ~TestController() override;
    TestController(const TestController&) = delete;
    TestController& operator=(const TestController&) = delete;

    // Arms the first bout: logging, the starter when a start is to be
    // detected, the reader loop. Refused (false) in the wrong state, for a
    // protocol without bouts (with a message), once every bout of the
    // protocol has been run, once the test is stored, and when a lost link
    // cannot be opened anew (the user told).
    bool Arm();
    // Begins the bout ("Start Timer", or the starter on the reader thread).
    bool Start() override;
    // Stops an armed or running bout; the reader loop ends before it returns.
    // A bout that has just ended is refused but counted, as after its end.
    bool Stop();
    // Arms the next bout after a rest, or the same bout again after a stop;
    // refused as Arm is.
    bool ResetAndArm();
    // After "Stop": offers to store the bouts finished so far; true when the
    // test is stored (also when it was stored before). Asked while the offer
    // is open already, it asks nothing and answers false: the open one
    // decides.
    bool AskSaveIncomplete();
    // Once the protocol's last bout has ended: completes what has ended
    // before it returns (the last bout stores the test, or offers to keep
    // the others when a bout failed); true when the test is stored.
    bool CompleteTest();

    void OnStateChanged(std::uint8_t state) override;
    void OnTick(std::int32_t) override {}

    // On the reader thread.
    void OnFlywheelPulse(std::uint32_t) override {}
    void OnHeartBeat(std::uint32_t) override {}
    void OnStartEvent(std::uint32_t) override {}
    void OnConnectionLost() override;

    // On the user-interface thread.
    const CQelTest& GetTestRecord() const { return record_; }
    // The data manager's copy of the stored test; null until stored.
    CQelTest* GetStoredTest() const { return stored_; }

private:
    // A bout as its end left it, waiting to be completed on the
    // user-interface thread.
    struct FinishedBout {
        std::int32_t index = 0; // position in the protocol
        double created = 0.0;
        FlyWheelLog flywheel;
        HeartRateLog heartBeats;
    };

    std::int32_t BoutCount() const;
    bool MayArm() const;
    bool ArmBout(bool reset);
    void ReadAfresh();
    bool TakeUpEndedBout();
    std::optional<FinishedBout> TakeFinishedBout();
    void CompleteFinishedBouts();
    void CompleteBout(const FinishedBout& finished);
    bool FinishBout(const FinishedBout& finished, std::string& heartRateError);
    double BrakeWeightKg(std::int32_t index) const;
    bool OfferToSaveIncomplete();
    bool SaveTest();
    void ShowSaveFailure();

    // Only on the user-interface thread.
    CQelTest record_;
    CQelTest* stored_ = nullptr;
    bool saving_ = false;
    bool asking_ = false; // the offer to keep an incomplete test is open
    std::int32_t completed_ = 0; // finished bouts taken up for completion

    CQelPerson& person_;
    const CQelTestSettings& testSettings_;
    const CQelProtocol& protocol_;
    CQelBDataManager& dataManager_;
    const Settings& settings_;
    const bool startAwaited_;
    const bool starterAlwaysArmed_;

    std::unique_ptr<TestView> view_;
    std::unique_ptr<TestUserInterface> userInterface_;
    std::unique_ptr<UiDispatcher> dispatcher_;
    std::unique_ptr<BikeDataReader> reader_;
    std::unique_ptr<ActiveObjectManager> manager_;
    std::unique_ptr<ActiveBDReader> activeReader_;
    std::unique_ptr<TestStarter> starter_;
    std::unique_ptr<BikeDataLogger> logger_;
    std::unique_ptr<BikeDataInterpreter> interpreter_;
    std::unique_ptr<Test> test_;
    std::unique_ptr<Mutex> lock_;

    // Under the lock.
    double boutStart_ = 0.0;
    bool boutRunning_ = false; // started, its end not yet taken up
    std::int32_t attempted_ = 0; // bouts that ran to their end
    std::deque<FinishedBout> finished_;
};
