#pragma once

#include <cstdint>

// The connection to the ergometer.
class BikeInterface {
public:
    // One byte from the ergometer, 0 when none arrived within the
    // connection's time-out.
    virtual std::uint8_t ReadByte() = 0;
    // Sends the start command (13), which makes the ergometer drop the
    // weight basket; true when the byte was handed to the connection.
    virtual bool SendStartCommand() = 0;
    virtual ~BikeInterface();
};
