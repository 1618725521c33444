#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "BikeInterface.h"
#include "BikeObserver.h"

// Message codes of the ergometer. A message is the code byte and seven
// digits (0 to 15, most significant first) that spell the event's time stamp.
inline constexpr std::uint8_t kFlywheelPulseCode = 0x80;
inline constexpr std::uint8_t kHeartBeatCode = 0xE0;
inline constexpr std::uint8_t kStartEventCode = 0xC0;
inline constexpr int kMessageDigits = 7;
inline constexpr std::size_t kMessageBytes = 1 + kMessageDigits;
// The only byte ever sent to the ergometer: drop the weight basket.
inline constexpr std::uint8_t kStartCommand = 13;

// Decodes the ergometer's messages one at a time and hands each to its
// listeners. Listeners are added before reading starts and removed only after
// it stopped; the list is not locked.
class BikeDataReader {
public:
    explicit BikeDataReader(std::unique_ptr<BikeInterface> connection);
    ~BikeDataReader();
    BikeDataReader(const BikeDataReader&) = delete;
    BikeDataReader& operator=(const BikeDataReader&) = delete;

    // A listener may be added more than once and then hears every event as
    // often; listeners are called in the order they were added.
    void AddObserver(BikeObserver& listener);
    // Removes every entry of the listener.
    void RemoveObserver(BikeObserver& listener);

    // Reads one message and hands it out; true when a whole message with a
    // known code was handed out. An unknown code consumes exactly one byte,
    // so the reader finds the next message by skipping single bytes; a digit
    // above 15 or a time-out inside a message drops what was read of it. A
    // late drop (see DiscardInput) is echoed but handed to no listener. A
    // link found lost is told to the listeners once.
    bool ProcessMessage();

    // Sends the start command through the connection, on the thread that
    // reads (from a listener); true when the connection took it. The
    // ergometer answers with a basket drop.
    bool SendStartCommand();

    // For the owner of the reading thread, while it does not run. A link
    // that was lost is opened anew; false, the user told, when it cannot be.
    bool Reconnect();
    // Drops what waited meanwhile, so that the listeners hear only what the
    // ergometer sends from then on; the basket drop still owed to a start
    // command sent before is not handed out either when it comes.
    void DiscardInput();

    BikeInterface& Connection() { return *connection_; }

private:
    std::optional<std::uint8_t> ReadByte();
    void Dispatch(std::uint8_t code, std::uint32_t value);

    // The basket drop that the last start command sent waits for: none, one
    // that belongs to the listeners, or one owed from before a discard.
    enum class OwedAnswer { None, Current, Earlier };

    std::unique_ptr<BikeInterface> connection_;
    std::vector<BikeObserver*> listeners_;
    bool lossHeard_ = false; // the listeners heard of the link's loss
    OwedAnswer owedAnswer_ = OwedAnswer::None;
};
