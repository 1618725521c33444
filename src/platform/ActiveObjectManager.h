#pragma once

#include "Exception.h"

class ActiveObject;

// Runs active objects on threads of their own.
class ActiveObjectManager {
public:
    // No thread could be made.
    class ELaunchFailed : public Exception {
    public:
        ELaunchFailed() : Exception("No thread could be started") {}
    };

    virtual ~ActiveObjectManager() = default;
    // Runs the object's loop on a new thread; false when it runs already.
    virtual bool Launch(ActiveObject& object) = 0;
    // Waits until the object's thread has ended; false when it was not
    // launched.
    virtual bool Join(ActiveObject& object) = 0;
};
