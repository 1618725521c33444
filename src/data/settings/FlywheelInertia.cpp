/*
 * Keeps the current flywheel inertia in one atomic float that holds the default until it is set.
 */
#include "FlywheelInertia.h"

#include <atomic>

namespace {
std::atomic<float> flywheelInertia{kDefaultFlywheelInertia};
}

float GetFlywheelInertia()
{
    return flywheelInertia.load();
}

void SetFlywheelInertia(float inertia)
{
    flywheelInertia.store(inertia);
}
