/*
 * Drives the test with many copies: it makes a new shared file, starts the same executable once
 * per copy with --copy arguments, waits for all of them under one deadline, and notes any copy
 * that failed or hung. It then reads each copy's journal and checks the file against them, and
 * builds a one-line summary of counts. SeveralCopiesMain parses one argument set for both roles:
 * with --copy it runs a single copy, and otherwise it runs the whole test. The file must exist
 * before the copies start, and the copies are ended before their journals are read.
 */
#include "SeveralCopies.h"

#include <signal.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "CQelBDataManager.h"
#include "CopyJournal.h"
#include "CopyWorker.h"
#include "SharedFileCheck.h"
#include "SqliteStatement.h"
#include "TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The tables made once before the copies start, as a file in use has them:
// each copy then finds them and watches them for the others' changes.
void MakeFile(const std::filesystem::path& file)
{
    // The manager is built only for what its construction does to the file, and it goes out of
    // scope before any copy starts.
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    if (!database->Open(file.string()))
        throw std::runtime_error("cannot create " + file.string());
    CQelBDataManager manager(std::move(database));
}

// One child process for one copy. It keeps the pid until the exit status has been collected; a
// child never seen to end is killed and collected on destruction.
class CopyProcess {
public:
    CopyProcess(const SeveralCopiesOptions& options, int copy, const std::filesystem::path& file,
                const std::filesystem::path& journal)
        : copy_(copy)
    {
        // The run's options are passed on so that the child parses them into its CopyOptions.
        // argv[0] is also the path posix_spawn starts, so PATH is not searched.
        const std::vector<std::string> arguments{options.program.string(),
                                                 "--copy",
                                                 std::to_string(copy),
                                                 "--file",
                                                 file.string(),
                                                 "--journal",
                                                 journal.string(),
                                                 "--seed",
                                                 std::to_string(options.seed),
                                                 "--commands",
                                                 std::to_string(options.commands),
                                                 "--seconds",
                                                 std::to_string(options.seconds),
                                                 "--busy-retry-limit",
                                                 std::to_string(options.busyRetryLimit)};
        // argv points into the strings of arguments, which must outlive posix_spawn; const_cast is
        // needed only because the call takes char*.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + options.program.string());
    }

    // Killing and then waiting ends a child still running after the deadline and collects it, so
    // no zombie is left behind.
    ~CopyProcess()
    {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    CopyProcess(const CopyProcess&) = delete;
    CopyProcess& operator=(const CopyProcess&) = delete;

    // WNOHANG keeps this a poll. The status is stored once, so later calls never wait on a pid
    // that has already been collected.
    bool Ended()
    {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }

    // Empty when the copy ended as it should.
    std::string Fault() const
    {
        // Example: copy 2 exiting with 3 gives "copy 2 ended with exit code 3", and one still
        // running gives the "stopped" text.
        const std::string who = "copy " + std::to_string(copy_);
        if (!status_)
            return who + " did not end in time and was stopped";
        if (WIFSIGNALED(*status_))
            return who + " ended by signal " + std::to_string(WTERMSIG(*status_));
        if (WEXITSTATUS(*status_) != 0)
            return who + " ended with exit code " + std::to_string(WEXITSTATUS(*status_));
        return "";
    }

private:
    int copy_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

// In memory where the machine has a folder there: on a disk the syncs of
// every commit would take most of the run's time, and the run is about the
// copies' locks and caches, not about the disk.
std::filesystem::path MemoryFolder()
{
    // The error_code form keeps a failed check from throwing, so the code falls back to the system
    // temp folder.
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path();
}

// A loaded machine slows the copies down; a copy that hangs must still not
// hang the run.
std::chrono::milliseconds TimeAllowed(const SeveralCopiesOptions& options)
{
    // Example: 10 seconds allows 30000 ms plus 60 s, which is 90 s; 100 commands allow 100 × 200
    // ms plus 60 s, which is 80 s.
    if (options.seconds > 0)
        return std::chrono::milliseconds(static_cast<std::int64_t>(options.seconds * 3000)) + 60s;
    return std::chrono::milliseconds(options.commands) * 200 + 60s;
}

// Opens the file read-only on its own connection; a query that fails or gives no row leaves the
// count at 0.
std::int64_t CountRows(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::int64_t count = 0;
    {
        SqliteStatement query(db, "SELECT COUNT(*) FROM " + table, SqliteStatement::OnPrepareFailure::Silent);
        if (query.NextRow())
            count = query.ColumnInt64(0);
    }
    sqlite3_close_v2(db);
    return count;
}

// Adds up commands, failures and messages over all journals, then counts the rows the file finally
// holds.
std::string Summary(const SeveralCopiesOptions& options, const std::vector<CopyJournal>& journals,
                    const std::filesystem::path& file)
{
    int commands = 0;
    int failed = 0;
    std::size_t told = 0;
    for (const CopyJournal& journal : journals) {
        commands += journal.commands;
        failed += journal.failed;
        told += journal.told.size();
    }
    return "seed " + std::to_string(options.seed) + ": " + std::to_string(journals.size()) + " copies, " +
           std::to_string(commands) + " commands (" + std::to_string(failed) + " failed, " + std::to_string(told) +
           " messages); the file holds " + std::to_string(CountRows(file, "Groups")) + " groups, " +
           std::to_string(CountRows(file, "Persons")) + " persons, " +
           std::to_string(CountRows(file, "KorvelQVXProtocol")) + " protocols, " +
           std::to_string(CountRows(file, "KorvelQVXTests")) + " tests";
}

} // namespace

SeveralCopiesResult RunSeveralCopies(const SeveralCopiesOptions& options)
{
    // A temporary folder is made only when none is given, and its lifetime ends with this
    // function; with --folder, the file and journals stay in that folder.
    std::optional<TempDir> temporary;
    std::filesystem::path folder = options.folder;
    if (folder.empty())
        folder = temporary.emplace(MemoryFolder()).Path();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "shared.s3db";
    // Removing any file of that name means every run starts with a new file.
    std::filesystem::remove(file);
    MakeFile(file);

    SeveralCopiesResult result;
    std::vector<std::unique_ptr<CopyProcess>> copies;
    for (int copy = 1; copy <= options.copies; ++copy)
        copies.push_back(
            std::make_unique<CopyProcess>(options, copy, file, folder / ("copy" + std::to_string(copy) + ".journal")));
    // All copies share one deadline. Waiting on them in turn costs nothing extra, because each
    // wait ends when its copy ends or the deadline passes; after the deadline, each remaining copy
    // gets a single poll.
    const auto deadline = std::chrono::steady_clock::now() + TimeAllowed(options);
    for (const auto& copy : copies) {
        while (!copy->Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
    }
    for (const auto& copy : copies) {
        if (const std::string fault = copy->Fault(); !fault.empty())
            result.findings.push_back(fault);
    }
    // Destroying the processes kills and collects any still running, so no copy writes to its
    // journal while it is read.
    copies.clear();

    std::vector<CopyJournal> journals;
    // The journal names follow the same scheme as those handed to the children.
    for (int copy = 1; copy <= options.copies; ++copy)
        journals.push_back(ReadJournal(folder / ("copy" + std::to_string(copy) + ".journal")));
    for (std::string& finding : CheckSharedFile(file, journals))
        result.findings.push_back(std::move(finding));
    result.summary = Summary(options, journals, file);
    return result;
}

// The child copies run this same entry point, so one executable serves both roles.
int SeveralCopiesMain(int argc, char** argv)
{
    CopyOptions copy;
    SeveralCopiesOptions run;
    // /proc/self/exe names the running executable, so each copy runs the same build as the parent.
    run.program = std::filesystem::read_symlink("/proc/self/exe");
    bool isCopy = false;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& name = arguments[i];
            // Every option takes a value, so a name at the end with none leads to the usage text,
            // as do numbers that stoi, stoull or stod reject.
            if (i + 1 == arguments.size())
                throw std::invalid_argument(name);
            const std::string& value = arguments[++i];
            if (name == "--copy") {
                isCopy = true;
                copy.copy = std::stoi(value);
            } else if (name == "--file") {
                copy.file = value;
            } else if (name == "--journal") {
                copy.journal = value;
            } else if (name == "--seed") {
                // The shared options are written to both structures, so a child receives what the
                // parent was given.
                copy.seed = run.seed = std::stoull(value);
            } else if (name == "--commands") {
                copy.commands = run.commands = std::stoi(value);
            } else if (name == "--seconds") {
                copy.seconds = run.seconds = std::stod(value);
            } else if (name == "--busy-retry-limit") {
                copy.busyRetryLimit = run.busyRetryLimit = std::stoi(value);
            } else if (name == "--copies") {
                run.copies = std::stoi(value);
            } else if (name == "--folder") {
                run.folder = value;
            } else {
                throw std::invalid_argument(name);
            }
        }
    } catch (const std::exception&) {
        std::cerr << "usage: " << argv[0]
                  << " [--seed N] [--commands N | --seconds S] [--copies N] [--busy-retry-limit MS] [--folder DIR]\n"
                     "Runs that many copies of the data manager on one new file at the same time, each with\n"
                     "random commands from the seed, then checks the file against what each copy committed.\n"
                     "--folder keeps the file and the copies' journals there.\n";
        // 2 means bad arguments, 1 means the check found faults, and 0 means none were found.
        return 2;
    }
    if (isCopy)
        return RunCopy(copy);
    const SeveralCopiesResult result = RunSeveralCopies(run);
    std::cout << result.summary << '\n';
    for (const std::string& finding : result.findings)
        std::cout << "  " << finding << '\n';
    return result.findings.empty() ? 0 : 1;
}
