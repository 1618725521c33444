#include "TestController.h"

#include <cmath>

#include "BikeDataFormatter.h"
#include "DateTime.h"
#include "StringTable.h"
#include "SystemFactory.h"
#include "UserNotification.h"

namespace {
constexpr const char* kBoutFailedText = "Bout failed!";
constexpr const char* kSaveIncompleteQuestion = "Do you want to save this incomplete test?";
} // namespace

TestController::TestController(CQelPerson& person, std::int32_t startType, const CQelTestSettings& testSettings,
                               const CQelProtocol& protocol, CQelBDataManager& dataManager, const Settings& settings)
    : person_(person),
      testSettings_(testSettings),
      protocol_(protocol),
      dataManager_(dataManager),
      settings_(settings),
      startAwaited_(startType > TestStarter::kManualStart && startType != TestStarter::kBasketDownStart),
      starterAlwaysArmed_(startType == TestStarter::kBasketDownStart)
{
    SystemFactory& factory = SystemFactory::Instance();
    view_ = factory.MakeTestView();
    userInterface_ = factory.MakeTestUserInterface();
    dispatcher_ = factory.MakeUiDispatcher();
    // The port opens here; when it cannot, the user is told and the test can
    // be armed but no data arrives.
    reader_ = std::make_unique<BikeDataReader>(factory.MakeBikeInterface());
    manager_ = factory.MakeActiveObjectManager();
    activeReader_ = std::make_unique<ActiveBDReader>(*manager_, *reader_);

    const std::int32_t starterType =
        protocol_.GetStartType() == TestStarter::kAutomaticStart ? TestStarter::kAutomaticStart : startType;
    starter_ = std::make_unique<TestStarter>(*this, *reader_, starterType, protocol_.GetRPMForAutoStart(), settings_);
    logger_ = std::make_unique<BikeDataLogger>(factory.MakeMutex());
    interpreter_ = std::make_unique<BikeDataInterpreter>(*view_, settings_);
    test_ = std::make_unique<Test>(*logger_, startAwaited_);
    lock_ = factory.MakeMutex();

    test_->AddObserver(*view_);
    test_->AddObserver(*userInterface_);
    test_->AddObserver(*this);
    // The starter hears a pulse before the logger does, so a bout started by
    // a pulse has its manual-start marker in front of that pulse.
    reader_->AddObserver(*starter_);
    reader_->AddObserver(*logger_);
    reader_->AddObserver(*interpreter_);
    reader_->AddObserver(*this);

    test_->Reset();
    test_->SetDuration(static_cast<std::int16_t>(protocol_.GetWorkTime()));
    record_.SetCreated(Now());
}

TestController::~TestController()
{
    activeReader_->StopAndJoin();
    reader_->RemoveObserver(*starter_);
    reader_->RemoveObserver(*logger_);
    reader_->RemoveObserver(*interpreter_);
    reader_->RemoveObserver(*this);
    // The test's destruction stops its timer and waits for a tick in
    // progress, whose observers (this one too) take the lock and post to the
    // dispatcher; so the observers stay registered and the dispatcher goes
    // after the test. Completions not yet run are dropped with it.
    test_.reset();
    dispatcher_.reset();
}

std::int32_t TestController::BoutCount() const
{
    return static_cast<std::int32_t>(protocol_.GetBrakeWeights().size());
}

bool TestController::MayArm() const
{
    if (BoutCount() == 0) {
        view_->ShowMessage(kNoBoutsText);
        return false;
    }
    return stored_ == nullptr;
}

bool TestController::Arm()
{
    return ArmBout(false);
}

bool TestController::Start()
{
    MutexLock hold(*lock_);
    const double now = Now();
    if (!test_->Run())
        return false;
    boutStart_ = now;
    boutRunning_ = true;
    return true;
}

bool TestController::Stop()
{
    bool stopped = false;
    {
        MutexLock hold(*lock_);
        stopped = test_->Stop();
        // Refused for a bout that ran: it has just ended, and the end may not
        // have reached OnStateChanged yet. Taken up here, so that the question
        // after the stop counts it.
        if (!stopped)
            TakeUpEndedBout();
    }
    // Joined without the lock: the reader may be waiting for it in Start, and
    // then finds the bout stopped.
    if (stopped)
        activeReader_->StopAndJoin();
    return stopped;
}

bool TestController::ResetAndArm()
{
    return ArmBout(true);
}

bool TestController::ArmBout(bool reset)
{
    if (!MayArm())
        return false;
    if (reader_->Connection().IsLost()) {
        // The loop that found the link gone has nothing to read.
        activeReader_->StopAndJoin();
        if (!reader_->Reconnect())
            return false;
    }
    {
        MutexLock hold(*lock_);
        if (attempted_ >= BoutCount() || (reset && !test_->Reset()) || !test_->Arm())
            return false;
    }
    // Joined without the lock, which the reader may be waiting for.
    ReadAfresh();
    MutexLock hold(*lock_);
    // Armed after the test, so that a start it passes on finds the bout armed.
    if (startAwaited_ || starterAlwaysArmed_)
        starter_->Arm();
    activeReader_->Start();
    return true;
}

// The port kept what the ergometer sent while nobody read it (a stopped
// bout, the time before Start): a restarted bout would take it as new, start
// at once with nobody pedalling, and keep it in its log. So the loop pauses,
// what waits is dropped, and the bout hears only what comes after its arming;
// nor does it hear the basket drop still owed to a command of the bout
// before.
void TestController::ReadAfresh()
{
    activeReader_->StopAndJoin();
    reader_->DiscardInput();
}

// A link that has gone (a pulled adapter) ends the bout in progress before it
// can run to its end on no data: a stop, not a finish. A bout that has
// already finished is kept; the window tells the user.
void TestController::OnConnectionLost()
{
    MutexLock hold(*lock_);
    test_->Stop();
}

void TestController::OnStateChanged(std::uint8_t state)
{
    if (state == TestState::Stopped) {
        MutexLock hold(*lock_);
        boutRunning_ = false;
        // Stop joins the loop once it has released the lock.
        activeReader_->RequestStop();
    } else if (state == TestState::Finished) {
        bool taken = false;
        {
            MutexLock hold(*lock_);
            taken = TakeUpEndedBout();
        }
        if (taken)
            dispatcher_->Post([this] { CompleteFinishedBouts(); });
    }
}

// Under the lock. The bout that ran has ended, so the test has stopped the
// logger and the logs are final; whoever learns of the end first takes them.
bool TestController::TakeUpEndedBout()
{
    if (!boutRunning_)
        return false;
    boutRunning_ = false;
    FinishedBout bout;
    bout.index = attempted_++;
    bout.created = boutStart_;
    logger_->CopyLogs(bout.flywheel, bout.heartBeats);
    finished_.push_back(std::move(bout));
    return true;
}

std::optional<TestController::FinishedBout> TestController::TakeFinishedBout()
{
    MutexLock hold(*lock_);
    if (finished_.empty())
        return std::nullopt;
    FinishedBout bout = std::move(finished_.front());
    finished_.pop_front();
    return bout;
}

// A message box or dialog of one completion may let the next completion run
// inside it; each bout is taken out before anything waits for the user, so
// every bout is completed once and in order.
void TestController::CompleteFinishedBouts()
{
    while (std::optional<FinishedBout> bout = TakeFinishedBout())
        CompleteBout(*bout);
}

void TestController::CompleteBout(const FinishedBout& finished)
{
    ++completed_;
    std::string heartRateError;
    if (!FinishBout(finished, heartRateError))
        view_->ShowMessage(kBoutFailedText);
    else if (!heartRateError.empty())
        view_->ShowMessage(heartRateError);

    if (finished.index + 1 < BoutCount())
        return;
    // The protocol's last bout: a complete test is stored; when a bout failed
    // on the way, the supervisor decides about the others.
    if (static_cast<std::int32_t>(record_.GetBouts().size()) < BoutCount())
        OfferToSaveIncomplete();
    else if (!SaveTest())
        ShowSaveFailure();
}

bool TestController::FinishBout(const FinishedBout& finished, std::string& heartRateError)
{
    CQelBout bout(&record_);
    bout.SetCreated(finished.created);
    BikeDataFormatter formatter;
    FlyWheelLog flywheel;
    HeartRateLog heartRates;
    if (!formatter.SetData(finished.flywheel, finished.heartBeats) || !formatter.GetPrepared(flywheel, heartRates))
        return false;
    heartRateError = formatter.GetHeartRateError();
    // Numbered by its place in the protocol, so a failed bout before it
    // changes neither its number nor its brake weight.
    bout.SetExecuteNumber(finished.index);
    bout.SetBrakeWeight(BrakeWeightKg(finished.index));
    bout.SetDuration(protocol_.GetWorkTime());
    bout.SetFlyWheelLog(flywheel);
    bout.SetHeartRateLog(heartRates);
    record_.AddBout(bout);
    return true;
}

double TestController::BrakeWeightKg(std::int32_t index) const
{
    return BoutBrakeWeightKg(protocol_, static_cast<std::size_t>(index), BodyWeightGrams(testSettings_.GetPersonWeight()));
}

bool TestController::AskSaveIncomplete()
{
    // A bout that finished just before the stop belongs to the test; when it
    // was the protocol's last, its completion has already stored the test or
    // asked.
    CompleteFinishedBouts();
    if (completed_ >= BoutCount())
        return stored_ != nullptr;
    return OfferToSaveIncomplete();
}

bool TestController::CompleteTest()
{
    {
        MutexLock hold(*lock_);
        // The end may not have reached OnStateChanged yet.
        if (test_->State() == TestState::Finished)
            TakeUpEndedBout();
    }
    CompleteFinishedBouts();
    return stored_ != nullptr;
}

bool TestController::OfferToSaveIncomplete()
{
    if (stored_ != nullptr)
        return true;
    // While the question is open its loop runs events, and a pulled cable
    // offers the same bouts again: the question open decides, the user's
    // answer to it is the one that counts.
    if (saving_ || asking_ || record_.GetBouts().empty())
        return false;
    asking_ = true;
    const Answer answer = AskQuestion(kSaveIncompleteQuestion, Answer::No);
    asking_ = false;
    if (answer != Answer::Yes)
        return false;
    if (SaveTest())
        return true;
    ShowSaveFailure();
    return false;
}

// Stores the test record once; the record keeps its bouts when storing fails.
bool TestController::SaveTest()
{
    if (stored_ != nullptr)
        return true;
    if (saving_)
        return false;
    saving_ = true;
    userInterface_->AskTestInfo(record_);
    record_.SetPerson(&person_);
    // Whole grams, rounded: the truncation of kg x 1000 falls a gram short
    // for weights such as 70.1 kg.
    record_.SetPersonWeight(static_cast<double>(BodyWeightGrams(testSettings_.GetPersonWeight())));
    record_.SetBrakeWeight(testSettings_.GetBrakeWeight());
    record_.SetTestDuration(protocol_.GetWorkTime());
    record_.SetSamplingMagnets(settings_.GetSamplingVariable());
    record_.SetProtocol(&protocol_);
    stored_ = dataManager_.AddTest(record_);
    saving_ = false;
    return stored_ != nullptr;
}

void TestController::ShowSaveFailure()
{
    view_->ShowMessage(StringTable::Text(7080) + "\n" + StringTable::Text(7081) + "\n" + StringTable::Text(7082) +
                       "\n" + StringTable::Text(7083));
}
