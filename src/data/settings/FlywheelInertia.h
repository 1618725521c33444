#pragma once

// The flywheel's moment of inertia in kg m², read from "settings.ini" at
// start-up and changed by the inertia dialog; every analysis reads it when it
// starts. Atomic because a test's timer thread may analyse while the UI sets it.
inline constexpr float kDefaultFlywheelInertia = 0.91f;

float GetFlywheelInertia();
void SetFlywheelInertia(float inertia);
