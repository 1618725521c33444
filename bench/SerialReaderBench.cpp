#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "ActiveBDReader.h"
#include "ComPortBInterface.h"
#include "ComPortNames.h"
#include "ErgometerSimulator.h"
#include "ProgramFolder.h"
#include "StopSignal.h"
#include "ThreadAOManager.h"

namespace {

// Counts the pulses it hears and notes the CPU clock of the thread it runs on.
class CountingListener : public BikeObserver {
public:
    void OnFlywheelPulse(std::uint32_t) override
    {
        if (pulses_.fetch_add(1) == 0)
            pthread_getcpuclockid(pthread_self(), &clock_);
    }
    void OnHeartBeat(std::uint32_t) override {}
    void OnStartEvent(std::uint32_t) override {}

    std::int64_t Pulses() const { return pulses_; }
    // CPU seconds the reader thread used so far.
    double ReaderCpuSeconds() const
    {
        timespec used{};
        clock_gettime(clock_, &used);
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
    }

private:
    std::atomic<std::int64_t> pulses_{0};
    clockid_t clock_{};
};

// The least a reader of the line can do, to measure the program's reader
// against: wait for input, take all that waits, hand each whole message on.
class MinimalReader {
public:
    MinimalReader(const std::filesystem::path& device, BikeObserver& listener)
        : fd_(::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)), listener_(listener)
    {
        termios line{};
        ::tcgetattr(fd_, &line);
        ::cfmakeraw(&line);
        ::tcsetattr(fd_, TCSANOW, &line);
        ::tcflush(fd_, TCIFLUSH);
        thread_ = std::thread([this] { Run(); });
    }
    ~MinimalReader()
    {
        stop_.Raise();
        thread_.join();
        ::close(fd_);
    }
    MinimalReader(const MinimalReader&) = delete;
    MinimalReader& operator=(const MinimalReader&) = delete;

private:
    void Run()
    {
        std::uint8_t buffer[1024];
        std::size_t held = 0;
        pollfd entries[2] = {{fd_, POLLIN, 0}, {stop_.Descriptor(), POLLIN, 0}};
        while (::poll(entries, 2, 200) >= 0 && !(entries[1].revents & POLLIN)) {
            if (!(entries[0].revents & POLLIN))
                continue;
            const ssize_t got = ::read(fd_, buffer + held, sizeof buffer - held);
            if (got <= 0)
                continue;
            held += static_cast<std::size_t>(got);
            std::size_t at = 0;
            for (; held - at >= kMessageBytes; at += kMessageBytes) {
                std::uint32_t value = 0;
                for (std::size_t digit = 1; digit < kMessageBytes; ++digit)
                    value = value * 16 + buffer[at + digit];
                listener_.OnFlywheelPulse(value);
            }
            std::memmove(buffer, buffer + at, held - at);
            held -= at;
        }
    }

    int fd_;
    BikeObserver& listener_;
    StopSignal stop_;
    std::thread thread_;
};

enum class Reader { Program, Minimal };

// The simulator on COM1 of a temporary program folder, and a reader thread on
// it: the program's, with three listeners (as in a test: logger, live
// values, starter), or the minimal one with one.
class SerialLine {
public:
    explicit SerialLine(Reader kind) : folder_(MakeFolder()), ergometer_(folder_, 1)
    {
        ProgramFolder::PointAt(folder_);
        if (kind == Reader::Minimal) {
            minimal_ = std::make_unique<MinimalReader>(ComPortNames::DevicePath("COM1"), listeners_[0]);
            return;
        }
        reader_ = std::make_unique<BikeDataReader>(std::make_unique<ComPortBInterface>());
        for (CountingListener& listener : listeners_)
            reader_->AddObserver(listener);
        active_ = std::make_unique<ActiveBDReader>(manager_, *reader_);
        active_->Start();
    }

    ~SerialLine()
    {
        minimal_.reset();
        if (active_)
            active_->StopAndJoin();
        active_.reset();
        reader_.reset();
        ProgramFolder::PointAt({});
        std::filesystem::remove_all(folder_);
    }

    ErgometerSimulator& Ergometer() { return ergometer_; }
    const CountingListener& Listener() const { return listeners_[0]; }

    // Waits (at most 10 s) until the listeners heard `pulses` pulses.
    bool WaitForPulses(std::int64_t pulses) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Listener().Pulses() < pulses) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

private:
    static std::filesystem::path MakeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
        return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }

    std::filesystem::path folder_;
    ErgometerSimulator ergometer_;
    CountingListener listeners_[3];
    std::unique_ptr<BikeDataReader> reader_;
    ThreadAOManager manager_;
    std::unique_ptr<ActiveBDReader> active_;
    std::unique_ptr<MinimalReader> minimal_;
};

// How many messages a second the reader decodes when the line delivers them
// as fast as the terminal allows; "lost" must stay 0.
void BM_ReaderThroughPseudoTerminal(benchmark::State& state)
{
    SerialLine line(Reader::Program);
    const auto ride = ErgometerSimulator::Ride(1000, static_cast<int>(state.range(0)), 200.0);
    std::int64_t sent = 0;
    for (auto _ : state) {
        line.Ergometer().Play(ride, ErgometerSimulator::Pace::AsFastAsPossible);
        sent += static_cast<std::int64_t>(ride.size());
        line.WaitForPulses(sent);
    }
    state.SetItemsProcessed(sent);
    state.counters["lost"] = static_cast<double>(sent - line.Listener().Pulses());
}
BENCHMARK(BM_ReaderThroughPseudoTerminal)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reader thread's CPU time at the line's full rate (120 messages a
// second), the program's reader beside the minimal one.
void BM_ReaderCpuAtLineRate(benchmark::State& state, Reader kind)
{
    SerialLine line(kind);
    const auto second = ErgometerSimulator::Ride(1000, 120, 120.0);
    std::int64_t sent = 0;
    double cpu = 0;
    for (auto _ : state) {
        line.Ergometer().Play(second, ErgometerSimulator::Pace::LineRate);
        sent += static_cast<std::int64_t>(second.size());
        line.WaitForPulses(sent);
        cpu = line.Listener().ReaderCpuSeconds();
    }
    state.counters["reader_cpu_ms_per_s"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["lost"] = static_cast<double>(sent - line.Listener().Pulses());
}
BENCHMARK_CAPTURE(BM_ReaderCpuAtLineRate, program, Reader::Program)
    ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderCpuAtLineRate, minimal, Reader::Minimal)
    ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
