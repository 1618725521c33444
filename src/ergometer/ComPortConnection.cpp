#include "ComPortConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ComPortNames.h"
#include "StopSignal.h"

namespace {

bool SpeedFor(int baudRate, speed_t& speed)
{
    static constexpr std::pair<int, speed_t> speeds[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200}};
    for (const auto& [rate, value] : speeds) {
        if (rate == baudRate) {
            speed = value;
            return true;
        }
    }
    return false;
}

bool SizeFor(int byteSize, tcflag_t& size)
{
    static constexpr std::pair<int, tcflag_t> sizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};
    for (const auto& [bits, value] : sizes) {
        if (bits == byteSize) {
            size = value;
            return true;
        }
    }
    return false;
}

} // namespace

ComPortConnection::~ComPortConnection()
{
    Close();
}

bool ComPortConnection::Open(const std::string& portName)
{
    Close();
    const std::filesystem::path device = ComPortNames::DevicePath(portName);
    if (device.empty())
        return false;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // TIOCEXCL keeps other programs out, but not root; the lock does.
    if (!::isatty(fd) || ::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    hungUp_ = false;
    DiscardInput();
    return true;
}

void ComPortConnection::Close()
{
    if (fd_ < 0)
        return;
    DiscardInput();
    // The terminal may outlive us (a pseudo-terminal); let others open it again.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool ComPortConnection::Configure(int baudRate, int byteSize, int stopBits)
{
    if (fd_ < 0)
        return false;
    DiscardInput();
    termios settings{};
    speed_t speed = 0;
    tcflag_t size = 0;
    if (::tcgetattr(fd_, &settings) != 0 || !SpeedFor(baudRate, speed) || !SizeFor(byteSize, size))
        return false;

    // Raw: no echo, no line editing, no signals, no translation of 0x0D or
    // 0x03. Bytes with framing errors are dropped: drivers report such errors
    // only under INPCK (without parity there is nothing else to check), and
    // IGNPAR drops what they report, so that a damaged byte costs its message
    // instead of passing on as a wrong time stamp.
    ::cfmakeraw(&settings);
    settings.c_iflag |= IGNBRK | INPCK | IGNPAR | IXON | IXOFF;
    settings.c_iflag &= ~IXANY;
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= size | CLOCAL | CREAD | (stopBits == 1 ? 0 : CSTOPB);
    settings.c_cc[VSTART] = 0x11;
    settings.c_cc[VSTOP] = 0x13;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &settings) != 0)
        return false;

    // A pseudo-terminal has no modem lines; that is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
    return true;
}

bool ComPortConnection::ReadByte(std::uint8_t& byte)
{
    if (next_ == end_ && !Fill()) {
        byte = 0;
        return false;
    }
    byte = input_[next_++];
    return true;
}

bool ComPortConnection::Fill()
{
    if (fd_ < 0 || hungUp_)
        return false;
    const StopSignal* stop = stop_;
    pollfd entries[2] = {{fd_, POLLIN, 0}, {stop ? stop->Descriptor() : -1, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + kReadTimeOut;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(entries, 2, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (entries[1].revents & POLLIN))
            return false;
        if (entries[0].revents & POLLIN) {
            const ssize_t got = ::read(fd_, input_.data(), input_.size());
            if (got > 0) {
                next_ = 0;
                end_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
        }
        // Hang-up, error, or end of file: the device is gone.
        hungUp_ = true;
        return false;
    }
}

bool ComPortConnection::SendByte(std::uint8_t byte)
{
    if (fd_ < 0)
        return false;
    for (;;) {
        const ssize_t written = ::write(fd_, &byte, 1);
        if (written == 1)
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

std::size_t ComPortConnection::BytesWaiting() const
{
    const std::size_t taken = end_ - next_;
    int count = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0 || count < 0)
        return taken;
    return taken + static_cast<std::size_t>(count);
}

void ComPortConnection::DiscardInput()
{
    next_ = end_ = 0;
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}
