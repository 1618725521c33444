#pragma once

#include <gtest/gtest.h>

#include "AnalysisCalculator.h"
#include "FlywheelInertia.h"
#include "NotificationRecorder.h"

// Pulse ratios of a flywheel with one magnet and with six.
inline constexpr double kOneMagnet = 0.2692;
inline constexpr double kSixMagnets = 0.0449;

// One calculator at the usual flywheel inertia, with the notices it shows
// recorded.
class CalculatorFixture : public ::testing::Test {
protected:
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    NotificationRecorder recorder;
    AnalysisCalculator calc;
};
