#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class StopSignal;

// One serial port, by its "COMn" name: opened exclusively in raw mode, read a
// byte at a time with a time-out, written a byte at a time. A read takes all
// that waits at the port at once and hands it out byte by byte, so that a
// message costs one wake-up, not one for each of its bytes.
class ComPortConnection {
public:
    // How long ReadByte waits for a byte.
    static constexpr std::chrono::milliseconds kReadTimeOut{200};

    ComPortConnection() = default;
    ~ComPortConnection();
    ComPortConnection(const ComPortConnection&) = delete;
    ComPortConnection& operator=(const ComPortConnection&) = delete;

    // Closes the port that is open, then opens the device of `portName` for
    // this program alone and discards what waits in its input. False when
    // there is no such device, it is not a terminal or another holds it.
    bool Open(const std::string& portName);
    void Close();

    // Raw bytes at `baudRate` with `byteSize` data bits, no parity, one stop
    // bit when `stopBits` is 1 and two otherwise, XON/XOFF both ways, no
    // hardware flow control; DTR and RTS are cleared. Discards pending input.
    bool Configure(int baudRate, int byteSize, int stopBits);

    // The next byte taken from the port; when none is left, waits up to
    // kReadTimeOut (less when the watched stop signal is raised) for input;
    // false and 0 when none came. Returns at once when no port is open or the
    // port has hung up. On the reading thread only, as are DiscardInput and
    // BytesWaiting, or while no thread reads.
    bool ReadByte(std::uint8_t& byte);
    // True when the byte was accepted for sending.
    bool SendByte(std::uint8_t byte);
    void DiscardInput();
    // The bytes that ReadByte would return without waiting.
    std::size_t BytesWaiting() const;

    bool IsOpen() const { return fd_ >= 0; }
    // The device went away under the port opened last (an adapter was
    // pulled); so until a port opens again.
    bool IsHungUp() const { return hungUp_; }
    // A raised stop signal ends a waiting ReadByte (null: none watched).
    void WatchStopSignal(const StopSignal* stop) { stop_ = stop; }

private:
    // Waits for input as ReadByte does and takes all that waits.
    bool Fill();

    int fd_ = -1;
    std::atomic<bool> hungUp_{false};
    std::atomic<const StopSignal*> stop_{nullptr};
    // Taken from the port, not yet handed out: [next_, end_).
    std::array<std::uint8_t, 1024> input_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};
