/*
 * Tests the settings file: defaults without a file, how loading corrects out-of-range values, the
 * marking setters, saving when a marked object is destroyed, byte-exact first and in-place saves,
 * text encodings, failed saves, and the inertia value kept in the same file. A Settings object
 * reads the file when it is constructed. Each test gets its own TempProgramFolder, so no file
 * carries over between tests. The global SIPreferred is set from the SI Units value, and the tests
 * set it first to see it change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FileSizeLimit.h"
#include "IniFile.h"
#include "InertiaSetting.h"
#include "NotificationRecorder.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "TempProgramFolder.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Every helper names the same settings.ini in this test's folder.
    std::filesystem::path File() const { return folder / "settings.ini"; }

    void WriteFile(const std::string& text) const { folder.Write("settings.ini", text); }

    std::string ReadFile() const { return folder.Read("settings.ini"); }

    TempProgramFolder folder;
};

// The first save into an empty folder, in two pieces that the in-place test
// reuses: the [Settings] keys after Com, and the sections after [Settings].
const std::string kSettingsAfterCom = "defBW=75\n"
                                      "PrintGraphs=1\n"
                                      "SI=1\n"
                                      "TestStartingInfo=0\n"
                                      "PowerSmoothing=10\n"
                                      "UserName=\n"
                                      "UserPhone=\n"
                                      "ParadoxImported=0\n"
                                      "SamplingVariable=449\n"
                                      "DataLogging=0\n";
const std::string kSectionsAfterSettings = "\n\n"
                                           "[Database]\n"
                                           "Alias=QelDB20\n"
                                           "Optional Path=\n"
                                           "\n\n"
                                           "[General]\n"
                                           "Country=Finland\n"
                                           "SI Units=1\n"
                                           "Welcoming Screen=1\n"
                                           "Old School Analyse=1\n"
                                           "Magnet Filtering=0\n"
                                           "\n\n"
                                           "[Sync]\n"
                                           "DB1=\n"
                                           "DB2=\n"
                                           "DB3=\n"
                                           "DB4=\n"
                                           "DB5=\n"
                                           "Sync Selection=-1\n";
// Com comes first so the in-place test can put its unknown key between Com and the rest.
const std::string kFirstSave = "[Settings]\nCom=1\n" + kSettingsAfterCom + kSectionsAfterSettings;

} // namespace

TEST_F(SettingsTest, WithoutAFileEveryValueIsItsDefaultAndNoFileAppears)
{
    // Set false first so that the check at the end shows loading turned it back to true.
    SIPreferred = false;
    Settings settings;

    EXPECT_EQ(settings.GetComPort(), 1);
    EXPECT_TRUE(settings.GetPrintGraphs());
    EXPECT_EQ(settings.GetSI(), 1);
    EXPECT_EQ(settings.GetUserName(), "");
    EXPECT_EQ(settings.GetUserPhone(), "");
    EXPECT_EQ(settings.GetDatabasePath(), "");
    EXPECT_EQ(settings.GetCountry(), "Finland");
    EXPECT_TRUE(settings.GetSIUnits());
    EXPECT_EQ(settings.GetSamplingVariable(), 449);
    EXPECT_TRUE(settings.GetOldSchoolAnalyse());
    EXPECT_FALSE(settings.GetMagnetFiltering());
    EXPECT_EQ(settings.GetRecentDatabases(), RecentDatabaseList{});
    EXPECT_FALSE(settings.ParadoxImported);
    EXPECT_FALSE(settings.DataLogging);
    EXPECT_TRUE(settings.WelcomingScreen);
    EXPECT_EQ(settings.SyncSelection, -1);
    // Loaded defaults are no change, so destroying this object must write nothing, as the last
    // check confirms.
    EXPECT_FALSE(settings.IsChanged());
    EXPECT_TRUE(SIPreferred);
    // The inertia value falls back to 0.91 even with no file at all.
    EXPECT_EQ(InertiaSetting::Read(), 0.91f);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// What a value in the file loads as, seen through the next save, which also
// covers the keys that have no getter.
TEST_F(SettingsTest, LoadCorrectsValuesOutsideTheirRange)
{
    struct Case {
        const char* section;
        const char* key;
        const char* inFile;
        const char* saved;
    };
    // Com is kept within 1..30, hex prefixes in either case parse, and text or trailing junk gives
    // the default. TestStartingInfo is kept within -1..300 and otherwise becomes 0. defBW has no
    // range, so 99999 stays.
    const Case cases[] = {
        {"Settings", "Com", "0", "1"},
        {"Settings", "Com", "31", "1"},
        {"Settings", "Com", "30", "30"},
        {"Settings", "Com", "abc", "1"},
        {"Settings", "Com", "0x10", "16"},
        {"Settings", "Com", "", "1"},
        {"Settings", "Com", "7x", "1"},
        {"Settings", "TestStartingInfo", "-1", "-1"},
        {"Settings", "TestStartingInfo", "300", "300"},
        {"Settings", "TestStartingInfo", "-2", "0"},
        {"Settings", "TestStartingInfo", "301", "0"},
        {"Settings", "SI", "0", "0"},
        {"Settings", "SI", "5", "1"},
        {"Settings", "PrintGraphs", "-3", "1"},
        {"Settings", "defBW", "99999", "99999"},
        {"Settings", "PowerSmoothing", "x", "10"},
        {"General", "Magnet Filtering", "0X1", "1"},
    };
    for (const Case& c : cases) {
        // A one-key file leaves every other key at its default, so only this key's correction
        // shows.
        WriteFile(std::string("[") + c.section + "]\n" + c.key + "=" + c.inFile + "\n");
        Settings settings;
        ASSERT_TRUE(settings.Save());
        IniFile saved(File());
        ASSERT_TRUE(saved.Load());
        // The "missing" fallback would show if the save dropped the key.
        EXPECT_EQ(saved.ReadString(c.section, c.key, "missing"), c.saved) << c.key << "=" << c.inFile;
    }
}

TEST_F(SettingsTest, GettersSeeTheCorrectedValuesAndKeysIgnoreCase)
{
    // The lowercase and uppercase section and key names still match their keys.
    WriteFile("[settings]\ncom=30\nsi=0\n[GENERAL]\nsi units=0\ncountry=Sweden\n");
    SIPreferred = true;
    Settings settings;
    EXPECT_EQ(settings.GetComPort(), 30);
    // A stored SI of 0 reads through GetSI as 2, although the load test saw it saved back as 0.
    EXPECT_EQ(settings.GetSI(), 2);
    EXPECT_FALSE(settings.GetSIUnits());
    EXPECT_EQ(settings.GetCountry(), "Sweden");
    // SIPreferred follows "SI Units" in [General], here 0.
    EXPECT_FALSE(SIPreferred);
}

TEST_F(SettingsTest, MarkingSettersRefuseWhatTheDialogNeverOffers)
{
    const std::string fifty(50, 'n');
    // 50 two-byte UTF-8 characters are 100 bytes. They are accepted, so the name limit counts
    // characters, not UTF-8 bytes.
    const std::string fiftyUmlauts = [] {
        std::string text;
        for (int i = 0; i < 50; ++i)
            text += "\xC3\xA4"; // one character, one byte in the file
        return text;
    }();
    struct Case {
        const char* what;
        std::function<bool(Settings&)> set;
        bool accepted;
    };
    // The setter allows ports 1..29 even though loading keeps 30. A value equal to the current one
    // is refused as no change. Names are limited to 50 characters and phones to 30.
    const Case cases[] = {
        {"port 30", [](Settings& s) { return s.SetComPort(30); }, false},
        {"port 0", [](Settings& s) { return s.SetComPort(0); }, false},
        {"current port", [](Settings& s) { return s.SetComPort(1); }, false},
        {"port 29", [](Settings& s) { return s.SetComPort(29); }, true},
        {"51 characters", [&](Settings& s) { return s.SetUserName(fifty + "n"); }, false},
        {"current name", [](Settings& s) { return s.SetUserName(""); }, false},
        {"50 characters", [&](Settings& s) { return s.SetUserName(fifty); }, true},
        {"50 umlauts", [&](Settings& s) { return s.SetUserName(fiftyUmlauts); }, true},
        {"31 digits", [](Settings& s) { return s.SetUserPhone(std::string(31, '1')); }, false},
        {"30 digits", [](Settings& s) { return s.SetUserPhone(std::string(30, '1')); }, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(File()); // every case starts from the defaults
        {
            Settings settings;
            EXPECT_EQ(c.set(settings), c.accepted) << c.what;
            // The setter's result and the change mark agree in every case.
            EXPECT_EQ(settings.IsChanged(), c.accepted) << c.what;
        }
        EXPECT_EQ(std::filesystem::exists(File()), c.accepted) << c.what; // saved at the end
    }
}

TEST_F(SettingsTest, AMarkedChangeIsSavedWhenTheProgramEnds)
{
    {
        Settings settings;
        settings.SetSamplingVariable(2692); // plain setters do not mark
        settings.SetDatabasePath("/data/qel.s3db");
        EXPECT_EQ(settings.GetDatabasePath(), "/data/qel.s3db");
        // Path and sampling values change without marking, so the destructor writes nothing.
        EXPECT_FALSE(settings.IsChanged());
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
    {
        Settings settings;
        settings.SetCountry("Sweden");
        settings.SetSIUnits(false);
        settings.SetPrintGraphs(true); // unchanged: no mark of its own
        EXPECT_TRUE(settings.IsChanged());
    }
    // The previous object's destructor saved, because SetCountry and SetSIUnits had marked a
    // change.
    Settings reloaded;
    EXPECT_EQ(reloaded.GetCountry(), "Sweden");
    EXPECT_FALSE(reloaded.GetSIUnits());
}

TEST_F(SettingsTest, FirstSaveWritesEveryKeyInItsOrder)
{
    Settings settings;
    ASSERT_TRUE(settings.Save());
    // The output is compared byte for byte, so any change to key or section order breaks this
    // test.
    EXPECT_EQ(ReadFile(), kFirstSave);
}

TEST_F(SettingsTest, SaveRewritesKeysInPlaceAndKeepsEverythingElse)
{
    // CRLF line ends, a lowercase section and key, an unknown key, and unknown sections on either
    // side of [settings].
    WriteFile("[Inertia]\r\n"
              "value=0,5\r\n"
              "[settings]\r\n"
              "com=7\r\n"
              "Unknown=keep me\r\n"
              "[Custom]\r\n"
              "a=b\r\n");
    Settings settings;
    // 3 differs from the loaded 7, so the setter accepts it.
    ASSERT_TRUE(settings.SetComPort(3));
    ASSERT_TRUE(settings.Save());
    // CRLF becomes LF and com keeps its case and place. The unknown key and sections stay where
    // they were. Missing [Settings] keys are added after the last existing one, and missing
    // sections go at the end. Two blank lines come before every section after the first.
    EXPECT_EQ(ReadFile(), "[Inertia]\n"
                          "value=0,5\n"
                          "\n\n"
                          "[settings]\n"
                          "com=3\n"
                          "Unknown=keep me\n" +
                              kSettingsAfterCom +
                              "\n\n"
                              "[Custom]\n"
                              "a=b\n" +
                              kSectionsAfterSettings);
    // The inertia value written with a comma still reads as 0.5 after the rewrite.
    EXPECT_EQ(InertiaSetting::Read(), 0.5f);
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameValues)
{
    // Five slots with an empty third entry, saved as DB1 to DB5.
    const RecentDatabaseList recent = {"/a.s3db", "/b c.s3db", "", "/d.s3db", "/e.s3db"};
    {
        Settings settings;
        settings.SetComPort(12);
        settings.SetPrintGraphs(false);
        settings.SetSI(2);
        settings.SetUserName("J\xC3\xA4rvinen Lab");
        settings.SetUserPhone("+358 9 123");
        settings.SetCountry("Norway");
        settings.SetSIUnits(false);
        settings.SetSamplingVariable(2692);
        settings.SetDatabasePath("/home/lab/qel.s3db");
        settings.SetParadoxImported(true);
        settings.SetOldSchoolAnalyse(false);
        settings.SetMagnetFiltering(true);
        settings.SetRecentDatabases(recent);
        settings.DataLogging = true;
        settings.WelcomingScreen = false;
        settings.SyncSelection = 3;
        SIPreferred = true;
        ASSERT_TRUE(settings.Save());
        // Saving sets SIPreferred from SI Units, which is false here.
        EXPECT_FALSE(SIPreferred);
        EXPECT_TRUE(settings.IsChanged()); // a save does not clear the mark
    }
    // The UTF-8 ä (C3 A4) is written as the single byte E4 and read back as UTF-8 below.
    EXPECT_NE(ReadFile().find("UserName=J\xE4rvinen Lab\n"), std::string::npos);

    Settings settings;
    EXPECT_EQ(settings.GetComPort(), 12);
    EXPECT_FALSE(settings.GetPrintGraphs());
    EXPECT_EQ(settings.GetSI(), 2);
    EXPECT_EQ(settings.GetUserName(), "J\xC3\xA4rvinen Lab");
    EXPECT_EQ(settings.GetUserPhone(), "+358 9 123");
    EXPECT_EQ(settings.GetCountry(), "Norway");
    EXPECT_FALSE(settings.GetSIUnits());
    EXPECT_EQ(settings.GetSamplingVariable(), 2692);
    EXPECT_EQ(settings.GetDatabasePath(), "/home/lab/qel.s3db");
    EXPECT_TRUE(settings.ParadoxImported);
    EXPECT_FALSE(settings.GetOldSchoolAnalyse());
    EXPECT_TRUE(settings.GetMagnetFiltering());
    EXPECT_EQ(settings.GetRecentDatabases(), recent);
    EXPECT_TRUE(settings.DataLogging);
    EXPECT_FALSE(settings.WelcomingScreen);
    EXPECT_EQ(settings.SyncSelection, 3);
}

// Paths are the file system's bytes: converted to Windows-1252 a home folder
// named in Cyrillic or Polish would read back as "?" and the database would
// be lost. The other texts stay Windows-1252.
TEST_F(SettingsTest, PathsKeepTheFileSystemsBytesAndOtherTextsStayWindows1252)
{
    const std::string cyrillic = "/home/\xD0\x9E\xD0\xBB\xD1\x8C\xD0\xB3\xD0\xB0/qel.s3db"; // Ольга
    const std::string polish = "/home/\xC5\x81ukasz/zaj\xC4\x99\xC5\x9B\xC4\x87.s3db";  // Łukasz, zajęść
    const RecentDatabaseList recent = {polish, "", cyrillic, "", ""};
    {
        Settings settings;
        settings.SetDatabasePath(cyrillic);
        settings.SetRecentDatabases(recent);
        settings.SetUserName("J\xC3\xA4rvinen");
        ASSERT_TRUE(settings.Save());
    }
    const std::string file = ReadFile();
    // Paths are written with their UTF-8 bytes unchanged, while the user name is converted.
    EXPECT_NE(file.find("Optional Path=" + cyrillic + "\n"), std::string::npos);
    EXPECT_NE(file.find("DB1=" + polish + "\n"), std::string::npos);
    EXPECT_NE(file.find("DB3=" + cyrillic + "\n"), std::string::npos);
    EXPECT_NE(file.find("UserName=J\xE4rvinen\n"), std::string::npos);

    Settings settings;
    EXPECT_EQ(settings.GetDatabasePath(), cyrillic);
    EXPECT_EQ(settings.GetRecentDatabases(), recent);
    EXPECT_EQ(settings.GetUserName(), "J\xC3\xA4rvinen");
}

TEST_F(SettingsTest, ALineBreakInATextCannotAddKeysToTheFile)
{
    {
        Settings settings;
        ASSERT_TRUE(settings.SetUserName("Lab\n[Inertia]\nvalue=5"));
    }
    Settings settings;
    // Each line break became a space, so the text stayed one value and no [Inertia] section was
    // added.
    EXPECT_EQ(settings.GetUserName(), "Lab [Inertia] value=5");
    // The inertia value still reads the 0.91 default, so no inertia key came from the name.
    EXPECT_EQ(InertiaSetting::Read(), 0.91f);
}

TEST_F(SettingsTest, AFailedSaveReportsFalseAndLeavesTheOldFileWhole)
{
    // The old file holds known contents so its survival can be compared byte for byte.
    WriteFile(kFirstSave);
    Settings settings;
    settings.SetUserName("Someone");
    {
        FileSizeLimit limit(100); // the new file breaks off after 100 bytes
        // The cut-off new file makes Save report false.
        EXPECT_FALSE(settings.Save());
    }
    // The old file is whole, so the new file was written somewhere other than over it.
    EXPECT_EQ(ReadFile(), kFirstSave);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind

    // A program folder that cannot be made at all.
    const std::filesystem::path blocked = folder / "settings.ini" / "sub";
    // The target lies under a regular file, so the folder cannot be created there.
    ProgramFolder::PointAt(blocked);
    EXPECT_FALSE(settings.Save());
    // Restored so that ReadFile reads the temp folder again.
    ProgramFolder::PointAt(folder.Path());
    EXPECT_EQ(ReadFile(), kFirstSave);
}

TEST_F(SettingsTest, InertiaReadsPointOrCommaAndFallsBackTo091)
{
    struct Case {
        const char* file;
        float inertia;
    };
    // Both point and comma are read as the decimal mark, and section and key names ignore case.
    // Empty, non-numeric, unit-suffixed, thousands-grouped and nan values fall back to 0.91, as do
    // a missing key and a missing section.
    const Case cases[] = {
        {"[Inertia]\nvalue=0,5\n", 0.5f},
        {"[Inertia]\nvalue=1.25\n", 1.25f},
        {"[inertia]\nVALUE=0.910000026226044\n", 0.91f},
        {"[Inertia]\nvalue=\n", 0.91f},
        {"[Inertia]\nvalue=x\n", 0.91f},
        {"[Inertia]\nvalue=0.5kg\n", 0.91f},
        {"[Inertia]\nvalue=1,000.5\n", 0.91f},
        {"[Inertia]\nvalue=nan\n", 0.91f},
        {"[Inertia]\nother=1\n", 0.91f},
        {"[Settings]\nCom=2\n", 0.91f},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        EXPECT_EQ(InertiaSetting::Read(), c.inertia) << c.file;
    }
}

// A missing or odd value is silently the default; a file that is there but
// cannot be read is said.
TEST_F(SettingsTest, AnUnreadableInertiaFileIsSaidAndReadsAs091)
{
    // The recorder captures notices raised from this point on.
    NotificationRecorder notices;
    WriteFile("[Inertia]\nvalue=x\n");
    EXPECT_EQ(InertiaSetting::Read(), 0.91f);
    EXPECT_TRUE(notices.Texts().empty());

    std::filesystem::remove(File());
    // A directory named settings.ini exists but cannot be read as a file, which is the one case
    // that gives a notice.
    std::filesystem::create_directory(File()); // there, but no file to read
    EXPECT_EQ(InertiaSetting::Read(), 0.91f);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Unable to read the value 'inertia'."});
    // The notice is shown with no icon.
    EXPECT_EQ(notices.Notices().at(0).icon, NoticeIcon::None);
}

TEST_F(SettingsTest, InertiaIsWrittenWidenedWithAPointAndNothingElseChanges)
{
    WriteFile("[Settings]\nCom=2\n");
    ASSERT_TRUE(InertiaSetting::Write(0.91f));
    // The [Inertia] section is appended after two blank lines and [Settings] is left alone. The
    // value is 0.91f widened to double, which prints as 0.910000026226044.
    EXPECT_EQ(ReadFile(), "[Settings]\nCom=2\n\n\n[Inertia]\nvalue=0.910000026226044\n");
    ASSERT_TRUE(InertiaSetting::Write(1.5f));
    // A second write replaces the value and reads back exactly.
    EXPECT_EQ(InertiaSetting::Read(), 1.5f);
}
