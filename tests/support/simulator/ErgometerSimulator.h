#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "StopSignal.h"

// An ergometer on a pseudo-terminal. Its device is linked as
// dosdevices/com<port> in a program folder, so the program opens it as
// "COM<port>". It sends 8-byte messages from a script, a stored log or a
// generated ride, records what the program sends, answers the start byte 13
// with a basket-drop message, and can break the line in the ways a real one
// breaks. Every wait is bounded. The korvel-ergometer-sim program is this
// class with a generated rider behind it.
class ErgometerSimulator {
public:
    struct Message {
        std::uint8_t code;
        std::uint32_t value; // time stamp, 0 to 0x0FFFFFFF
    };
    enum class Pace {
        AsFastAsPossible, // as fast as the terminal takes them
        LineRate,         // 120 messages a second, as 9600 baud allows
        RealTime,         // as the time stamps say (57 600 counts a second)
    };

    static constexpr std::uint8_t kXon = 0x11;
    static constexpr std::uint8_t kXoff = 0x13;
    static constexpr std::chrono::milliseconds kWriteLimit{5000};

    ErgometerSimulator(const std::filesystem::path& programFolder, int port);
    ~ErgometerSimulator();
    ErgometerSimulator(const ErgometerSimulator&) = delete;
    ErgometerSimulator& operator=(const ErgometerSimulator&) = delete;

    static std::array<std::uint8_t, 8> Bytes(const Message& message);
    // The messages of a raw flywheel log as the ergometer sent them: a pulse
    // for every time stamp, a basket drop for the start marker and the drop
    // stamp after it; the manual start marker sent nothing and is skipped.
    static std::vector<Message> FromLog(const std::vector<std::int32_t>& log);
    // The same messages with every stamp moved on by `counts`, wrapping past
    // the counter's end.
    static std::vector<Message> Shifted(std::vector<Message> messages, std::uint32_t counts);
    // The stamps of the flywheel pulses among the messages.
    static std::vector<std::uint32_t> PulseStamps(const std::vector<Message>& messages);
    // `pulses` flywheel pulses at a steady `pulsesPerSecond` from `firstStamp`,
    // wrapping past the counter's end as the ergometer does.
    static std::vector<Message> Ride(std::uint32_t firstStamp, int pulses, double pulsesPerSecond);

    // Pins every port from COM1 to COM<last> that has no pin yet in the
    // program folder to a device that is not there, so that a search over
    // the ports finds the simulators alone, whatever serial ports the machine
    // running the tests has.
    static void PinAbsentPorts(const std::filesystem::path& programFolder, int last);

    // Raw bytes onto the line; false when they could not all be written in
    // kWriteLimit (nobody reads) or the line was hung up.
    bool Send(const std::vector<std::uint8_t>& bytes);
    bool SendMessage(const Message& message);
    // False as soon as a message could not be sent. In real time a stamp
    // behind the one before (a count of jitter) is sent at once.
    bool Play(const std::vector<Message>& messages, Pace pace);
    // Sends the messages while the program does not read its port, as a
    // rider pedals while the test waits, and returns once they all wait
    // there; false when they could not be sent or did not arrive in
    // kWriteLimit.
    bool SendUnread(const std::vector<Message>& messages);
    // Waits until the program reads its port, as it does from the arming of
    // a bout on (it drops what waited before): a byte that is no message is
    // sent and waited for to leave the port. What is sent afterwards reaches
    // the bout. False when the byte stays for kWriteLimit.
    bool WaitForReader();

    // From now on, every start byte 13 is answered after `delay` with a
    // basket-drop message stamped `stamp`.
    void AnswerStartCommand(std::chrono::milliseconds delay, std::uint32_t stamp);
    // The same, stamped with the counter when the basket drops, as the
    // ergometer does.
    void AnswerStartCommand(std::chrono::milliseconds delay);
    // The ergometer's counter now: it runs on from the stamp of the last
    // message sent one by one (0 when the simulator was made).
    std::uint32_t CounterNow() const;

    // The bytes the program sent, in order.
    std::vector<std::uint8_t> Received() const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds limit = kWriteLimit) const;

    // Pulls the plug: the device goes away under the program's open port.
    void HangUp();

    // The line settings the program made, and the bytes waiting for it.
    termios LineSettings() const;
    int PendingInput() const;

private:
    void Serve();
    bool WriteAll(const std::uint8_t* data, std::size_t size);

    std::filesystem::path link_;
    int master_ = -1;
    int device_ = -1; // kept open so the terminal lives while the program reopens it
    StopSignal stop_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> received_;
    bool answering_ = false;
    std::chrono::milliseconds answerDelay_{0};
    std::optional<std::uint32_t> answerStamp_; // none: the counter at the drop
    std::uint32_t lastStamp_ = 0;
    std::chrono::steady_clock::time_point lastSent_ = std::chrono::steady_clock::now();
    std::vector<std::chrono::steady_clock::time_point> answersDue_;
    std::mutex writeMutex_;
    std::thread thread_;
};
