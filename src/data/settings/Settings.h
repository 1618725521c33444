#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

using RecentDatabaseList = std::array<std::string, 5>; // DB1 to DB5, oldest first

// True when the display units are metric (SI is 1); set when the settings are
// created and after every save. Used on the UI thread only.
extern bool SIPreferred;

// The user's program settings, kept in "settings.ini" in the program's folder.
// Read once when created; written back by Save and, when a marking setter
// changed something, when destroyed. Used on the UI thread, except that the
// reader and timer threads read the sampling variable.
class Settings {
public:
    // The program's single object; the first call creates and loads it.
    static Settings& Instance();

    // Loads from the program's folder. Tests make their own objects.
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Both true on success. A missing file loads every default and creates
    // nothing; a failed save leaves the file and the object as they were.
    bool Load();
    bool Save();

    static std::filesystem::path FilePath();

    // The ports the settings can hold, and so the only ones windows offer:
    // a port shown but not stored would be checked under another's name.
    static constexpr std::int32_t kFirstComPort = 1;
    static constexpr std::int32_t kLastComPort = 29;

    std::int32_t GetComPort() const { return Com; }
    bool GetPrintGraphs() const { return PrintGraphs; }
    std::uint8_t GetSI() const { return SI; } // 1 metric, 2 imperial
    const std::string& GetUserName() const { return UserName; }
    const std::string& GetUserPhone() const { return UserPhone; }
    const std::string& GetDatabasePath() const { return OptionalPath; }
    const std::string& GetCountry() const { return Country; }
    bool GetSIUnits() const { return SIUnits; }
    std::int32_t GetSamplingVariable() const { return SamplingVariable.load(); }
    bool GetOldSchoolAnalyse() const { return OldSchoolAnalyse; }
    bool GetMagnetFiltering() const { return MagnetFiltering; }
    RecentDatabaseList GetRecentDatabases() const { return RecentDatabases; }
    bool IsChanged() const { return Changed; }

    // These mark the settings changed, so that they are saved at the end.
    bool SetComPort(std::int32_t port); // kFirstComPort to kLastComPort
    void SetPrintGraphs(bool on);
    void SetSI(std::uint8_t si);
    bool SetUserName(const std::string& name);   // up to 50 characters
    bool SetUserPhone(const std::string& phone); // up to 30 characters
    void SetCountry(const std::string& storedName);
    void SetSIUnits(bool metric);

    // These only set; their callers save at once.
    void SetSamplingVariable(std::int32_t value) { SamplingVariable.store(value); }
    void SetDatabasePath(const std::string& path) { OptionalPath = path; }
    void SetParadoxImported(bool imported) { ParadoxImported = imported; }
    void SetOldSchoolAnalyse(bool on) { OldSchoolAnalyse = on; }
    void SetMagnetFiltering(bool on) { MagnetFiltering = on; }
    void SetRecentDatabases(const RecentDatabaseList& paths) { RecentDatabases = paths; }

    bool ParadoxImported = false;
    bool DataLogging = false;
    bool WelcomingScreen = false;
    std::int32_t SyncSelection = 0; // index into the recent databases, -1 none

private:
    template <typename Walker>
    void WalkKeys(Walker& walk);

    template <typename T>
    void SetAndMark(T& field, const T& value)
    {
        if (field != value) {
            field = value;
            Changed = true;
        }
    }

    bool SetReportLine(std::string& field, const std::string& text, std::size_t maxLength);

    std::int32_t Com = 0;
    std::int32_t defBW = 0;
    bool PrintGraphs = false;
    std::uint8_t SI = 0;
    std::int32_t TestStartingInfo = 0;
    std::int32_t PowerSmoothing = 0;
    std::string UserName;
    std::string UserPhone;
    std::string Alias;
    std::string OptionalPath;
    std::string Country;
    bool SIUnits = false;
    bool Changed = false;
    RecentDatabaseList RecentDatabases;
    // Read by the reader and timer threads while the settings dialog may set it.
    std::atomic<std::int32_t> SamplingVariable{0};
    bool OldSchoolAnalyse = false;
    bool MagnetFiltering = false;
};
