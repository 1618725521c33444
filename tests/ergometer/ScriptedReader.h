#pragma once

#include <memory>

#include "BikeDataReader.h"
#include "BikeEventRecorder.h"
#include "ScriptedBikeInterface.h"

// A reader over a scripted connection, with one recording listener "l".
struct ScriptedReader {
    ScriptedReader()
    {
        auto owned = std::make_unique<ScriptedBikeInterface>();
        bike = owned.get();
        reader = std::make_unique<BikeDataReader>(std::move(owned));
        reader->AddObserver(listener);
    }

    BikeEventLog log;
    BikeEventRecorder listener{"l", log};
    ScriptedBikeInterface* bike = nullptr; // owned by the reader
    std::unique_ptr<BikeDataReader> reader;
};
