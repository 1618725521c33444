#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "Controls.h"
#include "ErgometerSimulator.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "Settings.h"
#include "TQuickCheckForm.h"
#include "TempProgramFolder.h"

namespace {

class QuickCheckTest : public ::testing::Test {
protected:
    void Use(const std::string& ini)
    {
        folder.Write("settings.ini", ini);
        Settings::Instance().Load();
    }
    // Loaded again from the test's own folder, so nothing is left to save
    // at exit.
    void TearDown() override { Settings::Instance().Load(); }

    QString Rpm(const TQuickCheckForm& form) { return Control<QLabel>(form, "RpmLabel").text(); }

    // Runs the event loop until the label shows the text.
    bool RpmBecomes(const TQuickCheckForm& form, const QString& text)
    {
        return ProcessEventsUntil([&] { return Rpm(form) == text; });
    }

    TempProgramFolder folder;
    NotificationRecorder notes;
};

// Beyond the ports the settings can hold, so that pins cover every name a
// search might try.
constexpr int kLastPort = 63;

// One flywheel revolution a second: pulses 57 600 counts apart.
const std::vector<ErgometerSimulator::Message> kOneRevolutionASecond =
    ErgometerSimulator::Ride(1000, 6, 1.0);

} // namespace

TEST_F(QuickCheckTest, ShowsTheLiveRateOfTheErgometerOnTheStoredPort)
{
    Use("[Settings]\nCom=3\nSamplingVariable=2692\n");
    ErgometerSimulator com2(folder.Path(), 2);
    ErgometerSimulator com3(folder.Path(), 3);
    // A port the settings cannot hold is not offered: chosen, the check
    // would read the stored port under its name.
    ErgometerSimulator com30(folder.Path(), 30);
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    TQuickCheckForm form(nullptr);

    auto& ports = Control<QComboBox>(form, "COMComboBox");
    ASSERT_EQ(ports.count(), 2);
    EXPECT_EQ(ports.itemText(0), "COM2");
    EXPECT_EQ(ports.currentText(), "COM3");
    EXPECT_EQ(Control<QLabel>(form, "VariableLabel").text(), "Default");
    EXPECT_EQ(Rpm(form), "-");

    ASSERT_TRUE(com3.Play(kOneRevolutionASecond, ErgometerSimulator::Pace::AsFastAsPossible));
    EXPECT_TRUE(RpmBecomes(form, "16"));
    form.show();
    SaveScreenshot(form, "TQuickCheckForm");
    EXPECT_TRUE(KeepsItsSize(form));
}

TEST_F(QuickCheckTest, ChoosingAnotherPortStoresItAndReadsThere)
{
    Use("[Settings]\nCom=2\nSamplingVariable=449\n");
    ErgometerSimulator com2(folder.Path(), 2);
    ErgometerSimulator com4(folder.Path(), 4);
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    TQuickCheckForm form(nullptr);
    EXPECT_EQ(Control<QLabel>(form, "VariableLabel").text(), "0.0449");

    auto& ports = Control<QComboBox>(form, "COMComboBox");
    ports.setCurrentIndex(1);
    emit ports.activated(1);
    EXPECT_EQ(Settings::Instance().GetComPort(), 4);
    // Six magnets: a sixth of a revolution per pulse.
    ASSERT_TRUE(com4.Play(ErgometerSimulator::Ride(1000, 6, 6.0), ErgometerSimulator::Pace::AsFastAsPossible));
    EXPECT_TRUE(RpmBecomes(form, "16"));
}

TEST_F(QuickCheckTest, WithNothingConnectedSaysSoAndShowsNoRate)
{
    Use("");
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    TQuickCheckForm form(nullptr);

    EXPECT_EQ(Control<QComboBox>(form, "COMComboBox").count(), 0);
    EXPECT_EQ(Rpm(form), "-");
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"No valid COM-ports available!"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QuickCheckTest, RefreshBuildsTheListAnewAndKeepsTheHeldPort)
{
    Use("[Settings]\nCom=3\nSamplingVariable=2692\n");
    auto com3 = std::make_unique<ErgometerSimulator>(folder.Path(), 3);
    auto com5 = std::make_unique<ErgometerSimulator>(folder.Path(), 5);
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    TQuickCheckForm form(nullptr);
    ASSERT_EQ(Control<QComboBox>(form, "COMComboBox").count(), 2);

    com5.reset(); // unplugged meanwhile
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    Control<QPushButton>(form, "Button1").click();

    auto& ports = Control<QComboBox>(form, "COMComboBox");
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports.currentText(), "COM3");
    EXPECT_EQ(Rpm(form), "-");
    ASSERT_TRUE(com3->Play(kOneRevolutionASecond, ErgometerSimulator::Pace::AsFastAsPossible));
    EXPECT_TRUE(RpmBecomes(form, "16"));
    EXPECT_TRUE(notes.Texts().empty());
}

// The adapter of the checked port pulled: the last rate does not stand as if
// still read, the user is told the reading stopped, and Refresh lists only
// the ports there are now, without a word about the one that went.
TEST_F(QuickCheckTest, APulledAdapterStopsTheReadingAndRefreshListsOnlyThePortsThereAre)
{
    Use("[Settings]\nCom=3\nSamplingVariable=2692\n");
    auto com3 = std::make_unique<ErgometerSimulator>(folder.Path(), 3);
    ErgometerSimulator com5(folder.Path(), 5);
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    TQuickCheckForm form(nullptr);
    ASSERT_EQ(Control<QComboBox>(form, "COMComboBox").currentText(), "COM3");
    ASSERT_TRUE(com3->Play(kOneRevolutionASecond, ErgometerSimulator::Pace::AsFastAsPossible));
    ASSERT_TRUE(RpmBecomes(form, "16"));

    com3->HangUp();
    EXPECT_TRUE(RpmBecomes(form, "-"));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"The connection to the ergometer was lost. The reading has stopped."});

    com3.reset();
    ErgometerSimulator::PinAbsentPorts(folder.Path(), kLastPort);
    Control<QPushButton>(form, "Button1").click();
    auto& ports = Control<QComboBox>(form, "COMComboBox");
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports.currentText(), "COM5");
    EXPECT_EQ(notes.Texts().size(), 1u);
    ASSERT_TRUE(com5.Play(kOneRevolutionASecond, ErgometerSimulator::Pace::AsFastAsPossible));
    EXPECT_TRUE(RpmBecomes(form, "16"));
}
