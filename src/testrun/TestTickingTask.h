#pragma once

#include "TimerTask.h"

class Test;

// The one-second task of a test's timer.
class TestTickingTask : public TimerTask {
public:
    explicit TestTickingTask(Test& test) : test_(test) {}
    void Run() override;

private:
    Test& test_;
};
