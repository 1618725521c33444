/*
 * Tests the program settings dialog, the inertia dialog and the serial search window. Each test
 * writes its own settings.ini into a temporary program folder and reloads the shared Settings
 * singleton from it, then drives the named controls and checks both Settings and the file itself,
 * read back fresh with IniFile. The inertia dialog opens modally, so its handler is registered
 * with WhenModalIs before the click that opens it; the recorder collects notices and questions and
 * can script the answers. TearDown puts the global flywheel inertia back and reloads, so no test's
 * values reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "Controls.h"
#include "ErgometerSimulator.h"
#include "FlywheelInertia.h"
#include "IniFile.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "Settings.h"
#include "TInertiaForm.h"
#include "TProgramSettingsForm.h"
#include "TSerialSearchForm.h"
#include "TempProgramFolder.h"

namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
    // An empty file, so each test starts from default settings.
    void SetUp() override { Use(""); }
    // Loaded again from the test's own folder, so nothing is left to save
    // at exit.
    void TearDown() override
    {
        SetFlywheelInertia(kDefaultFlywheelInertia);
        Settings::Instance().Load();
    }

    // The file must be written before Load, which reads it into the singleton.
    void Use(const std::string& ini)
    {
        folder.Write("settings.ini", ini);
        Settings::Instance().Load();
    }
    // Reads the file from disk, not the singleton, so only what was written shows; a missing key
    // gives "(none)".
    std::string Stored(const char* section, const char* key)
    {
        IniFile ini(Settings::FilePath());
        ini.Load();
        return ini.ReadString(section, key, "(none)");
    }

    TempProgramFolder folder;
    NotificationRecorder notes;
};

int Magnets(const TProgramSettingsForm& form)
{
    return Control<QSpinBox>(form, "MagnetUpDown").value();
}

QString Sampling(const TProgramSettingsForm& form)
{
    return Control<QLabel>(form, "SamplingLabel").text();
}

// BitBtn1 accepts the dialog, as the Accepted result in the tests shows.
void Ok(TProgramSettingsForm& form)
{
    Control<QPushButton>(form, "BitBtn1").click();
}

// Answers the inertia warning as scripted, then types into the inertia
// dialog and confirms it.
void SetInertia(TProgramSettingsForm& form, const QString& text)
{
    WhenModalIs<TInertiaForm>([text](TInertiaForm& dialog) {
        auto& edit = Control<QLineEdit>(dialog, "inertiaMaskEdit");
        edit.clear();
        edit.insert(text);
        Control<QPushButton>(dialog, "BitBtn1").click();
    });
    Control<QToolButton>(form, "SpeedButton1").click();
}

} // namespace

TEST_F(SettingsDialogTest, ShowsThePagesInOrderWithTheStoredValues)
{
    // Com=4 and SI=1 come from [Settings], the country from [General]; the port box offers 29
    // ports.
    Use("[Settings]\nUserName=Lab Bench\nUserPhone=555 0100\nCom=4\nSI=1\nPrintGraphs=0\n"
        "SamplingVariable=449\n[General]\nCountry=Finland\nOld School Analyse=1\n");
    SetFlywheelInertia(0.91f);
    TProgramSettingsForm form(nullptr);

    form.show();
    auto& pages = Control<QTabWidget>(form, "PageControl1");
    QStringList titles;
    for (int i = 0; i < pages.count(); ++i)
        titles << pages.widget(i)->objectName() + ":" + pages.tabText(i);
    EXPECT_EQ(titles, QStringList({"UserTabSheet:User", "TabSheet1:Units", "TabSheet2:Persons",
                                   "MiscTabSheet:Misc", "ConnectionTabSheet:Connection"}));
    EXPECT_EQ(form.windowTitle(), "Settings");
    EXPECT_EQ(Control<QLineEdit>(form, "NameEdit").text(), "Lab Bench");
    EXPECT_EQ(Control<QLineEdit>(form, "NameEdit").maxLength(), 50);
    EXPECT_EQ(Control<QLineEdit>(form, "PhoneEdit").maxLength(), 30);
    EXPECT_TRUE(Control<QRadioButton>(form, "SIUnitsItem").isChecked());
    EXPECT_EQ(Control<QComboBox>(form, "CountryComboBox").currentText(), "Finland");
    EXPECT_EQ(Control<QComboBox>(form, "ComComboBox").currentText(), "COM4");
    EXPECT_EQ(Control<QComboBox>(form, "ComComboBox").count(), 29);
    EXPECT_EQ(Control<QLineEdit>(form, "InertiaEdit").text(), "0.91");
    EXPECT_TRUE(Control<QLineEdit>(form, "MagnetsEdit").isReadOnly());
    // A sampling variable of 449 shows as 0.0449, its value divided by 10000.
    EXPECT_EQ(Sampling(form), "0.0449");

    const char* shots[] = {"user", "units", "persons", "misc", "connection"};
    for (int i = 0; i < pages.count(); ++i) {
        pages.setCurrentIndex(i);
        SaveScreenshot(form, std::string("TProgramSettingsForm-") + shots[i]);
    }
}

TEST_F(SettingsDialogTest, MagnetsFollowTheSamplingVariableBothWays)
{
    const struct {
        int variable;
        int magnets;
    } cases[] = {{2692, 1}, {1346, 2}, {897, 3}, {673, 4}, {538, 5}, {449, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        Use("[Settings]\nSamplingVariable=" + std::to_string(c.variable) + "\n");
        {
            TProgramSettingsForm form(nullptr);
            EXPECT_EQ(Magnets(form), c.magnets);
        }
        // The second form starts from defaults, so the variable can only come from the chosen
        // magnets.
        Use("");
        TProgramSettingsForm form(nullptr);
        // From another value, so that the choice is a change.
        Control<QSpinBox>(form, "MagnetUpDown").setValue(c.magnets == 1 ? 2 : 1);
        Control<QSpinBox>(form, "MagnetUpDown").setValue(c.magnets);
        if (c.magnets == 1) {
            EXPECT_EQ(Sampling(form), "0.2692");
        }
        if (c.magnets == 6) {
            EXPECT_EQ(Sampling(form), "0.0449");
        }
        // OK writes the variable to the singleton and to the file.
        Ok(form);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(Settings::Instance().GetSamplingVariable(), c.variable);
        EXPECT_EQ(Stored("Settings", "SamplingVariable"), std::to_string(c.variable));
    }
}

TEST_F(SettingsDialogTest, AHandEditedSamplingVariableOfZeroOrLessShowsSixMagnets)
{
    // A variable of zero or less reads as six magnets and is stored back as 449.
    for (const char* variable : {"0", "-3"}) {
        Use(std::string("[Settings]\nSamplingVariable=") + variable + "\n");
        TProgramSettingsForm form(nullptr);
        EXPECT_EQ(Magnets(form), 6) << variable;
        EXPECT_EQ(Sampling(form), "0.0449") << variable;
        Ok(form);
        EXPECT_EQ(Settings::Instance().GetSamplingVariable(), 449) << variable;
    }
}

TEST_F(SettingsDialogTest, USUnitsAreStoredAndSelectedAgain)
{
    {
        TProgramSettingsForm form(nullptr);
        Control<QRadioButton>(form, "USUnitsItem").setChecked(true);
        Control<QComboBox>(form, "CountryComboBox").setCurrentText("Sweden");
        Ok(form);
    }
    // US units read as 2 in Settings and are written as SI=0.
    EXPECT_EQ(Settings::Instance().GetSI(), 2);
    EXPECT_FALSE(Settings::Instance().GetSIUnits());
    EXPECT_EQ(Stored("Settings", "SI"), "0");
    EXPECT_EQ(Settings::Instance().GetCountry(), "Sweden");

    // A save and reload also writes "SI Units" in [General], and the next form checks US units
    // again.
    Settings::Instance().Save();
    Settings::Instance().Load();
    TProgramSettingsForm again(nullptr);
    EXPECT_TRUE(Control<QRadioButton>(again, "USUnitsItem").isChecked());
    EXPECT_EQ(Stored("General", "SI Units"), "0");
}

TEST_F(SettingsDialogTest, CancelAndACountryOutsideTheListChangeNothing)
{
    // Cancel discards the typed name; a country typed outside the list leaves the stored one.
    Use("[Settings]\nUserName=Kept\n[General]\nCountry=Finland\n");
    {
        TProgramSettingsForm form(nullptr);
        Control<QLineEdit>(form, "NameEdit").setText("Changed");
        Control<QPushButton>(form, "BitBtn2").click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Settings::Instance().GetUserName(), "Kept");

    TProgramSettingsForm form(nullptr);
    Control<QComboBox>(form, "CountryComboBox").setEditText("Atlantis");
    Ok(form);
    EXPECT_EQ(Settings::Instance().GetCountry(), "Finland");
}

// At the first start a new user types the name at once: it lands in Name.
TEST_F(SettingsDialogTest, OpensWithTheFocusInTheName)
{
    TProgramSettingsForm form(nullptr);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &form; }));
    auto& name = Control<QLineEdit>(form, "NameEdit");
    EXPECT_TRUE(name.hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "Walk Lab");
    EXPECT_EQ(name.text(), "Walk Lab");
}

TEST_F(SettingsDialogTest, EnterInAnEditMovesOnInsteadOfClosing)
{
    TProgramSettingsForm form(nullptr);
    form.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&Control<QLineEdit>(form, "NameEdit"), &enter);
    // The dialog stays open, and its result is still the one it started with.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
}

TEST_F(SettingsDialogTest, InertiaIsSetAndWrittenAtOnce)
{
    const struct {
        QString typed;
        float inertia;
        const char* shown;
    } cases[] = {{"1.25", 1.25f, "1.25"}, {"", 0.91f, "0.91"}, {"0.00", 0.91f, "0.91"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TProgramSettingsForm form(nullptr);
        SetInertia(form, c.typed);
        EXPECT_EQ(GetFlywheelInertia(), c.inertia);
        EXPECT_EQ(Control<QLineEdit>(form, "InertiaEdit").text(), c.shown);
        EXPECT_EQ(std::stof(Stored("Inertia", "value")), c.inertia);
        // With no scripted answers the warning let the inertia dialog open, as the changed value
        // shows.
        ASSERT_EQ(notes.Questions().size(), 1u);
        EXPECT_EQ(notes.Questions()[0].buttons, QuestionButtons::OkCancel);
        notes.Clear();
    }
}

TEST_F(SettingsDialogTest, InertiaDialogShowsTheValueAndCancelOnTheWarningOpensNothing)
{
    SetFlywheelInertia(1.25f);
    {
        // The inertia dialog alone shows the current global value.
        TInertiaForm dialog(nullptr);
        EXPECT_EQ(Control<QLineEdit>(dialog, "inertiaMaskEdit").text(), "1.25");
        dialog.show();
        SaveScreenshot(dialog, "TInertiaForm");
    }
    // Cancel on the warning opens no dialog, writes no [Inertia] value and keeps the inertia.
    notes.ScriptAnswers({Answer::Cancel});
    TProgramSettingsForm form(nullptr);
    Control<QToolButton>(form, "SpeedButton1").click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Stored("Inertia", "value"), "(none)");
    EXPECT_EQ(GetFlywheelInertia(), 1.25f);
}

TEST_F(SettingsDialogTest, TheCommaIsTheDecimalMarkOnlyWithoutAPoint)
{
    // A text that does not parse falls back to 0.91.
    EXPECT_EQ(TInertiaForm::InertiaFromText("1,5"), 1.5f);
    EXPECT_EQ(TInertiaForm::InertiaFromText("1.5"), 1.5f);
    EXPECT_EQ(TInertiaForm::InertiaFromText("x"), 0.91f);
    EXPECT_EQ(TInertiaForm::InertiaFromText("."), 0.91f);
}

TEST_F(SettingsDialogTest, SearchFindsThePinnedPortsAndLeavesTheSelection)
{
    // Port 2 is stored; COM3 and COM5 have simulators, and every other of the 29 ports is pinned
    // absent.
    Use("[Settings]\nCom=2\n");
    ErgometerSimulator com3(folder.Path(), 3);
    ErgometerSimulator com5(folder.Path(), 5);
    ErgometerSimulator::PinAbsentPorts(folder.Path(), 29);
    TProgramSettingsForm form(nullptr);
    form.show();
    Control<QTabWidget>(form, "PageControl1").setCurrentIndex(4);
    Control<QPushButton>(form, "SearchSerialButton").click();

    // Found ports are listed by number in the label and the notice, the stored choice stays COM2
    // and the search window is gone afterwards.
    EXPECT_EQ(Control<QLabel>(form, "SerialOkLabel").text(), "3, 5");
    ASSERT_EQ(notes.Notices().size(), 1u);
    EXPECT_EQ(notes.Notices()[0].caption, "Search Complete");
    EXPECT_EQ(notes.Notices()[0].text, "Try the following COM Port(s): 3, 5");
    EXPECT_EQ(Control<QComboBox>(form, "ComComboBox").currentText(), "COM2");
    EXPECT_EQ(form.findChild<QDialog*>("TSerialSearchForm"), nullptr);
    SaveScreenshot(form, "TProgramSettingsForm-connection-searched");
}

TEST_F(SettingsDialogTest, SearchWithoutPortsSaysSo)
{
    // With all 29 ports absent the label reads "None!" and the notice gives the checks to make.
    ErgometerSimulator::PinAbsentPorts(folder.Path(), 29);
    TProgramSettingsForm form(nullptr);
    Control<QPushButton>(form, "SearchSerialButton").click();

    EXPECT_EQ(Control<QLabel>(form, "SerialOkLabel").text(), "None!");
    ASSERT_EQ(notes.Notices().size(), 1u);
    EXPECT_EQ(notes.Notices()[0].caption, "Search Complete");
    EXPECT_EQ(notes.Notices()[0].text,
              "No connection found.\n\nFirst check that the Korvel bike has power and is turned "
              "on.\nAlso check that the serial cable is properly attached.\nIf you have the Serial "
              "to USB converter, make sure that its drivers are working properly.");
}

TEST(SerialSearchFormTest, ShowsTheWaitTextAndItsProgress)
{
    // Maximum and position go straight to the progress bar.
    TSerialSearchForm search(nullptr);
    search.SetMax(29);
    search.SetPosition(12);
    EXPECT_EQ(search.windowTitle(), "Search Connection...");
    EXPECT_EQ(Control<QProgressBar>(search, "ProgressBar").value(), 12);
    EXPECT_EQ(Control<QProgressBar>(search, "ProgressBar").maximum(), 29);
    search.show();
    SaveScreenshot(search, "TSerialSearchForm");
}
