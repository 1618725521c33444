/*
 * Runs the ergometer simulator as a child process and checks it from outside. SimulatorProcess
 * forks and execs the program with pipes on its stdin and stdout, and lets a test type input, send
 * signals, poll the output for text and reap the exit code. Its destructor kills and reaps a child
 * that has not yet been reaped. The first test drives the real port code against the simulator
 * through BikeDataReader and BikeEventRecorder. The second feeds bad argument lists, expects each
 * to end with a nonzero code, and checks that the user's own pin is left as it was.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BikeDataReader.h"
#include "BikeEventRecorder.h"
#include "ComPortBInterface.h"
#include "NotificationRecorder.h"
#include "TempProgramFolder.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;

// The simulator program, started on a program folder with pipes for its
// input and output, as a terminal would give them.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        // O_CLOEXEC keeps all four pipe ends out of the exec'd program; the dup2 copies on stdin
        // and stdout are not close-on-exec, so only those two reach it.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        // Child branch: if execv returns, _exit(127) ends the child at once, so it never runs on
        // into the test's code or destructors.
        if (pid_ == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            // The program path is both the file execv runs and argv[0], then come the arguments
            // and the null terminator execv requires.
            std::vector<char*> argv{const_cast<char*>(KORVEL_ERGOMETER_SIM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        // The parent keeps the write end of the input and the read end of the output; having
        // closed the child's ends, it makes closing input_ give the program end of input.
        input_ = input[1];
        // The output end is made non-blocking next, so Wrote drains what is there and returns to
        // WaitFor instead of stalling in read.
        output_ = output[0];
        ::fcntl(output_, F_SETFL, O_NONBLOCK);
    }

    ~SimulatorProcess()
    {
        ::close(input_);
        ::close(output_);
        // Only a child not yet reaped by ExitCode is killed, since a reaped pid may already name
        // another process.
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // A failed ASSERT here returns only from Type, not from the calling test.
    void Type(const std::string& text) { ASSERT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size())); }
    void Signal(int signal) { ::kill(pid_, signal); }

    // True once the program has written the text.
    bool Wrote(const std::string& text)
    {
        return WaitFor([&] {
            char buffer[256];
            // Reads until read gives 0 or -1 (EAGAIN on the empty pipe); written_ keeps everything
            // across calls, so text split over two reads or seen earlier is still found.
            for (ssize_t got; (got = ::read(output_, buffer, sizeof buffer)) > 0;)
                written_.append(buffer, static_cast<std::size_t>(got));
            return written_.find(text) != std::string::npos;
        });
    }

    // The exit code once the program has ended within the limit.
    std::optional<int> ExitCode(std::chrono::milliseconds limit = 5s)
    {
        WaitFor([this] {
            int status = 0;
            // WNOHANG returns 0 while the program runs; the status is kept so later calls and the
            // destructor know the child is gone.
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            return status_.has_value();
        }, limit);
        // A timeout and a death by signal both give nullopt.
        if (!status_ || !WIFEXITED(*status_))
            return std::nullopt;
        return WEXITSTATUS(*status_);
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string written_;
    std::optional<int> status_;
};

bool Exists(const std::filesystem::path& pin)
{
    std::error_code error;
    // symlink_status makes a dangling symlink count as existing, and the error code keeps a
    // missing folder from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(pin, error));
}

class ErgometerSimProgramTest : public ::testing::Test {
protected:
    // For example, port 2 gives <folder>/dosdevices/com2.
    std::filesystem::path Pin(int port) const { return folder.Path() / "dosdevices" / ("com" + std::to_string(port)); }

    TempProgramFolder folder;
    NotificationRecorder notices;
};

// The program's own port code on COM1 (the settings' default) meets the
// simulator: the start command is answered, Enter rides a bout whose counter
// runs on from the drop, and a signal ends the program and its pin.
TEST_F(ErgometerSimProgramTest, PinsThePortAnswersTheStartRidesOnEnterAndUnpinsOnExit)
{
    // No --port is given, so the simulator pins COM1.
    SimulatorProcess simulator({folder.Path().string(), "--seed", "3"});
    // The banner comes after the pin is made, so waiting for it makes the pin check reliable.
    ASSERT_TRUE(simulator.Wrote("Enter rides a bout"));
    ASSERT_TRUE(Exists(Pin(1)));

    BikeEventLog events;
    BikeEventRecorder recorder("reader", events);
    auto port = std::make_unique<ComPortBInterface>();
    ComPortBInterface& bike = *port;
    ASSERT_TRUE(bike.IsConnected());
    BikeDataReader reader(std::move(port));
    reader.AddObserver(recorder);
    // Each WaitFor poll pumps one ProcessMessage before testing the recorded events.
    const auto readUntil = [&](auto enough) {
        return WaitFor([&] {
            reader.ProcessMessage();
            return enough(events.Events());
        });
    };
    const auto pulses = [](const std::vector<BikeEvent>& heard) {
        return std::count_if(heard.begin(), heard.end(), [](const BikeEvent& e) { return e.kind == 'P'; });
    };

    ASSERT_TRUE(bike.SendStartCommand());
    ASSERT_TRUE(readUntil([](const std::vector<BikeEvent>& heard) { return !heard.empty(); }));
    ASSERT_EQ(events.Events()[0].kind, 'S');
    // The timestamp of the start answer is the drop against which the bout's counter is checked.
    const std::uint32_t drop = events.Events()[0].timeStamp;

    simulator.Type("\n");
    ASSERT_TRUE(readUntil([&](const std::vector<BikeEvent>& heard) { return pulses(heard) >= 10; }));
    const std::vector<BikeEvent> heard = events.Events();
    // heard[1] is the first event after 'S'; a later stamp shows the bout's counter went on from
    // the drop instead of restarting.
    EXPECT_GT(heard[1].timeStamp, drop);
    for (std::size_t i = 2; i < heard.size(); ++i)
        EXPECT_GT(heard[i].timeStamp, heard[i - 1].timeStamp) << i;

    simulator.Signal(SIGTERM);
    // SIGTERM must end the program with code 0 and remove its pin.
    EXPECT_EQ(simulator.ExitCode(), 0);
    EXPECT_FALSE(Exists(Pin(1)));
}

TEST_F(ErgometerSimProgramTest, APinOfTheUsersOwnIsLeftAloneAndBadArgumentsAreRefused)
{
    std::filesystem::create_directories(Pin(2).parent_path());
    // The user's own pin on COM2 points at a device, not at a pseudo-terminal the simulator left.
    std::filesystem::create_symlink("/dev/ttyUSB0", Pin(2));
    // In order: a port pinned by the user, a port above 29, a port that is no number, a folder
    // that does not exist, and no arguments at all.
    const std::vector<std::vector<std::string>> refused = {
        {folder.Path().string(), "--port", "2"},
        {folder.Path().string(), "--port", "30"},
        {folder.Path().string(), "--port", "x"},
        {(folder.Path() / "missing").string()},
        {},
    };
    for (const auto& arguments : refused) {
        SimulatorProcess simulator(arguments);
        const std::optional<int> code = simulator.ExitCode();
        ASSERT_TRUE(code.has_value());
        EXPECT_NE(*code, 0);
    }
    // The refused run on COM2 must leave the user's symlink untouched.
    EXPECT_EQ(std::filesystem::read_symlink(Pin(2)), "/dev/ttyUSB0");
    EXPECT_FALSE(Exists(folder.Path() / "missing"));
}

} // namespace
