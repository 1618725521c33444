#pragma once

#include <chrono>
#include <functional>

// Polls the condition until it holds or the limit has passed; returns the
// condition's last value. Keeps every wait of a threaded test bounded.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(5));
