#pragma once

struct VoicePairRun;

// Two voices' paths with one AVX vector per step (eight lanes) where the processor has AVX: the
// loop of pathlanes::runVoicePair, compiled apart for it. The build targets plain x86-64.
namespace pathpairwide
{
// Asked once; false where the build has no AVX code.
bool available() noexcept;

// Runs a gathered run of two voices (pathlanes::gatherVoicePair); only when available().
void runVoicePair (VoicePairRun& run) noexcept;
} // namespace pathpairwide
