/*
 * Tests the protocol selection dialog by driving its named child controls against a test database,
 * simulated ergometers in a temporary program folder and a recorder that collects the messages the
 * dialog gives instead of showing them. StartDialogTest opens the dialog with a fixed clock, so
 * age labels do not depend on the real day, and keeps the shared Settings singleton from leaving
 * anything changed behind. ReadyStartDialogTest builds on it with one ergometer on COM1, the
 * stored port set to match, and a one-bout Wingate protocol. Each test selects rows, clicks
 * buttons or answers the protocol editor through WhenModalIs, then checks labels, the stored port,
 * the test settings rows and the person's weight.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <memory>

#include "AppDatabase.h"
#include "ComPortConnection.h"
#include "Controls.h"
#include "ElidingLabel.h"
#include "ErgometerSimulator.h"
#include "FlywheelInertia.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "Settings.h"
#include "TProtocolEditorForm.h"
#include "TProtocolSelectionForm.h"
#include "TempProgramFolder.h"
#include "UpDownEdit.h"

namespace {

using namespace std::chrono;

// Counts whole days from the fixed epoch in the code to the date and adds the fraction of a day,
// so 0.5 is noon; birth dates and the dialog's clock both use this count.
double DayCount(year_month_day date, double fraction = 0)
{
    return (sys_days(date) - sys_days(1899y / December / 30)).count() + fraction;
}

class StartDialogTest : public ::testing::Test {
protected:
    // Settings is one shared instance, so every test starts from port 3 and a sampling variable of
    // 2692, which the settings tests map to one magnet; a fixed birth date makes the age labels
    // known.
    StartDialogTest()
    {
        Settings::Instance().SetComPort(3);
        Settings::Instance().SetSamplingVariable(2692);
        person.SetDateOfBirth(DayCount(1983y / July / 4));
    }

    // The settings keep the ports the dialog chose: write them to this
    // test's folder, and read them back so that nothing is left changed for
    // the program's end to write beside the test program.
    ~StartDialogTest() override
    {
        Settings::Instance().Save();
        Settings::Instance().Load();
    }

    // The lambda copies now and serves as the dialog's clock; by default it is noon on the
    // person's thirtieth birthday. The dialog is shown so that visibility, layout and size checks
    // see it as the user would.
    std::unique_ptr<TProtocolSelectionForm> Open(double now = DayCount(2013y / July / 4, 0.5))
    {
        auto dialog = std::make_unique<TProtocolSelectionForm>(nullptr, person, db.Manager(), [now] { return now; });
        dialog->show();
        return dialog;
    }

    static QString Text(const QWidget& form, const char* label) { return Control<QLabel>(form, label).text(); }
    // The label's text as it reads: a blank that does not break is a blank.
    static QString Shown(const QWidget& form, const char* label)
    {
        return Text(form, label).replace(QChar::Nbsp, QChar(' '));
    }
    static QPushButton& Button(const QWidget& form, const char* name) { return Control<QPushButton>(form, name); }
    static UpDownEdit& UpDown(const QWidget& form, const char* name) { return Control<UpDownEdit>(form, name); }

    // Each string joins the texts of one row's columns, as in "Wingate 1" for a name and its test
    // count.
    static QStringList Rows(const QWidget& form) { return RowTexts(Control<QTreeView>(form, "ProtocolListView")); }

    // Finds the first row whose column-0 text equals the name exactly and makes it current, which
    // fills the dialog's description labels. ASSERT_FALSE in a void helper returns only from the
    // helper, so the test itself runs on after a failed match.
    static void Select(const QWidget& form, const QString& name)
    {
        auto& view = Control<QTreeView>(form, "ProtocolListView");
        const QModelIndexList found =
            view.model()->match(view.model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        view.setCurrentIndex(found.first());
    }

    // Marks the current entry with " *", so a box holding COM1 and COM3 with COM3 chosen gives
    // {"COM1", "COM3 *"}.
    static QStringList Ports(const QWidget& form)
    {
        const auto& box = Control<QComboBox>(form, "COMComboBox");
        QStringList ports;
        for (int i = 0; i < box.count(); ++i)
            ports << box.itemText(i) + (i == box.currentIndex() ? " *" : "");
        return ports;
    }

    // Reads one text value from the person's test settings row. With "COUNT(*)" the result is "0"
    // when nothing was stored.
    std::string StoredSettings(const std::string& columns)
    {
        return db.File().QueryText("SELECT " + columns + " FROM KorvelQVXTestSettings WHERE PersonID = " +
                                   std::to_string(person.GetID()));
    }

    // Members are built in this order; person refers into db, so it must stay declared after db.
    NotificationRecorder recorder;
    TempProgramFolder folder;
    AppDatabase db;
    CQelPerson& person = db.AddPerson("Anna", "Berg");
};

// The test of the table's port: one ergometer on COM1, protocols to choose.
class ReadyStartDialogTest : public StartDialogTest {
protected:
    // Runs after the base constructor and its ergometer member, so port 3 is replaced by 1 while
    // the COM1 simulator already exists. With free ports pinned to nothing, the dialog offers only
    // the ports of simulators.
    ReadyStartDialogTest()
    {
        Settings::Instance().SetComPort(1);
        folder.PinFreePortsToNothing();
    }

    // Continues with the protocol; true when the dialog closed with OK.
    static bool Continue(TProtocolSelectionForm& dialog, const QString& protocol)
    {
        Select(dialog, protocol);
        Button(dialog, "ContinueBitBtn").click();
        return dialog.result() == QDialog::Accepted;
    }

    // One simulated ergometer on COM1 in the test's folder.
    ErgometerSimulator ergometer{folder.Path(), 1};
    // One bout of 7.5, in kilograms unless a test sets another brake type.
    CQelProtocol& wingate = db.AddProtocol("Wingate", {7.5});
};

TEST_F(StartDialogTest, ChoosesTheStoredPortAndShowsTheLivePedalRateOfTheChosenOne)
{
    // Two live simulators; the stored port 3 decides which one the dialog chooses.
    ErgometerSimulator com1(folder.Path(), 1);
    ErgometerSimulator com3(folder.Path(), 3);
    // A name that cannot be stored is not offered, however it is pinned.
    ErgometerSimulator com30(folder.Path(), 30);
    folder.PinFreePortsToNothing();
    db.AddProtocol("Wingate", {7.5});

    auto dialog = Open();
    const QWidget& form = *dialog;
    // COM3 is checked because the base constructor stored port 3; COM30 is left out.
    EXPECT_EQ(Ports(form), (QStringList{"COM1", "COM3 *"}));
    // Three dashes until a full message has been read from the chosen port.
    EXPECT_EQ(Text(form, "StatusLabel"), "- - -");

    // Six pulses a second on one magnet: 9600 counts apart, 96.9 rpm shown
    // truncated, one message read per tick.
    ASSERT_TRUE(com3.Play(ErgometerSimulator::Ride(1000, 3, 6), ErgometerSimulator::Pace::AsFastAsPossible));
    // Events are processed until the rate arrives from the simulator, so the dialog's timer and
    // serial reading both run.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Text(form, "StatusLabel") == "96 RPM"; }));
    Select(form, "Wingate");
    SaveScreenshot(*dialog, "TProtocolSelectionForm");
    EXPECT_TRUE(KeepsItsSize(*dialog));

    // Another port: the check moves there and the settings keep it.
    Control<QComboBox>(form, "COMComboBox").setCurrentIndex(0);
    EXPECT_EQ(Settings::Instance().GetComPort(), 1);
    // Half a message is left in the port, not waited for.
    ASSERT_TRUE(com1.Send({0x80, 0, 0}));
    // Waits until the three bytes are in COM1's input, then gives the dialog over half a second of
    // ticks; the count staying at three shows it left them unread and the label kept its dashes.
    EXPECT_TRUE(ProcessEventsUntil([&] { return com1.PendingInput() == 3; }));
    ProcessEventsFor(milliseconds(600));
    EXPECT_EQ(Text(form, "StatusLabel"), "- - -");
    EXPECT_EQ(com1.PendingInput(), 3);
    // COM3 was let go: another program can have it now.
    ComPortConnection other;
    // Opening COM3 elsewhere succeeds only because the dialog closed it when the choice moved to
    // COM1.
    EXPECT_TRUE(other.Open("COM3"));
    EXPECT_TRUE(recorder.Texts().empty());
}

// With every port pinned to nothing, the dialog reports it on opening, and Continue with a
// protocol chosen refuses with an error notice, stays open and writes no test settings row.
TEST_F(StartDialogTest, WithoutPortsItSaysSoAndContinueAsksForOne)
{
    folder.PinFreePortsToNothing();
    db.AddProtocol("Wingate", {7.5});
    auto dialog = Open();
    EXPECT_TRUE(Ports(*dialog).isEmpty());
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"No valid COM-ports available!"});

    // Clears the opening message so that only Continue's notice is counted.
    recorder.Clear();
    Select(*dialog, "Wingate");
    Button(*dialog, "ContinueBitBtn").click();
    ASSERT_EQ(recorder.Notices().size(), 1u);
    const Notice notice = recorder.Notices()[0];
    EXPECT_EQ(notice.text, "Please select a COM-port before starting test!");
    EXPECT_EQ(notice.caption, "Error");
    EXPECT_EQ(notice.icon, NoticeIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(StoredSettings("COUNT(*)"), "0");
}

// Age, weight and ergometer labels are filled from the person and Settings when the dialog opens.
TEST_F(ReadyStartDialogTest, PersonPanelShowsAgeWeightAndTheErgometerSettings)
{
    struct AgeCase {
        double now;
        QString age;
    };
    // On the thirtieth birthday, even late in the day, the label shows 29; from the next day on it
    // shows 30.
    const AgeCase ages[] = {
        {DayCount(2013y / July / 4, 0.99), "29 years"},
        {DayCount(2013y / July / 5), "30 years"},
    };
    // Each pass opens a fresh dialog with its own clock; the one of the pass before is destroyed
    // when its unique_ptr leaves scope.
    for (const AgeCase& c : ages) {
        auto dialog = Open(c.now);
        EXPECT_EQ(Text(*dialog, "NameLabel"), "Anna Berg");
        EXPECT_EQ(Text(*dialog, "AgeLabel"), c.age);
    }

    auto dialog = Open();
    // A sampling variable of 2692 reads "Default", one magnet; 449 reads as its value divided by
    // 10000, six magnets.
    EXPECT_EQ(Text(*dialog, "VariableLabel"), "Default");
    EXPECT_EQ(Text(*dialog, "MagnetLabel"), "1");
    EXPECT_EQ(Text(*dialog, "InertiaLabel"), "0.91");
    // With no stored test settings the right foot is the start foot.
    EXPECT_TRUE(Control<QRadioButton>(*dialog, "RightRadioButton").isChecked());

    Settings::Instance().SetSamplingVariable(449);
    dialog = Open();
    EXPECT_EQ(Text(*dialog, "VariableLabel"), "0.0449");
    EXPECT_EQ(Text(*dialog, "MagnetLabel"), "6");
    // Put back so that the settings saved by the destructor keep the fixture's value.
    Settings::Instance().SetSamplingVariable(2692);
}

TEST_F(ReadyStartDialogTest, TheNameIsShownAsPlainText)
{
    person.SetFirstName("<b>Anna</b>");
    auto dialog = Open();
    // Plain text format keeps markup in a name from being rendered; the tags show as typed.
    EXPECT_EQ(Control<QLabel>(*dialog, "NameLabel").textFormat(), Qt::PlainText);
    EXPECT_EQ(Text(*dialog, "NameLabel"), "<b>Anna</b> Berg");
}

// Sized once everything is filled in: the widest name the database holds
// keeps the dialog on the screen (cut, whole in its tooltip), and choosing
// any protocol cuts none of its texts.
TEST_F(ReadyStartDialogTest, TheWidestTextsStayWholeAndTheDialogOnTheScreen)
{
    // W is among the widest letters, and these lengths are the widest names the test takes the
    // database to hold.
    const std::string first(50, 'W');
    const std::string last(75, 'W');
    person.SetFirstName(first);
    person.SetLastName(last);
    CQelProtocol& automatic = db.AddProtocol("Automatic start at the highest pedal rate", {7.5, 7.5, 7.5});
    db.EditProtocol(automatic, [&](CQelProtocol& edited) {
        // Start type 2 with three-digit pedal rate gives the longest automatic start text, as
        // "Fully Automatic - Drop basket at 999 RPM".
        edited.SetStartType(2);
        edited.SetRPMForAutoStart(999);
    });
    CQelProtocol& manual = db.AddProtocol("Dropped by hand", {7.5});
    db.EditProtocol(manual, [&](CQelProtocol& edited) {
        edited.SetStartType(1);
    });

    auto dialog = Open();
    // Waits until the window is exposed, so that the frame geometry includes the window manager's
    // frame and the screen is known.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }));
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_LE(dialog->frameGeometry().width(), screen.width());
    EXPECT_LE(dialog->frameGeometry().height(), screen.height());
    EXPECT_TRUE(KeepsItsSize(*dialog));

    const auto& name = Control<ElidingLabel>(*dialog, "NameLabel");
    EXPECT_EQ(name.text().toStdString(), first + " " + last);
    // The label cuts the name and ends it with the ellipsis character; its text and tooltip stay
    // whole.
    EXPECT_TRUE(name.ShownText().endsWith(QChar(0x2026))) << name.ShownText().toStdString();
    EXPECT_EQ(name.toolTip().toStdString(), first + " " + last);

    // The size after opening is the one every selection must keep.
    const QSize size = dialog->size();
    for (const char* protocol : {"Automatic start at the highest pedal rate", "Dropped by hand", "Wingate"}) {
        SCOPED_TRACE(protocol);
        Select(*dialog, protocol);
        // A short pause lets the layout settle after the labels change.
        ProcessEventsFor(milliseconds(20));
        EXPECT_EQ(LabelsNotWhole(*dialog), std::vector<std::string>{});
        EXPECT_EQ(dialog->size(), size);
    }
    Select(*dialog, "Automatic start at the highest pedal rate");
    SaveScreenshot(*dialog, "TProtocolSelectionForm-widest-names");

    // A short name shows whole, without a tooltip.
    person.SetFirstName("Anna");
    person.SetLastName("Berg");
    dialog = Open();
    EXPECT_EQ(Control<ElidingLabel>(*dialog, "NameLabel").ShownText(), "Anna Berg");
    EXPECT_TRUE(Control<ElidingLabel>(*dialog, "NameLabel").toolTip().isEmpty());
}

// The dialog keeps its size whatever protocol is chosen, also once one is
// created in it: Continue and Close stay where the pointer aims, and every
// text of the chosen protocol shows whole.
TEST_F(ReadyStartDialogTest, ChoosingOrCreatingAProtocolNeverMovesTheButtons)
{
    // 78 kg, so percent brakes show a weight in kilograms beside the percent.
    person.SetWeight(78000);
    const struct {
        const char* name;
        std::vector<double> weights;
        int brakeType;
        int startType;
    } kinds[] = {
        {"Single in percent", {7.5}, 1, 1},
        {"Sprints in kilograms", std::vector<double>(6, 7.5), 0, 0},
        {"Sprints in percent", std::vector<double>(8, 7.5), 1, 2},
    };
    for (const auto& kind : kinds) {
        CQelProtocol& protocol = db.AddProtocol(kind.name, kind.weights);
        db.EditProtocol(protocol, [&](CQelProtocol& edited) {
            edited.SetBrakeType(kind.brakeType);
            edited.SetStartType(kind.startType);
            // A rest time makes the rest labels visible, so their texts are part of the layout.
            edited.SetRestTime(30);
        });
    }
    auto dialog = Open();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }));
    // Where each button is on the screen.
    const auto buttons = [&] {
        std::vector<std::string> where;
        for (const char* name : {"ContinueBitBtn", "CloseBitBtn"}) {
            const QPushButton& button = Button(*dialog, name);
            const QPoint at = button.mapToGlobal(QPoint());
            where.push_back(std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
                            std::to_string(button.width()) + "x" + std::to_string(button.height()));
        }
        return where;
    };
    const std::vector<std::string> opened = buttons();
    // Wingate comes first and last to check that going back to a short protocol moves nothing
    // either.
    for (const char* protocol : {"Wingate", "Single in percent", "Sprints in kilograms", "Sprints in percent", "Wingate"}) {
        SCOPED_TRACE(protocol);
        Select(*dialog, protocol);
        ProcessEventsFor(milliseconds(20));
        EXPECT_EQ(buttons(), opened);
        EXPECT_EQ(LabelsNotWhole(*dialog), std::vector<std::string>{});
    }

    // The handler is registered before the click that opens the editor, because the editor runs
    // modally inside that click; it names the protocol, chooses percent brakes, adds four bouts
    // and saves.
    WhenModalIs<TProtocolEditorForm>([](TProtocolEditorForm& editor) {
        Control<QLineEdit>(editor, "NameEdit").setText("Created sprints");
        Control<QRadioButton>(editor, "BrakeType1").setChecked(true);
        for (int bout = 0; bout < 4; ++bout)
            Control<QPushButton>(editor, "AddBitBtn").click();
        Control<QPushButton>(editor, "SaveBitBtn").click();
    });
    Button(*dialog, "AddBitBtn").click();
    // The new protocol is in the refilled list and can be chosen by name.
    Select(*dialog, "Created sprints");
    ProcessEventsFor(milliseconds(20));
    EXPECT_EQ(buttons(), opened);
    EXPECT_EQ(LabelsNotWhole(*dialog), std::vector<std::string>{});
    SaveScreenshot(*dialog, "TProtocolSelectionForm-created-sprints");
}

// Two long names that begin alike are told apart by their tooltips, which
// the list gives a name it cuts short, and only such a name.
TEST_F(ReadyStartDialogTest, AProtocolNameTheListCutsShowsWholeInItsTooltip)
{
    const std::string study = "Repeated sprint ability study, six sprints of six seconds";
    for (const char* arm : {" (Control)", " (Intervention)"})
        db.AddProtocol(study + arm, std::vector<double>(6, 7.5));
    // The short Wingate name fits and gets an empty tooltip; the two long names differ only past
    // the cut, so only their tooltips tell them apart.
    auto dialog = Open();
    auto& list = Control<QTreeView>(*dialog, "ProtocolListView");
    std::vector<std::string> toolTips;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        toolTips.push_back(ToolTipOf(list, list.model()->index(row, 0)).toStdString());
    EXPECT_EQ(toolTips, (std::vector<std::string>{"", study + " (Control)", study + " (Intervention)"}));
    SaveScreenshot(*dialog, "TProtocolSelectionForm-long-protocol-names");
}

// 7.5 % of 78 kg is 5850 g, shown as the test window and the results show it.
TEST_F(ReadyStartDialogTest, PercentBrakeWeightsAreShownFromTheirExactGrams)
{
    CQelProtocol& percent = db.AddProtocol("Percent", {7.5, 7.3});
    db.EditProtocol(percent, [&](CQelProtocol& edited) {
        edited.SetBrakeType(1);
    });
    person.SetWeight(78000);
    auto dialog = Open();
    Select(*dialog, "Percent");
    // 7.3 % of 78 kg is 5694 g, shown as 5.7 kg. Compared after non-breaking blanks become spaces,
    // so the spacing here includes the blanks that keep each weight together.
    EXPECT_EQ(Shown(*dialog, "BrakesLabel"), "7.5 % (5.9 kg)  / 7.3 % (5.7 kg) ");
}

// The brake weights of many bouts take several lines, broken between two
// weights and never inside one: "7.5 % (5.9 kg)" and "7.5 kg" stay whole.
TEST_F(ReadyStartDialogTest, TheBrakeWeightsBreakBetweenWeightsOnly)
{
    person.SetWeight(78000);
    // Five percent bouts and twelve kilogram bouts each need more than one line.
    CQelProtocol& percent = db.AddProtocol("Percent", std::vector<double>(5, 7.5));
    db.EditProtocol(percent, [&](CQelProtocol& edited) {
        edited.SetBrakeType(1);
    });
    db.AddProtocol("Kilograms", std::vector<double>(12, 7.5));
    auto dialog = Open();
    for (const char* protocol : {"Percent", "Kilograms"}) {
        SCOPED_TRACE(protocol);
        Select(*dialog, protocol);
        ProcessEventsFor(milliseconds(20));
        // The lines as the label shows them after wrapping.
        const QStringList lines = ShownLines(Control<QLabel>(*dialog, "BrakesLabel"));
        ASSERT_GT(lines.size(), 1);
        for (const QString& line : lines) {
            const QString shown = line.trimmed();
            // Balanced parentheses and no line starting with a unit or an opening parenthesis mean
            // no line break fell inside one weight.
            EXPECT_EQ(shown.count('('), shown.count(')')) << shown.toStdString();
            EXPECT_FALSE(shown.startsWith("kg") || shown.startsWith("%") || shown.startsWith("("))
                << shown.toStdString();
        }
    }
    Select(*dialog, "Percent");
    SaveScreenshot(*dialog, "TProtocolSelectionForm-brake-weights-of-five-bouts");
}

TEST_F(ReadyStartDialogTest, WeightsAreShownAndStoredBackUnchanged)
{
    struct Case {
        double stored;          // test settings' PersonWeight, 0 for none
        std::int32_t person;    // the person's weight in grams
        QString kilograms, grams;
        std::string storedBack; // PersonWeight after Continue
    };
    // A stored weight is split into whole kilograms and grams. With none stored, the person's
    // 70499 g shows as 70 kg and 0 g, and Continue stores 70.0.
    const Case cases[] = {
        {70.5, 70000, "70", "500", "70.5"},
        {70.25, 70000, "70", "250", "70.25"},
        {70.95, 70000, "70", "950", "70.95"},
        {0, 70499, "70", "0", "70.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        person.SetWeight(c.person);
        CQelTestSettings settings(&person);
        settings.SetPersonWeight(c.stored);
        settings.SetSeatHeight(42);
        settings.SetStartFoot(0);
        // Adds the settings row the first time and updates it after, so the table keeps one row
        // for the person.
        if (db.Manager().TestSettingsExist(settings))
            ASSERT_TRUE(db.Manager().UpdateTestSettings(settings));
        else
            ASSERT_TRUE(db.Manager().AddTestSettings(settings));

        auto dialog = Open();
        EXPECT_EQ(UpDown(*dialog, "WeightUpDown").Text(), c.kilograms);
        EXPECT_EQ(UpDown(*dialog, "GramUpDown").Text(), c.grams);
        EXPECT_EQ(UpDown(*dialog, "SeatUpDown").Position(), 42);
        // A stored start foot of 0 checks the left foot.
        EXPECT_TRUE(Control<QRadioButton>(*dialog, "LeftRadioButton").isChecked());
        EXPECT_TRUE(Continue(*dialog, "Wingate"));
        // The columns are joined by SQL's || into one text, so weight, seat and foot are checked
        // together.
        EXPECT_EQ(StoredSettings("PersonWeight || ' ' || SeatHeight || ' ' || StartFoot"),
                  c.storedBack + " 42 0");
    }
    EXPECT_EQ(db.File().QueryInt("SELECT COUNT(*) FROM KorvelQVXTestSettings"), 1);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(ReadyStartDialogTest, ContinueUpdatesThePersonOnlyWhenTheWeightMovedMoreThanHalfAKilogram)
{
    struct Case {
        int kilograms, grams;
        std::int32_t person; // grams afterwards
    };
    // From 70000 g, 70.5 and 69.5 kg differ by 500 g and leave the person alone; 70.6 and 69.4 kg
    // differ by 600 g and replace the weight.
    const Case cases[] = {{70, 500, 70000}, {69, 500, 70000}, {70, 600, 70600}, {69, 400, 69400}};
    for (const Case& c : cases) {
        // The copy before the change lets UpdatePerson put 70000 g back into the database before
        // each case.
        const CQelPerson before = person;
        person.SetWeight(70000);
        ASSERT_TRUE(db.Manager().UpdatePerson(person, before));
        auto dialog = Open();
        UpDown(*dialog, "WeightUpDown").SetPosition(c.kilograms);
        UpDown(*dialog, "GramUpDown").SetPosition(c.grams);
        // Left foot, stored as StartFoot 0.
        Control<QRadioButton>(*dialog, "LeftRadioButton").setChecked(true);
        ASSERT_TRUE(Continue(*dialog, "Wingate"));
        EXPECT_EQ(person.GetWeight(), c.person) << c.kilograms << " kg " << c.grams << " g";
        EXPECT_EQ(db.File().QueryInt("SELECT Weight FROM Persons WHERE ID = " + std::to_string(person.GetID())),
                  c.person);
        EXPECT_EQ(StoredSettings("StartFoot"), "0");
    }
    // The port is stored and let go for the test window.
    EXPECT_EQ(Settings::Instance().GetComPort(), 1);
    ComPortConnection testWindow;
    EXPECT_TRUE(testWindow.Open("COM1"));
}

// A protocol with no bouts is refused with its reason, the dialog stays open and nothing is
// stored; the same dialog then continues with Wingate.
TEST_F(ReadyStartDialogTest, AProtocolWithoutBoutsIsRefusedWithTheReason)
{
    db.AddProtocol("Empty", {});
    auto dialog = Open();
    EXPECT_FALSE(Continue(*dialog, "Empty"));
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"The protocol has no bouts to run."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(StoredSettings("COUNT(*)"), "0");
    EXPECT_TRUE(Continue(*dialog, "Wingate"));
}

TEST_F(ReadyStartDialogTest, ProtocolListCountsTestsSortsAndDescribesTheSelection)
{
    // Percent brakes, two minutes of pedalled rest and an automatic start at 80 RPM fill every
    // description label.
    CQelProtocol& korvel = db.AddProtocol("Korvel 30 s", {7.5, 10}, "Korvel");
    db.EditProtocol(korvel, [&](CQelProtocol& edited) {
        edited.SetBrakeType(1);
        edited.SetRestTime(120);
        edited.SetRestType(1);
        edited.SetStartType(2);
        edited.SetRPMForAutoStart(80);
    });
    CQelProtocol& alpha = db.AddProtocol("alpha", {5});
    db.AddTests(person, &korvel, 3);
    db.AddTests(person, &wingate, 1);
    // Tests without a protocol belong to no row.
    db.AddTests(person, nullptr, 2);
    // 80 kg, so 7.5 % is 6.0 kg and 10 % is 8.0 kg.
    person.SetWeight(80000);

    auto dialog = Open();
    const QWidget& form = *dialog;
    auto& header = *Control<QTreeView>(form, "ProtocolListView").header();
    EXPECT_EQ(header.model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(header.model()->headerData(1, Qt::Horizontal).toString(), "Tests");
    EXPECT_EQ(header.sectionSize(0), 200);
    EXPECT_EQ(header.sectionSize(1), 40);
    // The list opens with the most tests first.
    EXPECT_EQ(Rows(form), (QStringList{"Korvel 30 s 3", "Wingate 1", "alpha 0"}));
    // Emitting the header's signal stands for a click: Tests sorts by count upwards, Name sorts
    // with "alpha" before "Korvel", so without regard to case, and a second click on Name
    // reverses.
    emit header.sectionClicked(1);
    EXPECT_EQ(Rows(form), (QStringList{"alpha 0", "Wingate 1", "Korvel 30 s 3"}));
    emit header.sectionClicked(0);
    EXPECT_EQ(Rows(form), (QStringList{"alpha 0", "Korvel 30 s 3", "Wingate 1"}));
    emit header.sectionClicked(0);
    EXPECT_EQ(Rows(form), (QStringList{"Wingate 1", "Korvel 30 s 3", "alpha 0"}));

    // With no row chosen every description shows a dash and Continue is disabled.
    for (const char* label : {"BoutsLabel", "BoutDurationLabel", "BrakesLabel", "RestTimeLabel", "RestPedalingLabel"})
        EXPECT_EQ(Text(form, label), "-") << label;
    EXPECT_FALSE(Button(form, "ContinueBitBtn").isEnabled());

    Select(form, "Korvel 30 s");
    // Edit and Delete are disabled for this protocol, not for its tests: Wingate, with tests,
    // still gets as far as the delete message in the next test.
    EXPECT_FALSE(Button(form, "EditBitBtn").isEnabled());
    EXPECT_FALSE(Button(form, "DeleteBitBtn").isEnabled());
    EXPECT_TRUE(Button(form, "ContinueBitBtn").isEnabled());
    EXPECT_EQ(Text(form, "BoutsLabel"), "2");
    EXPECT_EQ(Text(form, "BoutDurationLabel"), "30");
    EXPECT_EQ(Shown(form, "BrakesLabel"), "7.5 % (6.0 kg)  / 10.0 % (8.0 kg) ");
    EXPECT_EQ(Text(form, "RestTimeLabel"), "120");
    // Rest type 1 reads "True".
    EXPECT_EQ(Text(form, "RestPedalingLabel"), "True");
    EXPECT_EQ(Text(form, "StartTypeLabel"), "Fully Automatic - Drop basket at 80 RPM");
    EXPECT_TRUE(Control<QLabel>(form, "RestLabel").isVisible());
    SaveScreenshot(*dialog, "TProtocolSelectionForm-percent");

    Select(form, "alpha");
    EXPECT_TRUE(Button(form, "EditBitBtn").isEnabled());
    EXPECT_TRUE(Button(form, "DeleteBitBtn").isEnabled());
    EXPECT_EQ(Shown(form, "BrakesLabel"), "5.0 kg");
    EXPECT_EQ(Text(form, "StartTypeLabel"), "Fully manual");
    // Without rest time the rest labels are hidden.
    for (const char* label : {"RestLabel", "RestPedalingLabel", "Label6", "RestTimeLabel"})
        EXPECT_FALSE(Control<QLabel>(form, label).isVisible()) << label;
    (void)alpha;
}

TEST_F(ReadyStartDialogTest, CreateEditAndDeleteGoThroughTheEditorAndRefillTheList)
{
    db.AddTests(person, &wingate, 2);
    CQelProtocol& spare = db.AddProtocol("Spare", {6});
    auto dialog = Open();
    const QWidget& form = *dialog;

    // Registered before the click that opens the editor modally; the new protocol comes last in
    // the refilled list with no tests.
    WhenModalIs<TProtocolEditorForm>([](TProtocolEditorForm& editor) {
        Control<QLineEdit>(editor, "NameEdit").setText("Created");
        Control<QPushButton>(editor, "AddBitBtn").click();
        Control<QPushButton>(editor, "SaveBitBtn").click();
    });
    Button(form, "AddBitBtn").click();
    EXPECT_EQ(Rows(form), (QStringList{"Wingate 2", "Spare 0", "Created 0"}));

    // Editing and closing changes nothing; the list is filled anew.
    Select(form, "Spare");
    QString editedName;
    // Closing the editor after renaming keeps the old name in the protocol and in the list.
    WhenModalIs<TProtocolEditorForm>([&editedName](TProtocolEditorForm& editor) {
        editedName = Control<QLineEdit>(editor, "NameEdit").text();
        Control<QLineEdit>(editor, "NameEdit").setText("Renamed");
        Control<QPushButton>(editor, "CloseBitBtn").click();
    });
    Button(form, "EditBitBtn").click();
    EXPECT_EQ(editedName, "Spare");
    EXPECT_EQ(spare.GetName(), "Spare");
    EXPECT_EQ(Rows(form), (QStringList{"Wingate 2", "Spare 0", "Created 0"}));

    Select(form, "Wingate");
    // A protocol with tests is refused with a message and stays.
    Button(form, "DeleteBitBtn").click();
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{
                                    "\"Wingate\" protocol has tests in the database. Please remove these tests first."});
    Select(form, "Spare");
    // A protocol without tests is deleted at once, with no question, leaving two protocol rows.
    Button(form, "DeleteBitBtn").click();
    EXPECT_EQ(Rows(form), (QStringList{"Wingate 2", "Created 0"}));
    EXPECT_EQ(db.File().QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 2);
    EXPECT_EQ(recorder.Texts().size(), 1u); // deleted without asking
}

TEST_F(ReadyStartDialogTest, CloseLetsThePortGoAndStoresNothing)
{
    auto dialog = Open();
    Select(*dialog, "Wingate");
    Button(*dialog, "CloseBitBtn").click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ComPortConnection other;
    EXPECT_TRUE(other.Open("COM1"));
    EXPECT_EQ(StoredSettings("COUNT(*)"), "0");
    other.Close();
    // Destroyed only after the port is closed again, so the dialog's own release comes after
    // Close.
    dialog.reset(); // the destructor after Close destroys nothing twice
    EXPECT_TRUE(recorder.Texts().empty());
}

} // namespace
