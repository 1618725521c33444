#pragma once

#include <cstdint>

// Gives one tone and returns when it has ended.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep(std::int32_t frequencyHz, std::int32_t durationMs) = 0;
};

// A sine tone on the default ALSA playback device. Without a sound device
// (or when it is busy) the tone is silence, never an error.
class AlsaBeeper final : public Beeper {
public:
    void Beep(std::int32_t frequencyHz, std::int32_t durationMs) override;
};
