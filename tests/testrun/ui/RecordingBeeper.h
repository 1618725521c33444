#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Beeper.h"
#include "EventList.h"

// Keeps every tone it is asked for, with the time it began, and takes as
// long as the tone would.
class RecordingBeeper : public Beeper {
public:
    struct Tone {
        std::int32_t frequencyHz;
        std::int32_t durationMs;
        std::chrono::steady_clock::time_point at;
    };

    void Beep(std::int32_t frequencyHz, std::int32_t durationMs) override
    {
        tones.Add({frequencyHz, durationMs, std::chrono::steady_clock::now()});
        std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    }

    // "frequency duration" of each tone, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Tone& tone : tones.Events())
            texts.push_back(std::to_string(tone.frequencyHz) + " " + std::to_string(tone.durationMs));
        return texts;
    }

    EventList<Tone> tones;
};
