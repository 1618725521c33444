/*
 * Runs the controller against the fixture's simulated bike, without the serial port. Each test
 * builds a protocol and a controller, calls Arm for the first bout and ResetAndArm for each later
 * one, then feeds pulse stamps, basket drops and ticks. It checks the result through the rows in
 * the database file (Rows, StoredFlywheelLog), the view events that Count finds, and the questions
 * asked. Stop and AskSaveIncomplete end a test early and decide whether its finished bouts are
 * kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BikeDataReader.h"
#include "ControllerFixture.h"
#include "WaitFor.h"

namespace {

using Log = std::vector<std::int32_t>;

constexpr const char* kSaveIncomplete = "Do you want to save this incomplete test?";
// Count matches whole view events, so a message box text is looked for with its "message " prefix.
constexpr const char* kBoutFailed = "message Bout failed!";
constexpr const char* kStoringFailed = "message Unable to interpret the test data.\nPossible reasons:\n"
                                       "- The test was not performed according to the protocol\n"
                                       "- Connection failure with the ergometer";
// Bout starts lie a million counts apart, so no two bouts' stamps overlap or fall out of order.
constexpr std::uint32_t kBases[] = {100000, 1100000, 2100000};

// Compares a stored weight within a tolerance rather than exactly. A derived weight such as 10 x
// 70.1 / 100 need not equal the literal 7.01 in floating point, and std::to_string prints six
// decimals ("7.010000").
std::string BrakeWeightIs(double kg)
{
    return "ABS(BrakeWeight - " + std::to_string(kg) + ") < 1e-9";
}

} // namespace

TEST_F(ControllerTest, ThreeFinishedBoutsAreStoredAsOneTestAfterTheLast)
{
    MakeProtocol(1, {7.5, 10, 12.5}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    for (int bout = 0; bout < 3; ++bout) {
        if (bout > 0) {
            ASSERT_TRUE(controller->ResetAndArm());
        }
        RunBout(kBases[bout]);
        // No test row exists until the last bout ends: the counts are 0 after bouts 0 and 1 and 1
        // after bout 2.
        EXPECT_EQ(Rows("KorvelQVXTests"), bout == 2 ? 1 : 0);
    }
    EXPECT_EQ(factory.userInterface->Requests(), 1);
    // The person weight is stored in grams, so 80 kg is kept as 80000; the person and protocol IDs
    // tie the row to the fixture's records.
    EXPECT_EQ(Rows("KorvelQVXTests WHERE PersonWeight = 80000 AND TestDuration = 3 AND SamplingMagnets = 2692 "
                   "AND BrakeWeight = 6000 AND Supervisor = 'Dr. Vale' AND AdditionalInfo = 'Morning session' "
                   "AND PersonID = " + std::to_string(person->GetID()) +
                   " AND ProtocolID = " + std::to_string(protocol->GetID())),
              1);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 3);
    // With brake type 1, each bout's weight is the protocol weight times the person's kilograms
    // over 100: 7.5, 10 and 12.5 at 80 kg give 6, 8 and 10.
    const double kilograms[] = {6.0, 8.0, 10.0};
    for (int bout = 0; bout < 3; ++bout) {
        // No heart beats were sent, so the heart rate log must be empty or NULL.
        EXPECT_EQ(Rows("KorvelQVXBouts WHERE Duration = 3 AND Created > 0 AND IFNULL(LENGTH(HeartRateLog), 0) = 0 AND ExecuteNumber = " +
                       std::to_string(bout) + " AND " + BrakeWeightIs(kilograms[bout])),
                  1)
            << bout;
        EXPECT_EQ(StoredFlywheelLog(bout), BoutLog(kBases[bout]));
    }
    ASSERT_NE(controller->GetStoredTest(), nullptr);
    EXPECT_EQ(controller->GetStoredTest()->GetBouts().size(), 3u);
    EXPECT_EQ(Count("message"), 0);
    EXPECT_TRUE(notices.Texts().empty());
    // The protocol is done: no fourth bout.
    EXPECT_FALSE(controller->ResetAndArm());
}

// The supervisor stops bout 2 of 3 while it runs, or during the rest after
// bout 1, and keeps the incomplete test: it is stored once, with bout 1.
class StopTest : public ControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StopTest, IncompleteTestIsStoredOnceWithTheBoutsFinishedBeforeTheStop)
{
    // During the rest no bout runs, so Stop reports false there, yet the finished first bout still
    // has to be offered.
    const bool duringTheRest = GetParam();
    MakeProtocol(0, {5.0, 6.0, 7.0}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    RunBout(kBases[0]);
    if (duringTheRest) {
        EXPECT_FALSE(controller->Stop());
    } else {
        // Bout 2 is started by a drop and runs for one tick before the stop, so it is not finished
        // and must not be stored.
        ASSERT_TRUE(controller->ResetAndArm());
        Pulses({kBases[1]});
        Drop(kBases[1] + 20000);
        Tick(1);
        EXPECT_TRUE(controller->Stop());
    }
    notices.ScriptAnswers({Answer::Yes});
    EXPECT_TRUE(controller->AskSaveIncomplete());
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 0 AND BrakeWeight = 5.0"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 1);
    EXPECT_EQ(Questions(), std::vector<std::string>{kSaveIncomplete});
    // Declining is the default, so an unthinking confirm keeps nothing.
    EXPECT_EQ(notices.Questions().front().defaultAnswer, Answer::No);

    // Another Stop, or a Restart, stores nothing more and asks nothing.
    EXPECT_FALSE(controller->Stop());
    // Once the test is stored, AskSaveIncomplete reports true again without showing a second
    // question, as the question count below confirms.
    EXPECT_TRUE(controller->AskSaveIncomplete());
    EXPECT_FALSE(controller->ResetAndArm());
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 1);
    EXPECT_EQ(notices.Questions().size(), 1u);
    EXPECT_EQ(factory.userInterface->Requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stop, StopTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "DuringTheRest" : "WhileABoutRuns");
});

TEST_F(ControllerTest, StoppedFirstBoutAsksNothingAndRunsAgainAfterRestart)
{
    MakeProtocol(0, {5.0}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    Pulses({kBases[0]});
    Drop(kBases[0] + 20000);
    // Nothing is finished yet, so there is nothing to keep: no question, and AskSaveIncomplete
    // returns false.
    EXPECT_TRUE(controller->Stop());
    EXPECT_FALSE(controller->AskSaveIncomplete());
    EXPECT_TRUE(notices.Questions().empty());

    // The reader loop ended with the stop and starts again with the bout.
    EXPECT_FALSE(controller->Arm());
    ASSERT_TRUE(controller->ResetAndArm());
    RunBout(kBases[1]);
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(StoredFlywheelLog(0), BoutLog(kBases[1]));
}

TEST_F(ControllerTest, FailedBoutInTheMiddleKeepsTheOthersInTheirPlaces)
{
    MakeProtocol(1, {7.5, 10, 12.5}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    RunBout(kBases[0]);
    ASSERT_TRUE(controller->ResetAndArm());
    // One pulse after the start: no bout can be stored from that.
    Pulses({kBases[1]});
    // The drop starts bout 2, but only one pulse follows it before the final tick ends the bout as
    // failed.
    Drop(kBases[1] + 20000);
    Pulses({kBases[1] + 26496});
    Tick();
    EXPECT_EQ(Count(kBoutFailed), 1);
    // The failure alone asks nothing; the save question comes only when the protocol ends
    // incomplete.
    EXPECT_TRUE(notices.Questions().empty());
    ASSERT_TRUE(controller->ResetAndArm());
    notices.ScriptAnswers({Answer::Yes});
    RunBout(kBases[2]);

    EXPECT_EQ(Questions(), std::vector<std::string>{kSaveIncomplete});
    EXPECT_EQ(factory.userInterface->Requests(), 1);
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 2);
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 0 AND " + BrakeWeightIs(6.0)), 1);
    // The failed bout leaves a gap at ExecuteNumber 1 instead of renumbering the third bout; 12.5
    // kg at 80 kg gives 10.
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 2 AND " + BrakeWeightIs(10.0)), 1);
    EXPECT_EQ(StoredFlywheelLog(2), BoutLog(kBases[2]));
}

TEST_F(ControllerTest, OneBoutTestsStoreTheirWeights)
{
    struct Case {
        std::int32_t brakeType;
        double protocolWeight;
        double personKg;
        double boutKg;
        std::int64_t personGrams;
    };
    const Case cases[] = {
        {1, 7.5, 80.0, 6.0, 80000},
        {1, 10.0, 70.1, 7.01, 70100}, // truncating kg x 1000 would give 70 099 g
        {0, 7.5, 70.25, 7.5, 70250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personKg);
        testSettings.SetPersonWeight(c.personKg);
        MakeProtocol(c.brakeType, {c.protocolWeight}, 1);
        MakeController();
        ASSERT_TRUE(controller->Arm());
        RunBout(kBases[0]);
        // Rows are not cleared between cases, so each case checks only the test it just stored, by
        // its ID.
        const std::string test = std::to_string(controller->GetStoredTest()->GetID());
        EXPECT_EQ(file.QueryInt("SELECT PersonWeight FROM KorvelQVXTests WHERE ID = " + test), c.personGrams);
        EXPECT_EQ(Rows("KorvelQVXBouts WHERE TestID = " + test + " AND " + BrakeWeightIs(c.boutKg)), 1);
    }
}

TEST_F(ControllerTest, BeatsOnOneTimeStampAreReportedAndTheBoutIsStoredWithoutHeartRates)
{
    MakeProtocol(0, {5.0}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    Pulses({kBases[0], kBases[0] + 13248});
    Drop(kBases[0] + 20000);
    // Two beats on one stamp make the heart rate data unusable. The bout is still stored, with no
    // heart rate log.
    Send(kHeartBeatCode, kBases[0] + 30000);
    Send(kHeartBeatCode, kBases[0] + 30000);
    Pulses({kBases[0] + 26496, kBases[0] + 39744, kBases[0] + 52992});
    Tick();
    EXPECT_EQ(Count("message Errors in heartrate data."), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE IFNULL(LENGTH(HeartRateLog), 0) = 0"), 1);
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
}

TEST_F(ControllerTest, TestThatCannotBeStoredIsReportedAndKept)
{
    MakeProtocol(0, {5.0}, 1);
    // The trigger aborts every insert into the test table, so storing fails at its first row.
    file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON KorvelQVXTests BEGIN SELECT RAISE(ABORT, 'no'); END");
    MakeController();
    ASSERT_TRUE(controller->Arm());
    RunBout(kBases[0]);
    EXPECT_EQ(Count(kStoringFailed), 1);
    EXPECT_EQ(controller->GetStoredTest(), nullptr);
    // The failed save leaves the ridden bout in the controller's record, and no bout rows remain
    // in the file.
    EXPECT_EQ(controller->GetTestRecord().GetBouts().size(), 1u);
    EXPECT_TRUE(manager->GetTests(*person).empty());
    EXPECT_EQ(Rows("KorvelQVXBouts"), 0);
}

TEST_F(ControllerTest, PortThatCannotBeOpenedIsReportedAndTheBoutCanStillBeStopped)
{
    // A pinned port whose device is gone.
    std::filesystem::create_directory(folder.Path() / "dosdevices");
    // The link points at a path that does not exist, so the pinned COM port cannot be opened.
    std::filesystem::create_symlink(folder.Path() / "gone",
                                    folder.Path() / "dosdevices" / ("com" + std::to_string(Settings::Instance().GetComPort())));
    factory.useSerialPort = true;
    MakeProtocol(0, {5.0}, 1);
    MakeController();
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Failed to open COM-port"});
    // A controller whose port failed still arms and stops, and has nothing to save.
    ASSERT_TRUE(controller->Arm());
    EXPECT_TRUE(controller->Stop());
    EXPECT_FALSE(controller->AskSaveIncomplete());
}

TEST_F(ControllerTest, ProtocolWithoutBoutsIsRefused)
{
    MakeProtocol(0, {}, 1);
    MakeController();
    EXPECT_FALSE(controller->Arm());
    EXPECT_FALSE(controller->ResetAndArm());
    // Arm and ResetAndArm each refuse with the message, so it is counted twice and the controller
    // never reaches state 2.
    EXPECT_EQ(Count("message The protocol has no bouts to run."), 2);
    EXPECT_EQ(Count("state 2"), 0);
}

// A bout started without the ergometer's stamp, by "Start Timer" (type 0) or
// by two quick pulses with the basket already down (type 3, armed again for
// every bout): the start lies between the pulses around it.
TEST_F(ControllerTest, ManualStartsLieBetweenThePulsesAroundThem)
{
    for (const std::int32_t startType : {0, 3}) {
        SCOPED_TRACE(startType);
        // Each start type rides its own test, so the previous type's rows are removed first.
        file.Exec("DELETE FROM KorvelQVXBouts; DELETE FROM KorvelQVXTests");
        MakeProtocol(0, {5.0, 6.0}, startType);
        MakeController();
        ASSERT_TRUE(controller->Arm());
        for (int bout = 0; bout < 2; ++bout) {
            if (bout > 0) {
                ASSERT_TRUE(controller->ResetAndArm());
            }
            const std::uint32_t t = kBases[bout];
            // Half a second apart, then 0.2 s: the second pair starts a bout
            // of type 3.
            Pulses({t, t + 28800, t + 34560});
            if (startType == 0) {
                // For type 0, Start is called between the pulses at 34560 and 46080, so the start
                // lies between them.
                EXPECT_TRUE(controller->Start());
            }
            Pulses({t + 46080});
            ASSERT_TRUE(WaitFor([&] { return Count("state 3") == bout + 1; }));
            Pulses({t + 57600, t + 69120});
            Tick();
        }
        EXPECT_EQ(Rows("KorvelQVXTests"), 1);
        for (int bout = 0; bout < 2; ++bout) {
            const auto t = static_cast<std::int32_t>(kBases[bout]);
            // The -1 marks the start, and the stamp after it is the midpoint of the pulses around
            // the start: (34560 + 46080) / 2 = 40320.
            EXPECT_EQ(StoredFlywheelLog(bout),
                      (Log{t, t + 28800, t + 34560, -1, t + 40320, t + 46080, t + 57600, t + 69120}));
        }
    }
}

// Fully automatic at 80 rpm: six pulses 11 600 counts apart (80.2 rpm) send
// the start command, 11 800 apart (78.9 rpm) do not.
TEST_F(ControllerTest, AutomaticStartComparesThePedalRateWithTheProtocolsRate)
{
    struct Case {
        std::uint32_t interval;
        int commands;
    };
    // The file's comment gives 11600 counts apart as 80.2 rpm and 11800 as 78.9 rpm. Only the
    // faster one reaches the protocol's 80 rpm.
    for (const Case c : {Case{11600, 1}, Case{11800, 0}}) {
        SCOPED_TRACE(c.interval);
        MakeProtocol(0, {5.0}, 2, 80);
        MakeController();
        ASSERT_TRUE(controller->Arm());
        for (std::uint32_t pulse = 0; pulse < 6; ++pulse)
            Pulses({kBases[1] + pulse * c.interval});
        // The simulated bike counts the start commands it was sent; six pulses at the slower rate
        // must send none.
        EXPECT_EQ(factory.bike->StartCommands(), c.commands);
    }
}
