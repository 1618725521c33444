#pragma once

// What the test starter starts: the test controller, which begins the bout.
// Called on the thread that reads the ergometer.
class TestStartTarget {
public:
    virtual ~TestStartTarget() = default;
    // True when the bout was started, false when refused in its state.
    virtual bool Start() = 0;
};
