#pragma once

class Task {
public:
    virtual ~Task() = default;
};

// The work a timer does once per period.
class TimerTask : public Task {
public:
    virtual void Run() = 0;
};
