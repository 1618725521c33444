#include "BikeDataReader.h"

#include <algorithm>
#include <string>

#include "DataLogSink.h"

BikeDataReader::BikeDataReader(std::unique_ptr<BikeInterface> connection)
    : connection_(std::move(connection))
{
}

BikeDataReader::~BikeDataReader() = default;

void BikeDataReader::AddObserver(BikeObserver& listener)
{
    listeners_.push_back(&listener);
}

void BikeDataReader::RemoveObserver(BikeObserver& listener)
{
    std::erase(listeners_, &listener);
}

bool BikeDataReader::Reconnect()
{
    if (!connection_->IsLost())
        return true;
    if (!connection_->Reopen())
        return false;
    lossHeard_ = false;
    return true;
}

bool BikeDataReader::SendStartCommand()
{
    if (!connection_->SendStartCommand())
        return false;
    owedAnswer_ = OwedAnswer::Current;
    return true;
}

// The ergometer may answer a start command seconds late, after the command's
// bout was stopped and armed anew: its drop would start that bout with nobody
// pedalling. So an answer still owed belongs to what came before, like the
// input dropped here. Once a command has been sent again, the next drop may
// answer either and is heard.
void BikeDataReader::DiscardInput()
{
    connection_->DiscardInput();
    if (owedAnswer_ == OwedAnswer::Current)
        owedAnswer_ = OwedAnswer::Earlier;
}

std::optional<std::uint8_t> BikeDataReader::ReadByte()
{
    const std::optional<std::uint8_t> byte = connection_->ReadByte();
    if (!byte && !lossHeard_ && connection_->IsLost()) {
        lossHeard_ = true;
        for (std::size_t position = 0; position < listeners_.size(); ++position)
            listeners_[position]->OnConnectionLost();
    }
    return byte;
}

bool BikeDataReader::ProcessMessage()
{
    const std::uint8_t code = ReadByte().value_or(0);
    if (code != kFlywheelPulseCode && code != kHeartBeatCode && code != kStartEventCode)
        return false;

    std::uint32_t value = 0;
    for (int i = 0; i < kMessageDigits; ++i) {
        // A message cut off by silence is dropped like one with a bad digit:
        // completing it with zeros would hand out a time stamp that never was.
        const std::optional<std::uint8_t> digit = ReadByte();
        if (!digit || *digit > 15)
            return false;
        value = value * 16 + *digit;
    }

    // Some hundred lines a second that nobody reads are not worth writing.
    if (DataLogListening())
        EchoDataLogLine(std::to_string(code) + "\t" + std::to_string(value));
    if (code == kStartEventCode) {
        const bool late = owedAnswer_ == OwedAnswer::Earlier;
        owedAnswer_ = OwedAnswer::None;
        if (late)
            return false;
    }
    Dispatch(code, value);
    return true;
}

void BikeDataReader::Dispatch(std::uint8_t code, std::uint32_t value)
{
    const auto handler = code == kFlywheelPulseCode ? &BikeObserver::OnFlywheelPulse
                         : code == kStartEventCode  ? &BikeObserver::OnStartEvent
                                                    : &BikeObserver::OnHeartBeat;
    for (std::size_t position = 0; position < listeners_.size(); ++position)
        (listeners_[position]->*handler)(value);
}
