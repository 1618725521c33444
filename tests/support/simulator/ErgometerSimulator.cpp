/*
 * Poses as the ergometer on a pseudo-terminal whose device side is linked as comN in the program
 * folder's dosdevices folder, so the program under test opens it as a serial port. Messages are
 * eight bytes, a code followed by seven 4-bit digits of a counter stamp; static helpers build
 * message lists from logs or steady rides, shift them and read back their pulse stamps. Play,
 * SendUnread and Send write to the master side under writeMutex_, and a serving thread started by
 * the constructor records what the program writes and, when AnswerStartCommand was called, answers
 * each start byte after a delay. HangUp stops that thread before closing the master descriptor;
 * mutex_ guards the received bytes, answer settings and last stamp.
 */
#include "ErgometerSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>

#include "PulseLog.h"

namespace {
// The byte that, when received while answering is on, schedules a basket-drop answer.
constexpr std::uint8_t kStartByte = 13;
constexpr std::uint8_t kBasketDrop = 0xC0;
constexpr std::uint8_t kPulse = 0x80;
// Stamps are kept modulo this period.
constexpr std::uint32_t kCounterPeriod = std::uint32_t{kCounterMax} + 1;

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    // Rounds the time left up to whole milliseconds and clamps it to 0..1000.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long>(left.count(), 0, 1000));
}

// Polls the condition until it holds or the limit has passed.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // Sleeps 1 ms between checks; at the deadline it answers false without testing again.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

ErgometerSimulator::ErgometerSimulator(const std::filesystem::path& programFolder, int port)
{
    // The fresh terminal is cooked, as a real port may be: the program's own
    // settings must make it raw.
    if (::openpty(&master_, &device_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(device_, F_SETFD, FD_CLOEXEC);
    // Any existing entry is removed first, since create_symlink fails when the path exists.
    link_ = programFolder / "dosdevices" / ("com" + std::to_string(port));
    std::filesystem::create_directories(link_.parent_path());
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(::ttyname(device_), link_);
    // Started last, because Serve reads master_ and the descriptors must already be open.
    thread_ = std::thread([this] { Serve(); });
}

ErgometerSimulator::~ErgometerSimulator()
{
    // Stops the serving thread and closes the master before the device side is closed and the link
    // removed.
    HangUp();
    ::close(device_);
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
}

std::array<std::uint8_t, 8> ErgometerSimulator::Bytes(const Message& message)
{
    // The code fills byte 0; bytes 1 to 7 take the low 28 bits of the value, most significant
    // digit first, so 0x1234567 gives 1, 2, 3, 4, 5, 6, 7.
    std::array<std::uint8_t, 8> bytes{message.code};
    for (int digit = 7; digit >= 1; --digit)
        bytes[static_cast<std::size_t>(digit)] = static_cast<std::uint8_t>((message.value >> (4 * (7 - digit))) & 0x0F);
    return bytes;
}

std::vector<ErgometerSimulator::Message> ErgometerSimulator::FromLog(const std::vector<std::int32_t>& log)
{
    // A start marker turns the next non-negative value into a basket drop; other non-negative
    // values become pulses, and other negative values are dropped.
    std::vector<Message> messages;
    bool dropNext = false;
    for (const std::int32_t value : log) {
        if (value == kStartMarker) {
            dropNext = true;
        } else if (value >= 0) {
            messages.push_back({dropNext ? kBasketDrop : kPulse, static_cast<std::uint32_t>(value) % kCounterPeriod});
            dropNext = false;
        }
    }
    return messages;
}

std::vector<std::uint32_t> ErgometerSimulator::PulseStamps(const std::vector<Message>& messages)
{
    // Basket drops and other codes are left out.
    std::vector<std::uint32_t> stamps;
    for (const Message& message : messages) {
        if (message.code == kPulse)
            stamps.push_back(message.value);
    }
    return stamps;
}

std::vector<ErgometerSimulator::Message> ErgometerSimulator::Shifted(std::vector<Message> messages,
                                                                     std::uint32_t counts)
{
    // The list is taken by value; each stamp moves by counts, wrapping at the counter period.
    for (Message& message : messages)
        message.value = (message.value + counts) % kCounterPeriod;
    return messages;
}

std::vector<ErgometerSimulator::Message> ErgometerSimulator::Ride(std::uint32_t firstStamp, int pulses,
                                                                  double pulsesPerSecond)
{
    std::vector<Message> messages;
    // The offset is truncated from i times the spacing: a spacing of 2.5 counts gives offsets 0,
    // 2, 5, 7.
    const double countsPerPulse = kCountsPerSecond / pulsesPerSecond;
    for (int i = 0; i < pulses; ++i) {
        const auto offset = static_cast<std::uint64_t>(i * countsPerPulse);
        messages.push_back({kPulse, static_cast<std::uint32_t>((firstStamp + offset) % kCounterPeriod)});
    }
    return messages;
}

bool ErgometerSimulator::WriteAll(const std::uint8_t* data, std::size_t size)
{
    // Holding writeMutex_ keeps a write from meeting a master descriptor HangUp is closing, and
    // keeps concurrent messages from interleaving.
    std::lock_guard lock(writeMutex_);
    const auto deadline = std::chrono::steady_clock::now() + kWriteLimit;
    while (size > 0) {
        if (master_ < 0)
            return false;
        // Partial writes advance and continue until all bytes are out.
        const ssize_t written = ::write(master_, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        // EAGAIN, EINTR or a zero-byte write waits for room until kWriteLimit has passed; any
        // other error fails at once.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd entry{master_, POLLOUT, 0};
        ::poll(&entry, 1, MillisecondsUntil(deadline));
    }
    return true;
}

bool ErgometerSimulator::Send(const std::vector<std::uint8_t>& bytes)
{
    return WriteAll(bytes.data(), bytes.size());
}

bool ErgometerSimulator::SendMessage(const Message& message)
{
    // The stamp and time are recorded only after the whole message was written, for CounterNow.
    const auto bytes = Bytes(message);
    if (!WriteAll(bytes.data(), bytes.size()))
        return false;
    std::lock_guard lock(mutex_);
    lastStamp_ = message.value;
    lastSent_ = std::chrono::steady_clock::now();
    return true;
}

std::uint32_t ErgometerSimulator::CounterNow() const
{
    std::lock_guard lock(mutex_);
    // Extrapolates the counter from the last sent stamp at kCountsPerSecond.
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - lastSent_;
    return static_cast<std::uint32_t>((lastStamp_ + static_cast<std::uint64_t>(since.count() * kCountsPerSecond)) %
                                      kCounterPeriod);
}

bool ErgometerSimulator::Play(const std::vector<Message>& messages, Pace pace)
{
    // All messages go out in one write with no pauses.
    if (pace == Pace::AsFastAsPossible) {
        std::vector<std::uint8_t> bytes;
        for (const Message& message : messages) {
            const auto one = Bytes(message);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        return Send(bytes);
    }
    // Each send waits for a point measured from the start, so delays in sending do not add up.
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (pace == Pace::LineRate) {
            // A fixed 120 messages per second.
            seconds = static_cast<double>(i) / 120.0;
        } else if (i > 0) {
            // Otherwise the wait follows the stamps: the stamp difference reduced modulo the
            // period, where half a period or more adds no time.
            const std::uint32_t counts = (messages[i].value - messages[i - 1].value) % kCounterPeriod;
            if (counts < kCounterPeriod / 2)
                seconds += counts / double{kCountsPerSecond};
        }
        std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
        // The first failed send stops playing.
        if (!SendMessage(messages[i]))
            return false;
    }
    return true;
}

bool ErgometerSimulator::SendUnread(const std::vector<Message>& messages)
{
    // The input queue must grow by eight bytes per message, meaning the program has not read them
    // yet.
    const int waiting = PendingInput() + static_cast<int>(messages.size() * 8);
    return Play(messages, Pace::AsFastAsPossible) &&
           PollUntil([&] { return PendingInput() >= waiting; }, kWriteLimit);
}

bool ErgometerSimulator::WaitForReader()
{
    // 0 is no message code: a reader skips it.
    return Send({0}) && PollUntil([&] { return PendingInput() == 0; }, kWriteLimit);
}

void ErgometerSimulator::AnswerStartCommand(std::chrono::milliseconds delay, std::uint32_t stamp)
{
    std::lock_guard lock(mutex_);
    // Every answer carries this fixed stamp.
    answering_ = true;
    answerDelay_ = delay;
    answerStamp_ = stamp;
}

void ErgometerSimulator::AnswerStartCommand(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    // Without a stamp each answer takes CounterNow at the time it is sent.
    answering_ = true;
    answerDelay_ = delay;
    answerStamp_.reset();
}

std::vector<std::uint8_t> ErgometerSimulator::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

bool ErgometerSimulator::WaitForReceived(std::size_t count, std::chrono::milliseconds limit) const
{
    // Each check copies the received bytes under mutex_.
    return PollUntil([&] { return Received().size() >= count; }, limit);
}

void ErgometerSimulator::HangUp()
{
    // The serving thread goes first, so that it never polls a closed descriptor.
    stop_.Raise();
    // A second call finds the thread joined and master_ at -1, so HangUp may run more than once.
    if (thread_.joinable())
        thread_.join();
    // Taken after the join so that a write in progress finishes before the descriptor closes.
    std::lock_guard lock(writeMutex_);
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

termios ErgometerSimulator::LineSettings() const
{
    // Reads the device side, which holds the settings the program applied to the line.
    termios settings{};
    ::tcgetattr(device_, &settings);
    return settings;
}

int ErgometerSimulator::PendingInput() const
{
    // The count of bytes written to the master that the program has not yet read.
    int bytes = 0;
    ::ioctl(device_, FIONREAD, &bytes);
    return bytes;
}

// Reads what the program sends and sends the answers that fall due.
void ErgometerSimulator::Serve()
{
    // master_ changes only after this thread has ended (HangUp).
    auto nextDue = std::chrono::steady_clock::time_point::max();
    for (;;) {
        pollfd entries[2] = {{stop_.Descriptor(), POLLIN, 0}, {master_, POLLIN, 0}};
        // Waits at most 20 ms, and less when an answer falls due sooner.
        const int wait = nextDue == std::chrono::steady_clock::time_point::max() ? 20 : MillisecondsUntil(nextDue);
        ::poll(entries, 2, std::min(wait, 20));
        // A raised stop signal ends the thread before anything else is read.
        if (entries[0].revents & POLLIN)
            return;

        std::uint8_t buffer[64];
        // A read error such as EAGAIN gives a negative count, which adds no bytes.
        const ssize_t got = (entries[1].revents & POLLIN) ? ::read(master_, buffer, sizeof buffer) : 0;
        int answers = 0;
        std::optional<std::uint32_t> stamp;
        {
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < got; ++i) {
                received_.push_back(buffer[i]);
                // Each start byte schedules its own answer, so two start bytes in one read give
                // two answers.
                if (buffer[i] == kStartByte && answering_)
                    answersDue_.push_back(std::chrono::steady_clock::now() + answerDelay_);
            }
            const auto now = std::chrono::steady_clock::now();
            // Due answers are counted and removed here.
            for (auto it = answersDue_.begin(); it != answersDue_.end();) {
                if (*it <= now) {
                    ++answers;
                    it = answersDue_.erase(it);
                } else {
                    ++it;
                }
            }
            nextDue = answersDue_.empty() ? std::chrono::steady_clock::time_point::max()
                                          : *std::min_element(answersDue_.begin(), answersDue_.end());
            // The stamp is copied under the lock because the answers are sent after it is
            // released.
            stamp = answerStamp_;
        }
        // Sent outside the lock, since SendMessage and CounterNow take mutex_ themselves.
        for (int i = 0; i < answers; ++i)
            SendMessage(Message{kBasketDrop, stamp ? *stamp : CounterNow()});
    }
}

void ErgometerSimulator::PinAbsentPorts(const std::filesystem::path& programFolder, int last)
{
    const std::filesystem::path folder = programFolder / "dosdevices";
    std::filesystem::create_directories(folder);
    // Fills com1 to comN wherever no entry exists yet, so those ports resolve to nothing.
    for (int n = 1; n <= last; ++n) {
        const std::filesystem::path pin = folder / ("com" + std::to_string(n));
        std::error_code error;
        // symlink_status counts a dangling link as present, so existing links, including the
        // simulator's own, are kept.
        if (!std::filesystem::exists(std::filesystem::symlink_status(pin, error)))
            std::filesystem::create_symlink(folder / "absent", pin);
    }
}
