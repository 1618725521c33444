/*
 * Every operation holds the lock throughout, so a pulse from the reader thread never lands between
 * a marker and its stamp, or in the middle of a copy. Flags gate what enters: pulses go in only
 * while logging, and a marker goes in at most once per Start, because Start clears startMarked_
 * and both marker paths set it.
 */
#include "BikeDataLogger.h"

BikeDataLogger::BikeDataLogger(std::unique_ptr<Mutex> lock) : lock_(std::move(lock)) {}

BikeDataLogger::~BikeDataLogger() = default;

void BikeDataLogger::Start(bool startAwaited)
{
    MutexLock hold(*lock_);
    if (logging_)
        return;
    startAwaited_ = startAwaited;
    logging_ = true;
    // Only this line clears startMarked_. A stop followed by a fresh start allows a new marker;
    // Clear alone does not.
    startMarked_ = false;
}

void BikeDataLogger::Stop()
{
    MutexLock hold(*lock_);
    logging_ = false;
}

void BikeDataLogger::Clear()
{
    MutexLock hold(*lock_);
    flywheel_.clear();
    heartBeats_.clear();
}

void BikeDataLogger::MarkManualStart()
{
    MutexLock hold(*lock_);
    if (!logging_ || startMarked_)
        return;
    flywheel_.push_back(kManualStartMarker);
    heartBeats_.push_back(kManualStartMarker);
    startMarked_ = true;
}

void BikeDataLogger::CopyLogs(FlyWheelLog& flywheel, HeartRateLog& heartBeats) const
{
    MutexLock hold(*lock_);
    flywheel = flywheel_;
    heartBeats = heartBeats_;
}

void BikeDataLogger::OnFlywheelPulse(std::uint32_t timeStamp)
{
    MutexLock hold(*lock_);
    if (logging_)
        flywheel_.push_back(static_cast<std::int32_t>(timeStamp));
}

void BikeDataLogger::OnHeartBeat(std::uint32_t timeStamp)
{
    MutexLock hold(*lock_);
    if (logging_)
        heartBeats_.push_back(static_cast<std::int32_t>(timeStamp));
}

void BikeDataLogger::OnStartEvent(std::uint32_t timeStamp)
{
    MutexLock hold(*lock_);
    if (!logging_ || !startAwaited_ || startMarked_)
        return;
    const auto stamp = static_cast<std::int32_t>(timeStamp);
    // The event's own stamp follows the marker, so both logs carry the start time right after it.
    flywheel_.insert(flywheel_.end(), {kStartMarker, stamp});
    heartBeats_.insert(heartBeats_.end(), {kStartMarker, stamp});
    startMarked_ = true;
}
