// korvel-ergometer-sim: an ergometer on a pseudo-terminal for people without
// one. It pins COM<port> of a program folder to itself, answers the start
// command as the ergometer does, and at every Enter rides one bout of a
// generated rider in real time: a spin-up, the basket dropped by hand, and a
// sprint. It ends on Ctrl+C (or SIGTERM) and takes its pin away again.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ErgometerSimulator.h"
#include "InertiaSetting.h"
#include "ProgramFolder.h"
#include "PulseLogGenerator.h"
#include "SamplingVariable.h"
#include "Settings.h"
#include "StopSignal.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDropDelay = 50ms; // the basket takes a moment to fall

struct Options {
    std::filesystem::path folder;
    int port = 1;
    std::uint64_t seed = 1;
};

void Usage()
{
    std::cerr << "usage: korvel-ergometer-sim [--port N] [--seed N] PROGRAM_FOLDER\n"
                 "  PROGRAM_FOLDER  the folder of the program's settings.ini\n"
                 "  --port N        the COM port the program opens (1 to 29; default 1)\n"
                 "  --seed N        draws the rider (default 1)\n";
}

std::optional<long long> Number(const std::string& text)
{
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--port" || argument == "--seed") && i + 1 < argc) {
            const std::optional<long long> value = Number(argv[++i]);
            if (!value || *value < (argument == "--port" ? 1 : 0) || (argument == "--port" && *value > 29))
                return std::nullopt;
            if (argument == "--port")
                options.port = static_cast<int>(*value);
            else
                options.seed = static_cast<std::uint64_t>(*value);
        } else if (options.folder.empty() && !argument.starts_with("-")) {
            options.folder = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.empty())
        return std::nullopt;
    return options;
}

// A pin left by an earlier simulator points at a terminal that is gone; any
// other pin is the user's own and stays.
bool PinIsFree(const std::filesystem::path& pin)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(pin, error)))
        return true;
    if (!std::filesystem::is_symlink(pin, error))
        return false;
    const std::string target = std::filesystem::read_symlink(pin, error).string();
    return target.starts_with("/dev/pts/") && !std::filesystem::exists(target, error);
}

// Rides one bout per line of input, with the flywheel the program's
// settings describe.
class Rider {
public:
    Rider(ErgometerSimulator& ergometer, std::uint64_t seed) : ergometer_(ergometer), seed_(seed) {}

    void Run(const StopSignal& stop)
    {
        bool reading = true;
        while (true) {
            pollfd entries[2] = {{stop.Descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            ::poll(entries, reading ? 2 : 1, -1);
            if (entries[0].revents & POLLIN)
                return;
            if (!(entries[1].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            reading = got > 0; // at the end of the input the pin stays until a signal
            for (ssize_t i = 0; i < got; ++i)
                if (buffer[i] == '\n')
                    RideBout(stop);
        }
    }

private:
    void RideBout(const StopSignal& stop)
    {
        Settings settings; // read anew: the sampling may have changed since
        const SprintSetup setup{seed_, std::max(1, MagnetCount(settings.GetSamplingVariable())),
                                InertiaSetting::Read(), 0};
        if (!generator_ || setup.Magnets != magnets_ || setup.Inertia != inertia_) {
            generator_ = std::make_unique<PulseLogGenerator>(setup);
            magnets_ = setup.Magnets;
            inertia_ = setup.Inertia;
        }
        BoutPlan plan;
        plan.EndOffset = 5.0; // rides on after the 30 seconds until the program stops
        const GeneratedBout bout = generator_->NextBout(plan);
        std::vector<ErgometerSimulator::Message> messages = ErgometerSimulator::FromLog(bout.RawLog);
        if (messages.empty())
            return;
        // The counter runs on through the rest, whatever the generator's clock says.
        messages = ErgometerSimulator::Shifted(messages, ergometer_.CounterNow() - messages.front().value);
        ++bouts_;
        std::cout << "Bout " << bouts_ << ": spinning up with " << magnets_ << " magnet(s); the basket drops in a few "
                  << "seconds, then a 30-second sprint." << std::endl;
        if (ergometer_.Play(messages, ErgometerSimulator::Pace::RealTime))
            std::cout << "Bout " << bouts_ << " ridden. Enter rides the next one." << std::endl;
        else if (!stop.WaitFor(0ms))
            std::cout << "Bout " << bouts_ << " cut short: nobody reads the port." << std::endl;
    }

    ErgometerSimulator& ergometer_;
    std::uint64_t seed_;
    std::unique_ptr<PulseLogGenerator> generator_;
    int magnets_ = 0;
    float inertia_ = 0;
    int bouts_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(options->folder, error)) {
        std::cerr << "korvel-ergometer-sim: " << options->folder.string() << " is no folder\n";
        return 1;
    }
    const std::filesystem::path pin =
        options->folder / "dosdevices" / ("com" + std::to_string(options->port));
    if (!PinIsFree(pin)) {
        std::cerr << "korvel-ergometer-sim: " << pin.string() << " is pinned to another device; "
                  << "choose another port with --port\n";
        return 1;
    }
    ProgramFolder::PointAt(std::filesystem::absolute(options->folder));

    // The signals are taken by the main thread alone: the threads below
    // inherit the block.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    try {
        ErgometerSimulator ergometer(options->folder, options->port);
        ergometer.AnswerStartCommand(kDropDelay);
        std::cout << "COM" << options->port << " of " << options->folder.string() << " is this ergometer ("
                  << std::filesystem::read_symlink(pin, error).string() << ").\n"
                  << "Enter rides a bout; Ctrl+C ends." << std::endl;

        StopSignal stop;
        Rider rider(ergometer, options->seed);
        std::thread riding([&] { rider.Run(stop); });
        int signal = 0;
        sigwait(&ending, &signal);
        stop.Raise();
        ergometer.HangUp(); // ends a ride at its next message
        riding.join();
    } catch (const std::exception& failure) {
        std::cerr << "korvel-ergometer-sim: " << failure.what() << "\n";
        return 1;
    }
    std::cout << "COM" << options->port << " unpinned." << std::endl;
    return 0;
}
