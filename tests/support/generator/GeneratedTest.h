#pragma once

#include <vector>

#include "CQelTest.h"
#include "PulseLogGenerator.h"

// Appends generated bouts to a test as a finished test keeps them: brake
// weight, duration, stored log and start time (the first at `firstStart`,
// each next one after the previous bout, its rest and the plan's rest), and
// sets the test's sampling value for the setup's magnets. Returns the
// generated bouts with their truth.
std::vector<GeneratedBout> AddGeneratedBouts(CQelTest& test, const SprintSetup& setup,
                                             const std::vector<BoutPlan>& plans,
                                             double firstStart);

// Plans of 30-s bouts with the given brake weights, 150 s of rest between.
std::vector<BoutPlan> SprintPlans(const std::vector<float>& brakeKgs, std::int32_t duration = 30);
