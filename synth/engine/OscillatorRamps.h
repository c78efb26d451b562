#pragma once

#include "synth/engine/KvOsc.h"

// Checks and snaps on an oscillator's ramps, shared by the voice's render and rest paths.
namespace oscillatorramps
{
template <typename Ramp>
void snap (Ramp& value) noexcept
{
    value.setCurrentAndTargetValue (value.getTargetValue());
}

inline bool isSteady (const KvOsc::Smoothed& value) noexcept
{
    return ! value.isSmoothing();
}

inline void snapOscillator (KvOsc& osc) noexcept
{
    snap (osc.position);
    snap (osc.fade);
}

// Faded to silence: only a retarget, off the audio thread, can make it sound again.
inline bool isFadedOut (const KvOsc& osc) noexcept
{
    return ! osc.fade.isSmoothing() && osc.fade.getTargetValue() == 0.0;
}
} // namespace oscillatorramps
