#pragma once

#include <string>

#include "BikeInterface.h"
#include "ComPortConnection.h"

// The ergometer on the serial port of the settings, 9600 8N1 with XON/XOFF.
// When the port cannot be had, the user is told and the object works on
// without a port: reads return nothing at once, the start command is not sent.
// The port is the one the settings named when the object was made, also when
// it is opened anew.
class ComPortBInterface : public BikeInterface {
public:
    ComPortBInterface();
    ~ComPortBInterface() override;

    std::optional<std::uint8_t> ReadByte() override;
    bool SendStartCommand() override;
    void WatchStopSignal(const StopSignal* stop) override;
    bool IsConnected() const override;
    std::size_t BytesWaiting() const override;
    bool IsLost() const override;
    bool Reopen() override;
    void DiscardInput() override;

private:
    // Opens and sets up the port; says so when it cannot.
    bool Open();

    const std::string port_;
    ComPortConnection connection_;
};
