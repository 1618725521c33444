#pragma once

#include <memory>

#include "ActiveBDReader.h"
#include "BikeDataReader.h"
#include "BikeEventRecorder.h"
#include "ThreadAOManager.h"

// A reader over a new connection of type Bike, with one recording listener "l".
template <class Bike>
struct ReaderOver {
    ReaderOver()
    {
        auto owned = std::make_unique<Bike>();
        bike = owned.get();
        reader = std::make_unique<BikeDataReader>(std::move(owned));
        reader->AddObserver(listener);
    }

    BikeEventLog log;
    BikeEventRecorder listener{"l", log};
    Bike* bike = nullptr; // owned by the reader
    std::unique_ptr<BikeDataReader> reader;
};

// The same with an active reader, stopped and joined when the fixture goes.
template <class Bike>
struct ReaderThreadOver : ReaderOver<Bike> {
    ReaderThreadOver() : active(std::make_unique<ActiveBDReader>(manager, *this->reader)) {}
    ~ReaderThreadOver() { active->StopAndJoin(); }

    ThreadAOManager manager;
    std::unique_ptr<ActiveBDReader> active;
};
