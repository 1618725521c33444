#include "Settings.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "Windows1252.h"

bool SIPreferred = false;

namespace {

constexpr std::int32_t kDefaultCom = 1;
constexpr std::int32_t kDefaultBodyWeight = 75;

const char* RecentDatabaseKey(std::size_t index)
{
    static constexpr const char* keys[] = {"DB1", "DB2", "DB3", "DB4", "DB5"};
    return keys[index];
}

} // namespace

Settings& Settings::Instance()
{
    static Settings instance;
    return instance;
}

Settings::Settings()
{
    Load();
}

Settings::~Settings()
{
    if (Changed)
        Save();
}

std::filesystem::path Settings::FilePath()
{
    return ProgramFolder::SettingsFolder() / "settings.ini";
}

bool Settings::Load()
{
    IniFile ini(FilePath());
    // An unreadable file loads like an empty one: every key its default.
    const bool loaded = ini.Load();

    Com = ini.ReadInteger("Settings", "Com", kDefaultCom);
    defBW = ini.ReadInteger("Settings", "defBW", kDefaultBodyWeight);
    PrintGraphs = ini.ReadBool("Settings", "PrintGraphs", true);
    SI = ini.ReadBool("Settings", "SI", true) ? 1 : 2;
    TestStartingInfo = ini.ReadInteger("Settings", "TestStartingInfo", 0);
    PowerSmoothing = ini.ReadInteger("Settings", "PowerSmoothing", 10);
    UserName = ini.ReadString("Settings", "UserName", "");
    UserPhone = ini.ReadString("Settings", "UserPhone", "");
    Alias = ini.ReadString("Database", "Alias", "QelDB20");
    OptionalPath = ini.ReadString("Database", "Optional Path", "");
    Country = ini.ReadString("General", "Country", "Finland");
    SIUnits = ini.ReadBool("General", "SI Units", true);
    WelcomingScreen = ini.ReadBool("General", "Welcoming Screen", true);
    OldSchoolAnalyse = ini.ReadBool("General", "Old School Analyse", true);
    MagnetFiltering = ini.ReadBool("General", "Magnet Filtering", false);
    ParadoxImported = ini.ReadBool("Settings", "ParadoxImported", false);
    for (std::size_t i = 0; i < RecentDatabases.size(); ++i)
        RecentDatabases[i] = ini.ReadString("Sync", RecentDatabaseKey(i), "");
    SyncSelection = ini.ReadInteger("Sync", "Sync Selection", -1);
    SamplingVariable.store(ini.ReadInteger("Settings", "SamplingVariable", 449));
    DataLogging = ini.ReadBool("Settings", "DataLogging", false);

    if (Com < 1 || Com > 30)
        Com = kDefaultCom;
    if (TestStartingInfo < -1 || TestStartingInfo > 300)
        TestStartingInfo = 0;

    SIPreferred = SI == 1;
    return loaded;
}

bool Settings::Save()
{
    IniFile ini(FilePath());
    // A file that is there but cannot be read is not overwritten: its other
    // sections would be lost.
    bool saved = ini.Load();
    if (saved) {
        ini.WriteInteger("Settings", "Com", Com);
        ini.WriteInteger("Settings", "defBW", defBW);
        ini.WriteBool("Settings", "PrintGraphs", PrintGraphs);
        ini.WriteBool("Settings", "SI", SI == 1);
        ini.WriteInteger("Settings", "TestStartingInfo", TestStartingInfo);
        ini.WriteInteger("Settings", "PowerSmoothing", PowerSmoothing);
        ini.WriteString("Settings", "UserName", UserName);
        ini.WriteString("Settings", "UserPhone", UserPhone);
        ini.WriteString("Database", "Alias", Alias);
        ini.WriteString("Database", "Optional Path", OptionalPath);
        ini.WriteString("General", "Country", Country);
        ini.WriteBool("General", "SI Units", SIUnits);
        ini.WriteBool("General", "Welcoming Screen", WelcomingScreen);
        ini.WriteBool("General", "Old School Analyse", OldSchoolAnalyse);
        ini.WriteBool("General", "Magnet Filtering", MagnetFiltering);
        ini.WriteBool("Settings", "ParadoxImported", ParadoxImported);
        for (std::size_t i = 0; i < RecentDatabases.size(); ++i)
            ini.WriteString("Sync", RecentDatabaseKey(i), RecentDatabases[i]);
        ini.WriteInteger("Sync", "Sync Selection", SyncSelection);
        ini.WriteInteger("Settings", "SamplingVariable", SamplingVariable.load());
        ini.WriteBool("Settings", "DataLogging", DataLogging);
        saved = ini.Save();
    }
    SIPreferred = SI == 1;
    return saved;
}

bool Settings::SetComPort(std::int32_t port)
{
    // Loading keeps 30, but the dialog never offered it.
    if (port == Com || port < 1 || port > 29)
        return false;
    Com = port;
    Changed = true;
    return true;
}

void Settings::SetPrintGraphs(bool on)
{
    SetAndMark(PrintGraphs, on);
}

void Settings::SetSI(std::uint8_t si)
{
    SetAndMark(SI, si);
}

bool Settings::SetUserName(const std::string& name)
{
    return SetReportLine(UserName, name, 50);
}

bool Settings::SetUserPhone(const std::string& phone)
{
    return SetReportLine(UserPhone, phone, 30);
}

bool Settings::SetReportLine(std::string& field, const std::string& text, std::size_t maxLength)
{
    // The length counts characters, each one byte in the file.
    if (text == field || Windows1252::FromUtf8(text).size() > maxLength)
        return false;
    field = text;
    Changed = true;
    return true;
}

void Settings::SetCountry(const std::string& storedName)
{
    SetAndMark(Country, storedName);
}

void Settings::SetSIUnits(bool metric)
{
    SetAndMark(SIUnits, metric);
}
