#pragma once

#include <QString>

#include "FloatText.h"

// A number as the result windows and reports show it: the number format
// with the given precision and digits.
inline QString NumberText(double value, int precision, int digits)
{
    return QString::fromStdString(FloatToText(value, ffNumber, precision, digits));
}
