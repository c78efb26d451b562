#pragma once

#include <cmath>

// Whole part of a display value that is meant to land on a step (0.29 * 100 is
// 28.999...): a hair of tolerance keeps the step's own number.
inline int wholePartOfStep (double x)
{
    return (int) std::trunc (x + (x >= 0.0 ? 1.0e-6 : -1.0e-6));
}
