#pragma once

#include <cstdint>
#include <memory>

#include "BikeObserver.h"
#include "Mutex.h"
#include "PulseLog.h"

// Records the raw flywheel and heart-beat logs of one bout, with its start
// marker. The pulses arrive on the reader thread while the test changes the
// logger's state from its own threads; every operation holds the logger's
// lock for its whole length. That lock is the innermost of the test run.
class BikeDataLogger : public BikeObserver {
public:
    // The lock comes from the owner's SystemFactory::MakeMutex.
    explicit BikeDataLogger(std::unique_ptr<Mutex> lock);
    ~BikeDataLogger() override;
    BikeDataLogger(const BikeDataLogger&) = delete;
    BikeDataLogger& operator=(const BikeDataLogger&) = delete;

    // Starts logging. startAwaited: a start event from the ergometer is to be
    // entered. While logging already, nothing changes, so the flag stays as
    // the first start set it until a stop.
    void Start(bool startAwaited);
    // Stops logging; the logs are kept.
    void Stop();
    // Empties both logs; logging goes on or stays off as it was.
    void Clear();
    // The bout started without a start event: enters the manual-start marker
    // into both logs, once per start of logging.
    void MarkManualStart();
    void CopyLogs(FlyWheelLog& flywheel, HeartRateLog& heartBeats) const;

    void OnFlywheelPulse(std::uint32_t timeStamp) override;
    void OnHeartBeat(std::uint32_t timeStamp) override;
    // Enters the start marker and the event's time stamp into both logs when
    // a start is awaited and none was entered since logging began.
    void OnStartEvent(std::uint32_t timeStamp) override;

private:
    FlyWheelLog flywheel_;
    HeartRateLog heartBeats_;
    std::unique_ptr<Mutex> lock_;
    bool logging_ = false;
    bool startAwaited_ = false;
    bool startMarked_ = false;
};
