#pragma once

#include <chrono>
#include <functional>
#include <string>

class QWidget;

// Runs the event loop until the condition holds or the limit has passed;
// returns the condition's last value. Keeps every wait of a window test
// bounded while queued calls and timers go on.
bool ProcessEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs the event loop for the given time.
void ProcessEventsFor(std::chrono::milliseconds time);

// Saves a picture of the window as build/test-artifacts/<name>.png for people
// to look at; returns the file's path.
std::string SaveScreenshot(QWidget& window, const std::string& name);
