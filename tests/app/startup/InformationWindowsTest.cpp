/*
 * Checks the about box, the database information window and the welcome screen by the texts and
 * states of their named child controls, saving a screenshot of each. The information window is
 * built on a real SQLite connection whose file is then resized or removed, so that its size row
 * can be read for each case. The welcome screen tests start the whole program through
 * StartUpFixture on a settings file that asks for the screen. They then check that the screen's
 * tick is written to settings.ini at once and that the next start opens no screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>

#include "CQelDatabase_SQLite.h"
#include "Controls.h"
#include "QtWait.h"
#include "Settings.h"
#include "StartUpFixture.h"
#include "TAboutBoxForm.h"
#include "TDatabaseInformationForm.h"
#include "TWelcomeScreenForm.h"
#include "TempDir.h"
#include "TempProgramFolder.h"

namespace {

// Looks up the QLabel child by its object name, so every check names the control as the form
// itself names it.
QString Text(const QWidget& form, const char* label)
{
    return Control<QLabel>(form, label).text();
}

TEST(TAboutBoxFormTest, ShowsTheProjectVersionAndTheProductTexts)
{
    TAboutBoxForm box(nullptr);
    box.show();
    EXPECT_EQ(box.windowTitle(), "About Korvel Anaerobic Test Software");
    EXPECT_EQ(Text(box, "ProductName"), "Korvel Anaerobic Test Software");
    EXPECT_EQ(Text(box, "Version"), "Version:");
    EXPECT_EQ(Text(box, "VersionLabel"), KORVEL_PROJECT_VERSION);
    EXPECT_EQ(Text(box, "Label1"), "Distribution:");
    EXPECT_TRUE(Text(box, "KorvelWwwLabel").endsWith(".example.org"));
    EXPECT_TRUE(Text(box, "QelWwwLabel").endsWith(".example.org"));
    EXPECT_EQ(Control<QLabel>(box, "QelWwwLabel").cursor().shape(), Qt::PointingHandCursor);
    SaveScreenshot(box, "TAboutBoxForm");
    Control<QPushButton>(box, "OkBitBtn").click();
    EXPECT_FALSE(box.isVisible());
}

// The rows of the information window on a real connection whose file is
// then cut to each size the table needs.
TEST(TDatabaseInformationFormTest, RowsShowTheOpenFileItsSizeAndNoEncryption)
{
    TempDir folder;
    const std::filesystem::path file = folder / "qel.s3db";
    CQelDatabase_SQLite database("test");
    ASSERT_TRUE(database.Open(file.string()));

    // Builds a new window on each call, so the rows are read again after each resize of the file
    // rather than kept from an earlier window.
    auto rows = [&database] {
        TDatabaseInformationForm window(nullptr, &database);
        return RowTexts(Control<QTreeView>(window, "GeneralInformationListView"));
    };
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], "Database Physical Location " + QString::fromStdString(file.string()));
    EXPECT_EQ(shown[1], "Database Version " + QString::fromStdString(database.GetVersion().value()));
    EXPECT_EQ(shown[2], "Database File Size 0 bytes");
    EXPECT_EQ(shown[3], "Encryption Off");

    // Sizes below 1024 show in bytes, and from 1024 on in whole KB rounded down: 2047 shows 1 KB,
    // and 14336 (14 × 1024) shows 14 KB.
    const struct {
        std::uintmax_t size;
        const char* text;
    } sizes[] = {{0, "0 bytes"},   {1023, "1023 bytes"}, {1024, "1 KB"},
                 {2047, "1 KB"},   {14336, "14 KB"}};
    for (const auto& size : sizes) {
        std::filesystem::resize_file(file, size.size);
        EXPECT_EQ(rows()[2], QString("Database File Size ") + size.text) << size.size;
    }
    // Once the file is emptied and removed, its status can no longer be read, and the size row
    // then ends right after its label.
    std::filesystem::resize_file(file, 0);
    std::filesystem::remove(file);
    EXPECT_EQ(rows()[2], "Database File Size ") << "a file whose status cannot be read";
}

TEST(TDatabaseInformationFormTest, Screenshot)
{
    TempDir folder;
    CQelDatabase_SQLite database("test");
    ASSERT_TRUE(database.Open((folder / "qel.s3db").string()));
    TDatabaseInformationForm window(nullptr, &database);
    EXPECT_EQ(window.windowTitle(), "Database Information");
    window.show();
    SaveScreenshot(window, "TDatabaseInformationForm");
}

class TWelcomeScreenFormTest : public StartUpFixture {
protected:
    // Started on an existing settings file, so that no first start's
    // settings dialog comes in between.
    TMainForm& StartShown()
    {
        // The settings file is written only when none exists, so the second start in a test keeps
        // whatever the first run saved, such as Welcoming Screen=0.
        if (!std::filesystem::exists(SettingsPath()))
            program_.Write("settings.ini", "[General]\r\nWelcoming Screen=1\r\n");
        // The working file's folder must exist before Start is called.
        std::filesystem::create_directories(WorkingPath().parent_path());
        TMainForm& form = Start();
        form.show();
        return form;
    }

    // Only visible top-level welcome screens count, so a screen that has been closed but not yet
    // deleted already reads as gone.
    static TWelcomeScreenForm* OpenWelcomeScreen()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* screen = qobject_cast<TWelcomeScreenForm*>(window); screen && screen->isVisible())
                return screen;
        return nullptr;
    }
};

TEST_F(TWelcomeScreenFormTest, OpensAtFirstPaintAndTheTickSwitchesItOffForTheNextStart)
{
    StartShown();
    // The screen opens only once events run, so the test waits for it instead of looking right
    // after the start.
    ASSERT_TRUE(ProcessEventsUntil([] { return OpenWelcomeScreen() != nullptr; }));
    TWelcomeScreenForm& screen = *OpenWelcomeScreen();
    EXPECT_EQ(screen.windowTitle(), "Welcome Screen");
    EXPECT_EQ(Text(screen, "How1Label"), "How to get started (for more information, see the");
    EXPECT_EQ(Text(screen, "ManualLabel"), "software manual");
    EXPECT_FALSE(Control<QLabel>(screen, "BikeImage").pixmap().isNull());
    EXPECT_EQ(Text(screen, "Important3Label"), "- The Korvel 612K has been powered on");
    SaveScreenshot(screen, "TWelcomeScreenForm");
    // In the middle of the screen (to within its frame, placed before the
    // frame is known), not over the main window's corner, with
    // a single border that the user cannot drag, and above the main window.
    const QRect available = screen.screen()->availableGeometry();
    // The screen's centre may lie at most 6 pixels, summed over x and y, from the centre of the
    // available screen area, which allows for the frame.
    EXPECT_LE((QRectF(screen.geometry()).center() - QRectF(available).center()).manhattanLength(), 6.0)
        << screen.geometry().x() << "," << screen.geometry().y();
    EXPECT_EQ(screen.minimumSize(), screen.maximumSize());
    EXPECT_TRUE(KeepsItsSize(screen));
    EXPECT_TRUE(screen.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    Control<QCheckBox>(screen, "ShowCheckBox").setChecked(true);
    Control<QPushButton>(screen, "StartSpeedButton").click();
    EXPECT_NE(program_.Read("settings.ini").find("Welcoming Screen=0"), std::string::npos)
        << "saved at once, not at the end";
    EXPECT_TRUE(ProcessEventsUntil([] { return OpenWelcomeScreen() == nullptr; }));

    // A second start on the saved setting, given 200 ms of events, must show no screen.
    StartShown();
    ProcessEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(OpenWelcomeScreen(), nullptr);
}

// Without the tick, Start only closes the screen: the setting stays true in memory and no
// settings.ini is created in the program folder.
TEST(TWelcomeScreenFormCloseTest, ClosingWithoutTheTickStoresNothing)
{
    TempProgramFolder program;
    Settings settings;
    TWelcomeScreenForm screen(nullptr, settings);
    screen.show();
    Control<QPushButton>(screen, "StartSpeedButton").click();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(settings.WelcomingScreen);
    EXPECT_FALSE(std::filesystem::exists(program / "settings.ini"));
}

} // namespace
