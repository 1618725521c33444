#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i below total on up to `workers` threads, each
// thread taking the next index; with one worker (or one item) on the calling
// thread. Items must be independent of each other. What an item tells the
// user is kept with the item and shown on the calling thread once all are
// done, in the order of the items, and the first item that threw (in that
// order) has its error raised there after the messages before it: the
// outcome is that of a run on one thread. Questions take their default
// answer on the workers. `progress` (items done, items in all) is called on
// the calling thread while the workers run.
void RunOnWorkers(std::size_t total, unsigned workers, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t done, std::size_t total)>& progress = {});

// The machine's hardware threads, at least one.
unsigned HardwareWorkers();
