/*
 * Plays one mono 16-bit sine tone on ALSA's default playback device and blocks until it has
 * played; a failure to open, configure or write ends the beep silently.
 */
#include "Beeper.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyUs = 100000;
constexpr double kAmplitude = 0.3 * 32767;

// A missing device is normal here: ALSA's own complaints stay off the
// terminal.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

} // namespace

void AlsaBeeper::Beep(std::int32_t frequencyHz, std::int32_t durationMs)
{
    if (frequencyHz <= 0 || durationMs <= 0)
        return;
    static const bool quiet = [] {
        snd_lib_error_set_handler(QuietAlsaErrors);
        return true;
    }();
    (void)quiet;

    snd_pcm_t* opened = nullptr;
    if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return;
    // From here every early return closes the device through the closer.
    std::unique_ptr<snd_pcm_t, PcmCloser> pcm(opened);
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           kLatencyUs) < 0)
        return;

    // Frames are the sample rate times the milliseconds over 1000: 300 ms at 44100 Hz gives 13230
    // frames.
    const auto frames = static_cast<std::size_t>(kRate) * static_cast<std::size_t>(durationMs) / 1000;
    std::vector<std::int16_t> tone(frames);
    for (std::size_t i = 0; i < frames; ++i)
        tone[i] = static_cast<std::int16_t>(
            kAmplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * static_cast<double>(i) / kRate));

    // Writes may be partial; an error gets one recovery attempt, and a second failure abandons the
    // rest of the tone.
    std::size_t written = 0;
    while (written < frames) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm.get(), tone.data() + written, frames - written);
        if (n < 0)
            n = snd_pcm_recover(pcm.get(), static_cast<int>(n), 1);
        if (n < 0)
            return;
        written += static_cast<std::size_t>(n);
    }
    // Draining waits until the last frame has played, which is what makes Beep return only when
    // the tone has ended.
    snd_pcm_drain(pcm.get());
}
