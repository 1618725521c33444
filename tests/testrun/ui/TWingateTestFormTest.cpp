/*
 * Checks the test window against scripted input. Each test opens the window with a protocol
 * through the fixture's `Open`, then acts on it in one of three ways: clicking its buttons,
 * posting state, time and sample messages, or riding the scripted ergometer. It then reads back
 * the window's labels, button captions, memo, bout rows, timers and recorded beeper tones. Dialogs
 * the window will open are answered ahead of time: `WhenModalIs` and `AnswerTestInfo` are
 * registered before the action that opens the dialog, and `notices.ScriptAnswers` queues the
 * answers to save questions. `Deliver` follows most clicks and posted messages before anything is
 * checked. Tests that loop over cases call `window.reset()` at the end of each pass, so the next
 * `Open` builds a fresh window.
 */
#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

#include "BikeDataReader.h"
#include "ModalDriver.h"
#include "QtWait.h"
#include "StringTable.h"
#include "TNewTestInfoForm.h"
#include "TestWindowEvent.h"
#include "TestWindowFixture.h"

using namespace std::chrono_literals;

namespace {

// Counts the test-window messages of one kind and value that reach a window.
class MessageCounter : public QObject {
public:
    // Holds the message kind and `wParam` to match; `count` starts at zero and is never reset, so
    // one counter serves one window's run.
    MessageCounter(int message, std::int64_t wParam) : message_(message), wParam_(wParam) {}
    // Counts an event only when `TestWindowEvent::Take` yields a message for it and both its kind
    // and `wParam` match. Returning false lets every event, counted or not, go on to the window,
    // so the filter observes without changing what the window does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (TestWindowEvent* m = TestWindowEvent::Take(event); m != nullptr && m->Message() == message_ &&
                                                             m->WParam() == wParam_)
            ++count;
        return false;
    }
    // Read by the test after the actions it wants counted.
    int count = 0;

private:
    int message_;
    std::int64_t wParam_;
};

// Accepts the next test-information dialog unchanged. Call it before the step that stores a test,
// because the store opens that dialog modally and waits for it.
void AnswerTestInfo()
{
    WhenModalIs<TNewTestInfoForm>([](TNewTestInfoForm& dialog) { dialog.accept(); });
}

} // namespace

// Start type 2 is shown as the fully automatic start. With two bouts, only Start and Help are on
// before anything is ridden. `Button` appends "+" for a button that is on and "-" for one that is
// off, so the four captions read as one string.
TEST_F(TestWindowTest, ShowsTheProtocolThePersonAndTheReadyGuidance)
{
    Open({.startType = 2, .weights = {7.5, 10}});
    EXPECT_EQ(window->windowTitle().toStdString(), "Korvel Anaerobic Test - Anna Moss");
    EXPECT_EQ(LabelText("ProtocolLabel"), "Double sprint");
    EXPECT_EQ(LabelText("StartTypeLabel"), "Fully Automatic - Drop basket at 80 RPM");
    EXPECT_EQ(LabelText("BoutsLabel"), "2");
    EXPECT_EQ(LabelText("BoutDurationLabel"), "2");
    EXPECT_EQ(LabelText("RestTimeLabel"), "3");
    EXPECT_EQ(LabelText("PersonWeightLabel"), "80.0");
    EXPECT_EQ(LabelText("LastTestLabel"), "7");
    EXPECT_EQ(LabelText("StartFootLabel"), "Right");
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "7.5");
    EXPECT_FALSE(Control<QLabel>("RestLabel").isVisible());
    EXPECT_EQ(Control<QTreeWidget>("BoutListView").topLevelItem(1)->text(1).toStdString(), "10.0 kg");
    EXPECT_EQ(BoutStatus(0), "-");
    EXPECT_EQ(Memo(), StringTable::Text(1002));
    EXPECT_EQ(Button("StartBitBtn") + Button("StopBitBtn") + Button("AnalysisBitBtn") + Button("HelpBitBtn"),
              "Start+Stop-Analysis-Help+");
}

TEST_F(TestWindowTest, BrakeWeightsInPercentOfBodyWeightAndImperialUnits)
{
    // The `false` selects imperial units: the 7.5 kg load is shown as 16.5 lb, and the group title
    // names the unit. The bout list stays in kilograms, as "7.5 kg".
    Open({.weights = {9.375}, .brakeType = 1}, false); // 9.375 % of 80 kg = 7.5 kg
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "16.5");
    EXPECT_EQ(Control<QGroupBox>("BrakeWeightGroupBox").title().toStdString(), "Brake Weight [lb]");
    EXPECT_EQ(Control<QTreeWidget>("BoutListView").topLevelItem(0)->text(1).toStdString(), "7.5 kg");
}

// A load of 100 kg or more keeps its decimal, in kilograms as the bout list
// beside it shows it, and in pounds.
TEST_F(TestWindowTest, ALoadOfAHundredKilogramsOrMoreKeepsItsDecimal)
{
    // Each pass opens the window once, first in kilograms and then in pounds. `SCOPED_TRACE` names
    // the pass in any failure, and the window is dropped at the end so the next pass opens a new
    // one.
    for (const auto& [metric, shown] : {std::pair{true, "123.5"}, {false, "271.9"}}) {
        SCOPED_TRACE(metric ? "metric" : "imperial");
        Open({.weights = {123.45}}, metric);
        EXPECT_EQ(LabelText("BrakeWeightLabel"), shown);
        EXPECT_EQ(Control<QTreeWidget>("BoutListView").topLevelItem(0)->text(1).toStdString(), "123.5 kg");
        SaveScreenshot(*window, metric ? "TWingateTestForm-123.45-kg" : "TWingateTestForm-123.45-kg-in-pounds");
        window.reset();
    }
}

// 7.5 % of 78 kg is 5850 g: shown as the start dialog and the results show it.
TEST_F(TestWindowTest, APercentBrakeWeightIsShownFromItsExactGrams)
{
    testSettings.SetPersonWeight(78.0);
    Open({.weights = {7.5}, .brakeType = 1});
    // 5850 g rounds half up to 5.9 in both the label and the list. Working from whole grams keeps
    // 5.85 kg from landing just below the half.
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "5.9");
    EXPECT_EQ(Control<QTreeWidget>("BoutListView").topLevelItem(0)->text(1).toStdString(), "5.9 kg");
}

// Every header of the bout list shows whole ("B. Weight" was cut).
TEST_F(TestWindowTest, TheBoutListHeadersShowWhole)
{
    Open({.weights = {7.5, 7.5}});
    const QHeaderView& header = *Control<QTreeWidget>("BoutListView").header();
    // Compares each column's width with the width its header text asks for; `<< c` reports which
    // column came up short.
    for (int c = 0; c < header.count(); ++c)
        EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c)) << c;
}

TEST_F(TestWindowTest, DataTimerAndSamplesBeforeARateFollowTheMagnetCount)
{
    // One sampling variable per case, with the data timer interval it should give and the number
    // of samples the shown rate waits for.
    struct Case {
        std::int32_t samplingVariable;
        int interval;
        int samplesBeforeARate;
    };
    // 2706 and 0 give no whole magnet: the rate of each message is shown.
    for (const Case c : {Case{2692, 269, 4}, Case{449, 44, 24}, Case{2706, 200, 0}, Case{0, 200, 0}}) {
        // Each pass sets the sampling variable before `Open`, since the window reads it when it is
        // built.
        settings.SetSamplingVariable(c.samplingVariable);
        Open({});
        EXPECT_EQ(Control<QTimer>("DataUpdatingTimer").interval(), c.interval) << c.samplingVariable;
        // `i % 2 * 20` alternates 100 and 120, so 2692 posts 100, 120, 100, 120 and still shows 0
        // after the tick.
        for (int i = 0; i < c.samplesBeforeARate; ++i)
            PostSample(100 + i % 2 * 20); // a mean of 110
        window->DataUpdatingTimerTimer();
        EXPECT_EQ(LabelText("RpmLabel"), "0") << c.samplingVariable;
        PostSample(130);
        window->DataUpdatingTimerTimer();
        // The next sample, 130, brings the rate: 110 where samples were gathered first, and the
        // 130 itself for 2706 and 0, which post no earlier samples.
        EXPECT_EQ(LabelText("RpmLabel"), c.samplesBeforeARate > 0 ? "110" : "130") << c.samplingVariable;
        window.reset();
    }
}

// A rate above 32767, here 70000 four times, is clamped to the 16-bit maximum, so the label reads
// 32767 after five samples and one tick.
TEST_F(TestWindowTest, AGlitchRateCountsAsTheLargest16BitRateNotAsANegativeOne)
{
    Open({});
    for (int rate : {70000, 70000, 70000, 70000, 0})
        PostSample(rate);
    window->DataUpdatingTimerTimer();
    EXPECT_EQ(LabelText("RpmLabel"), "32767");
}

// Walks the manual start. Start arms the first bout and turns itself into "Start Timer". Stop
// before any bout is ridden fails the test without a save question. Restart re-arms the same first
// bout with its 7.5 kg load. Start Timer then turns itself off and leaves only Stop on.
TEST_F(TestWindowTest, ManualStartGoesFromStartToStartTimerAndAStopToRestartOnTheSameBout)
{
    Open({.startType = 0, .weights = {7.5, 10}});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Button("StartBitBtn") + Button("StopBitBtn") + Button("HelpBitBtn"), "Start Timer+Stop+Help-");
    EXPECT_EQ(Memo(), StringTable::Text(1004) + "\n \n" + StringTable::Text(1006));
    EXPECT_EQ(BoutStatus(0), "Running");
    EXPECT_TRUE(Control<QTimer>("DataUpdatingTimer").isActive());
    SaveScreenshot(*window, "TWingateTestForm-armed");

    QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Button("StartBitBtn") + Button("StopBitBtn"), "Restart+Stop-");
    EXPECT_EQ(Memo(), "Test failed\n \nClick \"Restart\" to try again");
    // No question is asked, because no bout has been ridden.
    EXPECT_TRUE(notices.Questions().empty()); // no bout to save

    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Button("StartBitBtn"), "Start Timer+");
    EXPECT_EQ(BoutStatus(0), "Running");
    EXPECT_EQ(BoutStatus(1), "-");
    // The brake weight goes back to the first bout's, since the restart is on bout 0 and does not
    // move to bout 1.
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "7.5");

    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton); // Start Timer
    Deliver();
    EXPECT_EQ(Button("StartBitBtn") + Button("StopBitBtn"), "Start Timer-Stop+");
    EXPECT_EQ(Memo(), StringTable::Text(1007));
}

// A rest of 3 takes three rest-timer ticks. The counter named `armed` watches for `WM_TEST_STATE`
// with `wParam` 2, and exactly one such message must arrive once the countdown ends.
TEST_F(TestWindowTest, RestCountdownBeepsTwiceThenArmsTheNextBoutOnce)
{
    Open({.startType = 1, .weights = {7.5, 10}, .restTime = 3});
    MessageCounter armed(WM_TEST_STATE, 2);
    window->installEventFilter(&armed);
    PostState(TestState::Running);
    PostTime(1);
    EXPECT_EQ(LabelText("TimeLabel"), "0:01");
    PostState(TestState::Finished);
    EXPECT_EQ(Memo(), "Bout finished.\n \nPlease continue to the next one.");
    EXPECT_EQ(BoutStatus(0), "Completed");
    EXPECT_EQ(BoutStatus(1), "Waiting...");
    // During the rest the label already shows the next bout's load, 10 kg, and the countdown
    // starts at 0:03.
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "10.0");
    EXPECT_EQ(LabelText("DurationLabel"), "0:03");
    EXPECT_TRUE(Control<QFrame>("RestPanel").isVisible());
    SaveScreenshot(*window, "TWingateTestForm-rest");

    for (int tick = 0; tick < 3; ++tick)
        window->RestTimerTimer();
    Deliver();
    EXPECT_FALSE(Control<QTimer>("RestTimer").isActive());
    EXPECT_FALSE(Control<QFrame>("RestPanel").isVisible());
    EXPECT_EQ(BoutStatus(1), "Running");
    EXPECT_EQ(armed.count, 1);
    EXPECT_EQ(Memo(), StringTable::Text(1004) + "\n \n" + StringTable::Text(1005));
    // The tones are awaited, not checked at once. Two short 800 Hz beeps count down, and a 1000 Hz
    // beep of 600 ms arms the bout.
    ASSERT_TRUE(ProcessEventsUntil([&] { return beeper.tones.Size() == 3; }));
    EXPECT_EQ(beeper.Texts(), (std::vector<std::string>{"800 100", "800 100", "1000 600"}));
    const std::vector<RecordingBeeper::Tone> tones = beeper.tones.Events();
    // `RecordingBeeper` sleeps for each tone's length, so the 100 ms beep plus the 150 ms pause
    // put at least 250 ms between the start of the second tone and the start of the third.
    EXPECT_GE(tones[2].at - tones[1].at, 100ms + 150ms);
}

// With no rest, the first tick arms the next bout at once and sounds only the long arming tone,
// with no countdown beeps.
TEST_F(TestWindowTest, RestTimeZeroArmsTheNextBoutAtTheFirstTick)
{
    Open({.startType = 1, .weights = {7.5, 10}, .restTime = 0});
    PostState(TestState::Running);
    PostState(TestState::Finished);
    window->RestTimerTimer();
    Deliver();
    EXPECT_EQ(BoutStatus(1), "Running");
    ASSERT_TRUE(ProcessEventsUntil([&] { return beeper.tones.Size() == 1; }));
    EXPECT_EQ(beeper.Texts(), std::vector<std::string>{"1000 600"});
}

// A single-bout protocol. The timer is ticked for the protocol's whole work time, which ends the
// last bout and stores the test. `AnswerTestInfo` comes before the ticks because storing opens the
// dialog.
TEST_F(TestWindowTest, AfterTheLastBoutOnlyAnalysisAndHelpAreOn)
{
    Open({.startType = 1, .weights = {7.5}});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    ASSERT_TRUE(StartArmedBout());
    for (int rate : {120, 130, 140, 150, 160})
        PostSample(rate, 150);
    window->DataUpdatingTimerTimer();
    SaveScreenshot(*window, "TWingateTestForm-running");
    AnswerTestInfo();
    for (std::int32_t tick = 0; tick < protocol->GetWorkTime(); ++tick)
        factory.timer->Tick();
    Deliver();
    ASSERT_NE(window->GetController().GetStoredTest(), nullptr);
    EXPECT_EQ(Button("StartBitBtn") + Button("StopBitBtn") + Button("AnalysisBitBtn") + Button("HelpBitBtn"),
              "Start-Stop-Analysis+Help+");
    EXPECT_EQ(Memo(), "Test done\n \nClick \"Analysis\" to see the analysis of the test");
    EXPECT_EQ(BoutStatus(0), "Completed");
    EXPECT_FALSE(Control<QTimer>("DataUpdatingTimer").isActive());
    EXPECT_FALSE(Control<QTimer>("RestTimer").isActive());
    ASSERT_TRUE(ProcessEventsUntil([&] { return beeper.tones.Size() == 1; }));
    // The end of the test is marked by one 900 Hz tone of 300 ms.
    EXPECT_EQ(beeper.Texts(), std::vector<std::string>{"900 300"});
    SaveScreenshot(*window, "TWingateTestForm-finished");
}

// The bouts here run only through posted state messages, so the window moves to the third bout and
// its 7 kg load even though the controller recorded none of them.
TEST_F(TestWindowTest, AFailedMiddleBoutStillMovesTheWindowOnAsItMovesTheController)
{
    Open({.startType = 1, .weights = {5, 6, 7}});
    for (int bout = 0; bout < 2; ++bout) {
        PostState(TestState::Running);
        PostState(TestState::Finished);
    }
    EXPECT_EQ(BoutStatus(2), "Waiting...");
    EXPECT_EQ(LabelText("BrakeWeightLabel"), "7.0");
    PostState(TestState::Running);
    PostState(TestState::Finished);
    EXPECT_EQ(BoutStatus(2), "Completed");
    // The controller rode none of them: nothing is stored to analyse.
    EXPECT_EQ(Buttons(), "Start-Stop-Analysis-Help+");
}

// With sampling variable 0, each sample is shown as it comes. After one sample of 140, the loop
// keeps ticking for up to 3 s until the label falls to 0. The heartbeat timer is expected to be
// stopped by then.
TEST_F(TestWindowTest, NoSampleForTwoSecondsDropsTheShownRateToZero)
{
    settings.SetSamplingVariable(0);
    Open({});
    PostSample(140);
    window->DataUpdatingTimerTimer();
    ASSERT_EQ(LabelText("RpmLabel"), "140");
    EXPECT_TRUE(ProcessEventsUntil([&] {
        window->DataUpdatingTimerTimer();
        return LabelText("RpmLabel") == "0";
    }, 3s));
    EXPECT_FALSE(Control<QTimer>("HeartBeatTimer").isActive());
}

// The info text reaches the memo as plain text, tags included. A message text opens a box whose
// title and text are both captured before the box is accepted.
TEST_F(TestWindowTest, TextsFromTheControllerGoToTheMemoAndToAMessageBox)
{
    Open({});
    auto info = std::make_unique<TestWindowEvent>(WM_TEST_INFO_TEXT, 0, 0);
    info->text = "<b>plain</b>";
    TestWindowEvent::Send(*window, std::move(info));
    EXPECT_EQ(Memo(), "<b>plain</b>");

    std::string shown;
    WhenModalIs<QMessageBox>([&](QMessageBox& box) {
        shown = box.windowTitle().toStdString() + ": " + box.text().toStdString();
        box.accept();
    });
    auto message = std::make_unique<TestWindowEvent>(WM_TEST_MESSAGE, 0, 0);
    message->text = "Bout failed!";
    TestWindowEvent::Send(*window, std::move(message));
    EXPECT_EQ(shown, "Korvel QVX: Bout failed!");
}

// The dialog starts empty. Sixty S characters are typed but only 49 are kept. "Morning", a Return
// and 300 x end as 239 characters beginning "Morningx", so the stored text has no line break after
// "Morning" and is cut short.
TEST_F(TestWindowTest, TheInformationRequestFillsTheRecordFromTheDialog)
{
    Open({});
    CQelTest record;
    bool wasEmpty = false;
    WhenModalIs<TNewTestInfoForm>([&](TNewTestInfoForm& dialog) {
        auto& supervisor = *dialog.findChild<QLineEdit*>("SupervisorEdit");
        auto& memo = *dialog.findChild<QPlainTextEdit*>("AdditionalInfoMemo");
        wasEmpty = supervisor.text().isEmpty() && memo.toPlainText().isEmpty();
        supervisor.setFocus();
        // Typed key by key, so any length limit on the field applies as it would for a user.
        QTest::keyClicks(&supervisor, QString(60, 'S'));
        QTest::keyClick(&supervisor, Qt::Key_Return); // moves on, does not close
        EXPECT_TRUE(dialog.isVisible());
        memo.setFocus();
        QTest::keyClicks(&memo, "Morning");
        QTest::keyClick(&memo, Qt::Key_Return);
        memo.insertPlainText(QString(300, 'x'));
        SaveScreenshot(dialog, "TNewTestInfoForm");
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkBitBtn"), Qt::LeftButton);
    });
    auto request = std::make_unique<TestWindowEvent>(WM_TEST_INFO_REQUEST, 0, 0);
    request->test = &record;
    TestWindowEvent::Send(*window, std::move(request));
    EXPECT_TRUE(wasEmpty);
    EXPECT_EQ(record.GetSupervisor(), std::string(49, 'S'));
    EXPECT_EQ(record.GetAdditionalInfo().size(), 239u);
    EXPECT_EQ(record.GetAdditionalInfo().substr(0, 8), "Morningx");
}

// The button is off then; the command itself still refuses.
TEST_F(TestWindowTest, AnalysisWithoutAStoredTestSaysWhyAndCloses)
{
    Open({});
    PostState(TestState::Finished);
    EXPECT_EQ(Button("AnalysisBitBtn"), "Analysis-");
    std::string shown;
    WhenModalIs<QMessageBox>([&](QMessageBox& box) {
        shown = box.text().toStdString();
        box.accept();
    });
    window->AnalysisBitBtnClick();
    EXPECT_EQ(shown, StringTable::Text(1016));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TestWindowTest, HelpWithoutTheManualSaysItIsMissing)
{
    Open({});
    QTest::mouseClick(&Control<QPushButton>("HelpBitBtn"), Qt::LeftButton);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"QVXManual.pdf not found!"});
}

// The real controller behind the window this time: one bout ridden on the
// scripted ergometer, the information dialog answered, the analysis opened.
TEST_F(TestWindowTest, ARiddenBoutIsStoredAfterTheInformationDialogAndAnalysisOpensItsWindow)
{
    Open({.startType = 1, .weights = {7.5}, .workTime = 3});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    ASSERT_EQ(Button("StopBitBtn"), "Stop+");

    WhenModalIs<TNewTestInfoForm>([](TNewTestInfoForm& dialog) {
        dialog.findChild<QLineEdit*>("SupervisorEdit")->setText("Dr. Vale");
        dialog.findChild<QPlainTextEdit*>("AdditionalInfoMemo")->setPlainText("Morning");
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkBitBtn"), Qt::LeftButton);
    });
    ASSERT_TRUE(RideArmedBout());
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->GetController().GetStoredTest() != nullptr; }));
    EXPECT_EQ(window->GetController().GetStoredTest()->GetSupervisor(), "Dr. Vale");
    EXPECT_EQ(Button("AnalysisBitBtn"), "Analysis+");

    // The analysis window is found among the visible top-level widgets. The test window hides, and
    // the test deletes the analysis window itself.
    QTest::mouseClick(&Control<QPushButton>("AnalysisBitBtn"), Qt::LeftButton);
    QWidget* analysis = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("TBoutAnalysisForm") && top->isVisible())
            analysis = top;
    ASSERT_NE(analysis, nullptr);
    EXPECT_FALSE(window->isVisible());
    delete analysis;
}

// Escape during a running test neither closes the window nor asks anything. The armed bout can
// still be ridden to completion and is recorded.
TEST_F(TestWindowTest, EscapeLeavesARunningTestAsItIs)
{
    Open({.startType = 1, .weights = {7.5, 10}});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    Deliver();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Buttons(), "Start-Stop+Analysis-Help-");
    EXPECT_TRUE(notices.Questions().empty());
    ASSERT_TRUE(RideArmedBout()); // the bout still runs
    Deliver();
    EXPECT_EQ(BoutStatus(0), "Completed");
    EXPECT_EQ(window->GetController().GetTestRecord().GetBouts().size(), 1u);
}

// The close box during a test: the ridden bouts are offered for keeping, as
// after Stop, and the window goes whatever the answer.
TEST_F(TestWindowTest, ClosingDuringATestOffersToKeepTheRiddenBouts)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        Open({.startType = 1, .weights = {7.5, 10}});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        ASSERT_TRUE(RideArmedBout());
        Deliver();
        ASSERT_TRUE(Control<QTimer>("RestTimer").isActive());
        notices.Clear();
        // The answer is queued before `close`, which asks synchronously. For Yes, the dialog
        // answer must also be waiting.
        notices.ScriptAnswers({answer});
        if (answer == Answer::Yes)
            AnswerTestInfo();
        EXPECT_TRUE(window->close());
        EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Do you want to save this incomplete test?"});
        const CQelTest* stored = window->GetController().GetStoredTest();
        ASSERT_EQ(stored != nullptr, answer == Answer::Yes);
        if (stored != nullptr) {
            EXPECT_EQ(stored->GetBouts().size(), 1u);
        }
        window.reset();
    }
}

// The last bout's end is still queued for the window when it closes.
TEST_F(TestWindowTest, ClosingRightAfterTheLastBoutStillStoresTheTest)
{
    Open({.startType = 1, .weights = {7.5}});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    ASSERT_TRUE(RideArmedBout());
    AnswerTestInfo();
    window->close();
    ASSERT_NE(window->GetController().GetStoredTest(), nullptr);
    EXPECT_EQ(window->GetController().GetStoredTest()->GetBouts().size(), 1u);
    EXPECT_TRUE(notices.Questions().empty());
}

// Stop during the rest: kept, the test ends with its analysis; not kept, the
// countdown goes on where it was and arms the next bout.
TEST_F(TestWindowTest, StopDuringTheRestEitherKeepsTheBoutsOrLetsTheCountdownGoOn)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Open({.startType = 1, .weights = {7.5, 10}, .restTime = 3});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        ASSERT_TRUE(RideArmedBout());
        Deliver();
        window->RestTimerTimer();
        ASSERT_EQ(LabelText("DurationLabel"), "0:02");
        notices.ScriptAnswers({answer});
        if (answer == Answer::Yes)
            AnswerTestInfo();
        QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
        Deliver();
        const bool kept = answer == Answer::Yes;
        EXPECT_EQ(window->GetController().GetStoredTest() != nullptr, kept);
        EXPECT_EQ(Buttons(), kept ? "Start-Stop-Analysis+Help+" : "Start-Stop+Analysis-Help-");
        EXPECT_EQ(Control<QTimer>("RestTimer").isActive(), !kept);
        EXPECT_EQ(Control<QFrame>("RestPanel").isVisible(), !kept);
        EXPECT_EQ(LabelText("DurationLabel"), "0:02");
        if (!kept) {
            window->RestTimerTimer();
            window->RestTimerTimer();
            Deliver();
            EXPECT_EQ(BoutStatus(1), "Running");
            EXPECT_EQ(Buttons(), "Start-Stop+Analysis-Help-");
        }
        window.reset();
    }
}

// With no rest, one tick arms the second bout. Stop with Yes stores the incomplete test; Start
// then reads "Restart" but stays off.
TEST_F(TestWindowTest, AfterAnIncompleteTestIsStoredOnlyAnalysisAndHelpAreOn)
{
    Open({.startType = 1, .weights = {7.5, 10}, .restTime = 0});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    ASSERT_TRUE(RideArmedBout());
    Deliver();
    window->RestTimerTimer(); // the second bout is armed
    Deliver();
    ASSERT_EQ(Button("StopBitBtn"), "Stop+");
    notices.ScriptAnswers({Answer::Yes});
    AnswerTestInfo();
    QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
    Deliver();
    ASSERT_NE(window->GetController().GetStoredTest(), nullptr);
    EXPECT_EQ(Buttons(), "Restart-Stop-Analysis+Help+");
}

// The rate shown after Restart is of the new try only, not the mean of the
// pedalling before the stop.
TEST_F(TestWindowTest, ARestartShowsOnlyTheRateOfTheNewTry)
{
    Open({.startType = 1, .weights = {7.5}});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    for (int rate : {150, 150, 150, 150, 150})
        PostSample(rate);
    window->DataUpdatingTimerTimer();
    ASSERT_EQ(LabelText("RpmLabel"), "150");
    QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
    Deliver();
    ASSERT_EQ(Button("StartBitBtn"), "Restart+");

    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    ASSERT_EQ(Button("StopBitBtn"), "Stop+");
    PostSample(60);
    window->DataUpdatingTimerTimer();
    EXPECT_EQ(LabelText("RpmLabel"), "0");
}

// The adapter pulled three seconds into the second of two 8-second bouts:
// the user is told plainly, the bout stops there and is not counted (its
// seconds run out on nothing), and the bout ridden before is offered for
// keeping. Plugged in again, Restart reads the port anew, and the test is
// stored with the second bout as ridden after the restart.
TEST_F(TestWindowTest, APulledCableIsToldTheBoutIsNotCountedAndRestartReadsThePortAgain)
{
    // Three of the second bout's eight seconds pass before the hang-up. The connection-lost notice
    // and the save question, answered No, must both appear.
    UseErgometer();
    Open({.startType = 1, .weights = {7.5, 10}, .restTime = 0, .workTime = 8});
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    ASSERT_TRUE(RideArmedBout());
    Deliver();
    window->RestTimerTimer(); // the second bout is armed
    ASSERT_TRUE(StartArmedBout());
    for (int tick = 0; tick < 3; ++tick)
        factory.timer->Tick();

    notices.ScriptAnswers({Answer::No});
    ergometer->HangUp();
    ASSERT_TRUE(ProcessEventsUntil([&] { return notices.Texts().size() == 2; })) << Memo();
    EXPECT_EQ(notices.Texts(), (std::vector<std::string>{kConnectionLostText, "Do you want to save this incomplete test?"}));
    Deliver();
    EXPECT_EQ(Memo(), "Test failed\n \nThe connection to the ergometer was lost.\n \nClick \"Restart\" to try again");
    EXPECT_EQ(Buttons(), "Restart+Stop-Analysis-Help+");
    SaveScreenshot(*window, "TWingateTestForm-link-lost");
    // The bout's remaining seconds, 3 through 7, are ticked out. The record still holds only the
    // first bout, and Restart stays the only way on.
    for (int tick = 3; tick < 8; ++tick)
        factory.timer->Tick();
    Deliver();
    EXPECT_NE(BoutStatus(1), "Completed");
    EXPECT_EQ(window->GetController().GetTestRecord().GetBouts().size(), 1u);
    EXPECT_EQ(Buttons(), "Restart+Stop-Analysis-Help+");

    // A fresh ergometer stands in for the re-plugged adapter. Restart re-arms bout 1, and the
    // stored second bout's flywheel log must hold exactly the pulse stamps ridden after the
    // restart.
    UseErgometer(); // plugged in again
    QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Memo(), StringTable::Text(1004) + "\n \n" + StringTable::Text(1005));
    EXPECT_EQ(BoutStatus(1), "Running");
    AnswerTestInfo();
    const std::optional<std::vector<std::uint32_t>> ridden = StartArmedBout();
    ASSERT_TRUE(ridden);
    for (int tick = 0; tick < 8; ++tick)
        factory.timer->Tick();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->GetController().GetStoredTest() != nullptr; }));
    const CQelTest& stored = *window->GetController().GetStoredTest();
    ASSERT_EQ(stored.GetBouts().size(), 2u);
    EXPECT_EQ(ErgometerSimulator::PulseStamps(ErgometerSimulator::FromLog(stored.GetBouts().back().GetFlyWheelLog())),
              *ridden);
    // No further notice appears after the restart; the two from the hang-up remain the only ones.
    EXPECT_EQ(notices.Texts().size(), 2u);
}

// The adapter is pulled while the question whether to keep the bout ridden
// (Stop in the rest) is open. The user is told the link is lost, but no
// second question comes over the first, and the answer given counts: kept,
// the test is stored once and shown stored; not kept, nothing is stored and
// the window waits for Restart.
TEST_F(TestWindowTest, APulledCableWhileTheSaveQuestionIsOpenAsksNothingMoreAndTheAnswerCounts)
{
    // `testsBefore` counts the stored tests before the run, so the check afterward proves exactly
    // one new row when kept and none when not.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        const bool kept = answer == Answer::Yes;
        SCOPED_TRACE(kept ? "kept" : "not kept");
        UseErgometer();
        Open({.startType = 1, .weights = {7.5, 10}, .restTime = 3});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        ASSERT_TRUE(RideArmedBout());
        Deliver();
        window->RestTimerTimer();
        const std::int64_t testsBefore = file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests");
        notices.Clear();
        notices.ScriptAnswers({answer});
        if (kept)
            AnswerTestInfo();
        bool told = false;
        // The hang-up happens inside the open save question. The connection-lost notice must
        // arrive during that question, and only that one notice is added, so the save question is
        // not asked again.
        notices.WhileAsking([&] {
            ergometer->HangUp();
            const auto lost = [&] {
                const std::vector<std::string> texts = notices.Texts();
                return std::find(texts.begin(), texts.end(), kConnectionLostText) != texts.end();
            };
            told = ProcessEventsUntil(lost);
        });
        QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
        Deliver();

        EXPECT_TRUE(told);
        EXPECT_EQ(notices.Texts(), (std::vector<std::string>{"Do you want to save this incomplete test?", kConnectionLostText}));
        const CQelTest* stored = window->GetController().GetStoredTest();
        ASSERT_EQ(stored != nullptr, kept);
        EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), testsBefore + (kept ? 1 : 0));
        if (kept) {
            EXPECT_EQ(stored->GetBouts().size(), 1u);
            EXPECT_EQ(Memo(), "The incomplete test has been saved.\n \n" + StringTable::Text(1009));
            EXPECT_EQ(Buttons(), "Restart-Stop-Analysis+Help+");
        } else {
            EXPECT_EQ(Memo(), "Test failed\n \nThe connection to the ergometer was lost.\n \nClick \"Restart\" to try again");
            EXPECT_EQ(Buttons(), "Restart+Stop-Analysis-Help+");
            EXPECT_FALSE(Control<QTimer>("RestTimer").isActive());
        }
        SaveScreenshot(*window, kept ? "TWingateTestForm-link-lost-while-asking-kept"
                                     : "TWingateTestForm-link-lost-while-asking-not-kept");
        window.reset();
    }
}

// After an incomplete test is kept, whether the Stop came in a bout or in
// the rest after one: the guidance says it is stored, the live chart stops,
// no row says a bout waits or runs, the brake weight is that of the last
// bout kept, and only Analysis and Help are on.
TEST_F(TestWindowTest, AKeptIncompleteTestIsShownStoredWithNothingRunningOrWaiting)
{
    UseErgometer();
    // In the bout case, three rest ticks arm the second bout and it is started. In the rest case,
    // Stop comes while the countdown runs. Either way only the first bout is kept. Start reads
    // "Restart" only when Stop came in a bout.
    for (const bool inTheRest : {false, true}) {
        SCOPED_TRACE(inTheRest ? "in the rest" : "in a bout");
        Open({.startType = 1, .weights = {7.5, 10, 12.5}, .restTime = 3});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        ASSERT_TRUE(RideArmedBout());
        Deliver();
        if (!inTheRest) {
            for (int tick = 0; tick < 3; ++tick)
                window->RestTimerTimer();
            ASSERT_TRUE(StartArmedBout());
        }
        ASSERT_TRUE(Control<QTimer>("DataUpdatingTimer").isActive());
        notices.ScriptAnswers({Answer::Yes});
        AnswerTestInfo();
        QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
        Deliver();

        ASSERT_NE(window->GetController().GetStoredTest(), nullptr);
        EXPECT_EQ(window->GetController().GetStoredTest()->GetBouts().size(), 1u);
        EXPECT_EQ(Memo(), "The incomplete test has been saved.\n \n" + StringTable::Text(1009));
        EXPECT_EQ(Buttons(), inTheRest ? "Start-Stop-Analysis+Help+" : "Restart-Stop-Analysis+Help+");
        EXPECT_EQ(BoutStatus(0) + "|" + BoutStatus(1) + "|" + BoutStatus(2), "Completed|-|-");
        // The kept bout's brake weight, not that of a bout nobody rode.
        EXPECT_EQ(LabelText("BrakeWeightLabel"), "7.5");
        EXPECT_FALSE(Control<QTimer>("DataUpdatingTimer").isActive());
        EXPECT_FALSE(Control<QTimer>("RestTimer").isActive());
        EXPECT_FALSE(Control<QFrame>("RestPanel").isVisible());
        SaveScreenshot(*window, inTheRest ? "TWingateTestForm-kept-in-the-rest" : "TWingateTestForm-kept-in-a-bout");
        window.reset();
    }
}

// The protocol's last bout fails at its end (its log has nothing before the
// basket drop). What the window says and offers then follows what was
// stored: a test with nothing kept is not told as done and offers no
// analysis, and a kept one is told as the incomplete test it is, with the
// brake weight of its last kept bout.
TEST_F(TestWindowTest, WhenTheLastBoutFailsTheWindowTellsWhatWasStoredAndOffersOnlyItsAnalysis)
{
    // Each case names the dialog answer, if any, and what should be stored. `stored` counts bouts,
    // with 0 meaning no test was stored, and the memo, button captions and brake weight are the
    // values expected afterward.
    struct Case {
        const char* name;
        std::vector<double> weights;
        std::optional<Answer> answer; // to the offer to keep the bouts before
        const char* screenshot;
        std::size_t stored; // bouts; 0 for no stored test
        std::string memo;
        std::string buttons;
        std::string brakeWeight;
    };
    const std::string notSaved = "Test failed\n \nThe test has not been saved.";
    const std::vector<Case> cases{
        {"its only bout", {7.5}, std::nullopt, "only", 0, notSaved, "Start-Stop-Analysis-Help+", "7.5"},
        {"the first bout not kept",
         {7.5, 10},
         Answer::No,
         "not-kept",
         0,
         notSaved,
         "Start-Stop-Analysis-Help+",
         "10.0"},
        {"the first bout kept",
         {7.5, 10},
         Answer::Yes,
         "kept",
         1,
         "The incomplete test has been saved.\n \n" + StringTable::Text(1009),
         "Start-Stop-Analysis+Help+",
         "7.5"},
    };
    UseErgometer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({.startType = 1, .weights = c.weights, .restTime = 0});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        // With two bouts, the first is ridden and the rest skipped, so the failing ride is always
        // the protocol's last bout.
        if (c.weights.size() > 1) {
            ASSERT_TRUE(RideArmedBout());
            Deliver();
            window->RestTimerTimer(); // the last bout is armed
        }
        notices.Clear();
        if (c.answer)
            notices.ScriptAnswers({*c.answer});
        // Collects the text of every message box. Exactly one, "Bout failed!", is expected from
        // the drop before any pulse.
        std::string boxes;
        WhenModalIs<QMessageBox>([&](QMessageBox& box) {
            boxes += box.text().toStdString();
            box.accept();
        });
        if (c.stored > 0)
            AnswerTestInfo();
        // `Drop::BeforeAnyPulse` leaves the bout's log empty before the basket drop, which makes
        // it fail.
        ASSERT_TRUE(RideArmedBout(Drop::BeforeAnyPulse));
        Deliver();

        EXPECT_EQ(boxes, "Bout failed!");
        EXPECT_EQ(notices.Questions().size(), c.answer ? 1u : 0u);
        const CQelTest* stored = window->GetController().GetStoredTest();
        ASSERT_EQ(stored != nullptr ? stored->GetBouts().size() : 0u, c.stored);
        EXPECT_EQ(Memo(), c.memo);
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(LabelText("BrakeWeightLabel"), c.brakeWeight);
        EXPECT_FALSE(Control<QTimer>("DataUpdatingTimer").isActive());
        SaveScreenshot(*window, std::string("TWingateTestForm-last-bout-failed-") + c.screenshot);
        // Nothing more is asked when the window closes.
        notices.Clear();
        window->close();
        EXPECT_TRUE(notices.Texts().empty());
        window.reset();
    }
}

// A bout stopped and not kept, by Stop or by a pulled cable, while armed or
// running: nothing runs while the window waits for Restart, and the bout's
// row says it waits; Restart runs it again.
TEST_F(TestWindowTest, ABoutStoppedAndNotKeptWaitsForRestartAndItsRowNeverSaysRunning)
{
    // Four cases: Stop or a pulled cable, while the first bout is armed or running, or during the
    // second bout. Each answers No if asked. A question is asked only when a first bout was
    // ridden, and the stopped bout's row must read "Waiting...", never "Running".
    enum class End { Stop, PulledCable };
    struct Case {
        const char* name;
        bool firstRidden; // the stopped bout is the second, and the first is not kept
        bool started;     // armed only, or running
        End end;
        std::string rows;
    };
    const std::vector<Case> cases{
        {"Stop while the first bout is armed", false, false, End::Stop, "Waiting...|-"},
        {"Stop in the second bout", true, true, End::Stop, "Completed|Waiting..."},
        {"the cable pulled in the first bout", false, true, End::PulledCable, "Waiting...|-"},
        {"the cable pulled in the second bout", true, true, End::PulledCable, "Completed|Waiting..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseErgometer();
        Open({.startType = 1, .weights = {7.5, 10}, .restTime = 0, .workTime = 8});
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        Deliver();
        if (c.firstRidden) {
            ASSERT_TRUE(RideArmedBout());
            Deliver();
            window->RestTimerTimer(); // the second bout is armed
            Deliver();
        }
        if (c.started) {
            ASSERT_TRUE(StartArmedBout());
        }
        notices.Clear();
        notices.ScriptAnswers({Answer::No});
        if (c.end == End::Stop)
            QTest::mouseClick(&Control<QPushButton>("StopBitBtn"), Qt::LeftButton);
        else
            ergometer->HangUp();
        // Waits rather than checks once, because after a hang-up Restart comes on only when the
        // lost connection is noticed.
        ASSERT_TRUE(ProcessEventsUntil([&] { return Button("StartBitBtn") == "Restart+"; })) << Memo();
        Deliver();

        EXPECT_EQ(notices.Questions().size(), c.firstRidden ? 1u : 0u);
        EXPECT_EQ(window->GetController().GetStoredTest(), nullptr);
        EXPECT_EQ(BoutStatus(0) + "|" + BoutStatus(1), c.rows);
        EXPECT_EQ(Buttons(), "Restart+Stop-Analysis-Help+");
        EXPECT_FALSE(Control<QTimer>("DataUpdatingTimer").isActive());
        EXPECT_FALSE(Control<QTimer>("RestTimer").isActive());
        SaveScreenshot(*window, std::string("TWingateTestForm-stopped-") +
                                    (c.end == End::Stop ? "by-stop-" : "by-cable-") +
                                    (c.firstRidden ? "second" : "first"));

        // After a pulled cable, a new ergometer must be in place before Restart reads the port.
        if (c.end == End::PulledCable)
            UseErgometer(); // plugged in again
        QTest::mouseClick(&Control<QPushButton>("StartBitBtn"), Qt::LeftButton);
        Deliver();
        EXPECT_EQ(Buttons(), "Restart-Stop+Analysis-Help-");
        // Restart runs the stopped bout again: bout 1 if the first was ridden, otherwise bout 0.
        EXPECT_EQ(BoutStatus(c.firstRidden ? 1 : 0), "Running");
        window.reset();
    }
}
