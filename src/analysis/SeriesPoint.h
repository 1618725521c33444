#pragma once

// One point of an analysis series.
struct SeriesPoint {
    float Time = 0.0f;  // s
    float Rpm = 0.0f;   // pedal rate
    float Power = 0.0f; // W
};
