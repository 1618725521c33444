#include "ComPortBInterface.h"

#include <string>

#include "BikeDataReader.h"
#include "Settings.h"
#include "StringTable.h"
#include "UserNotification.h"

namespace {
constexpr int kFailedToOpenPort = 7072;
}

ComPortBInterface::ComPortBInterface() : port_("COM" + std::to_string(Settings::Instance().GetComPort()))
{
    Open();
}

bool ComPortBInterface::Open()
{
    // A port that opens but takes no line settings would only deliver
    // garbage: it counts as not opened.
    if (connection_.Open(port_) && connection_.Configure(9600, 8, 1)) {
        connection_.DiscardInput();
        return true;
    }
    connection_.Close();
    ShowMessage(StringTable::Text(kFailedToOpenPort));
    return false;
}

// The connection discards what waits and closes the port as it goes.
ComPortBInterface::~ComPortBInterface() = default;

std::optional<std::uint8_t> ComPortBInterface::ReadByte()
{
    std::uint8_t byte = 0;
    if (connection_.ReadByte(byte))
        return byte;
    return std::nullopt;
}

bool ComPortBInterface::SendStartCommand()
{
    return connection_.SendByte(kStartCommand);
}

void ComPortBInterface::WatchStopSignal(const StopSignal* stop)
{
    connection_.WatchStopSignal(stop);
}

bool ComPortBInterface::IsConnected() const
{
    return connection_.IsOpen() && !connection_.IsHungUp();
}

std::size_t ComPortBInterface::BytesWaiting() const
{
    return connection_.BytesWaiting();
}

bool ComPortBInterface::IsLost() const
{
    return connection_.IsHungUp();
}

bool ComPortBInterface::Reopen()
{
    return Open();
}

void ComPortBInterface::DiscardInput()
{
    connection_.DiscardInput();
}
