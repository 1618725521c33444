#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "TimerTask.h"

// A timer task that runs whatever function a test gives it.
class FunctionTask : public TimerTask {
public:
    explicit FunctionTask(std::function<void()> body) : body_(std::move(body)) {}
    void Run() override { body_(); }

private:
    std::function<void()> body_;
};

inline std::unique_ptr<TimerTask> MakeTask(std::function<void()> body)
{
    return std::make_unique<FunctionTask>(std::move(body));
}
