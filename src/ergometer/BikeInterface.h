#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class StopSignal;

// The connection to the ergometer.
class BikeInterface {
public:
    // One byte from the ergometer; none when nothing arrived within the
    // connection's time-out (a reader must tell that from a 0 digit).
    virtual std::optional<std::uint8_t> ReadByte() = 0;
    // Sends the start command (13), which makes the ergometer drop the
    // weight basket; true when the byte was handed to the connection.
    virtual bool SendStartCommand() = 0;
    virtual ~BikeInterface();

    // For a reader on a thread of its own: a ReadByte that is waiting for
    // input also ends, returning 0, when `stop` is raised (null: none).
    virtual void WatchStopSignal(const StopSignal* stop);
    // False when reads cannot wait for input because there is no working
    // port (it never opened, or it hung up): they then return 0 at once, and
    // a reading loop must pause on its own.
    virtual bool IsConnected() const;
    // The bytes waiting to be read, for a caller that must not wait for a
    // message (a window reading on its own thread); 0 when the connection
    // cannot tell.
    virtual std::size_t BytesWaiting() const;

    // True once a link that worked has gone (the device hung up or a read
    // failed), until it is opened anew.
    virtual bool IsLost() const;
    // Opens a lost link anew; false, the user told, when it cannot be had.
    // Not while a thread reads.
    virtual bool Reopen();
    // Drops what waits to be read: the bytes at the port and those taken
    // from it but not handed out yet. Not while a thread reads.
    virtual void DiscardInput();
};
