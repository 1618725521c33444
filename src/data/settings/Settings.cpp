#include "Settings.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "Windows1252.h"

bool SIPreferred = false;

namespace {

constexpr std::int32_t kDefaultCom = 1;

const char* RecentDatabaseKey(std::size_t index)
{
    static constexpr const char* keys[] = {"DB1", "DB2", "DB3", "DB4", "DB5"};
    return keys[index];
}

// Load walks the keys with this: each field gets its value or its default.
class KeyReader {
public:
    static constexpr bool kLoads = true;
    explicit KeyReader(const IniFile& ini) : ini_(ini) {}
    void Integer(const char* section, const char* key, std::int32_t& field, std::int32_t fallback)
    {
        field = ini_.ReadInteger(section, key, fallback);
    }
    void Flag(const char* section, const char* key, bool& field, bool fallback)
    {
        field = ini_.ReadBool(section, key, fallback);
    }
    void Text(const char* section, const char* key, std::string& field, const char* fallback)
    {
        field = ini_.ReadString(section, key, fallback);
    }
    void Path(const char* section, const char* key, std::string& field)
    {
        field = ini_.ReadPath(section, key);
    }

private:
    const IniFile& ini_;
};

// Save walks the same keys with this.
class KeyWriter {
public:
    static constexpr bool kLoads = false;
    explicit KeyWriter(IniFile& ini) : ini_(ini) {}
    void Integer(const char* section, const char* key, std::int32_t& field, std::int32_t)
    {
        ini_.WriteInteger(section, key, field);
    }
    void Flag(const char* section, const char* key, bool& field, bool)
    {
        ini_.WriteBool(section, key, field);
    }
    void Text(const char* section, const char* key, std::string& field, const char*)
    {
        ini_.WriteString(section, key, field);
    }
    void Path(const char* section, const char* key, std::string& field)
    {
        ini_.WritePath(section, key, field);
    }

private:
    IniFile& ini_;
};

} // namespace

// Every key of the file with its default, in the order in which the file is
// read and written. Load and Save both walk this one list, so no key can be
// read without being written or the other way round.
template <typename Walker>
void Settings::WalkKeys(Walker& walk)
{
    // Two fields are not kept as the file writes them: SI is 1 or 2 but
    // written as a flag, and the sampling variable is atomic.
    bool metric = SI == 1;
    std::int32_t samplingVariable = SamplingVariable.load();

    walk.Integer("Settings", "Com", Com, kDefaultCom);
    walk.Integer("Settings", "defBW", defBW, 75);
    walk.Flag("Settings", "PrintGraphs", PrintGraphs, true);
    walk.Flag("Settings", "SI", metric, true);
    walk.Integer("Settings", "TestStartingInfo", TestStartingInfo, 0);
    walk.Integer("Settings", "PowerSmoothing", PowerSmoothing, 10);
    walk.Text("Settings", "UserName", UserName, "");
    walk.Text("Settings", "UserPhone", UserPhone, "");
    walk.Text("Database", "Alias", Alias, "QelDB20");
    walk.Path("Database", "Optional Path", OptionalPath);
    walk.Text("General", "Country", Country, "Finland");
    walk.Flag("General", "SI Units", SIUnits, true);
    walk.Flag("General", "Welcoming Screen", WelcomingScreen, true);
    walk.Flag("General", "Old School Analyse", OldSchoolAnalyse, true);
    walk.Flag("General", "Magnet Filtering", MagnetFiltering, false);
    walk.Flag("Settings", "ParadoxImported", ParadoxImported, false);
    for (std::size_t i = 0; i < RecentDatabases.size(); ++i)
        walk.Path("Sync", RecentDatabaseKey(i), RecentDatabases[i]);
    walk.Integer("Sync", "Sync Selection", SyncSelection, -1);
    walk.Integer("Settings", "SamplingVariable", samplingVariable, 449);
    walk.Flag("Settings", "DataLogging", DataLogging, false);

    if constexpr (Walker::kLoads) {
        SI = metric ? 1 : 2;
        SamplingVariable.store(samplingVariable);
    }
}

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
    KeyReader reader(ini);
    WalkKeys(reader);

    if (Com < 1 || Com > 30)
        Com = kDefaultCom;
    if (TestStartingInfo < -1 || TestStartingInfo > 300)
        TestStartingInfo = 0;

    // Every field now holds what the file holds: nothing is left to save.
    Changed = false;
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
        KeyWriter writer(ini);
        WalkKeys(writer);
        saved = ini.Save();
    }
    SIPreferred = SI == 1;
    return saved;
}

bool Settings::SetComPort(std::int32_t port)
{
    // Loading keeps 30, but the dialog never offered it.
    if (port == Com || port < kFirstComPort || port > kLastComPort)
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
