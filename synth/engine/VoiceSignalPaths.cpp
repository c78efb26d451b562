/*
 * Runs the end of a voice's block: each path goes through its drive, takes the noise if routed and
 * the sub, then goes through its filter, all in place. What happened in earlier blocks is
 * remembered in the drive's fadeState and the filter's wasActive and previousType. Comparing these
 * with the current settings picks either plain processing or a crossfade through the scratch
 * block, so each path must come here block after block in order.
 */
#include "synth/engine/VoiceSignalPaths.h"

#include "synth/engine/PathPairLanes.h"
#include "synth/engine/VoicePairLanes.h"
#include "synth/engine/PathPairWide.h"

void VoiceSignalPaths::crossfadeBuffers (const Block& from, const Block& to, const Block& out) noexcept
{
    const auto n = out.getNumSamples();
    if (n == 0)
        return;
    // The weight of the second input stops one step short of 1: for n = 4 it runs 0, 0.25, 0.5,
    // 0.75, and the next block carries on at full weight.
    const auto step = 1.0f / (float) n;
    for (size_t ch = 0; ch < out.getNumChannels(); ++ch)
    {
        const auto* a = from.getChannelPointer (ch);
        const auto* b = to.getChannelPointer (ch);
        auto* y = out.getChannelPointer (ch);
        for (size_t i = 0; i < n; ++i)
        {
            const auto w = (float) i * step;
            y[i] = a[i] * (1.0f - w) + b[i] * w;
        }
    }
}

void VoiceSignalPaths::processDrive (Drive<float>& drive, juce::SmoothedValue<float>& fade,
                                     const Block& block, const Block& wetScratch) noexcept
{
    // Set on every call, which is harmless: a SmoothedValue given the target it already has does
    // not restart its ramp.
    fade.setTargetValue (drive.enabled ? 1.0f : 0.0f);

    if (drive.enabled && drive.fadeState == 1)
    {
        drive.process (block);
        return;
    }
    if (! drive.enabled && drive.fadeState != 1)
        return;

    const auto n = block.getNumSamples();
    if (n == 0)
        return;
    auto wet = wetScratch.getSubBlock (0, n).getSubsetChannelBlock (0, block.getNumChannels());
    wet.copyFrom (block);

    float d = fade.getCurrentValue();
    for (size_t i = 0; i < n; ++i)
    {
        // One gain per sample, taken outside the channel loop, keeps the channels on the same ramp
        // position.
        d = fade.getNextValue();
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            block.getChannelPointer (ch)[i] *= 1.0f - d;
            wet.getChannelPointer (ch)[i] *= d;
        }
    }
    drive.process (wet);
    block.add (wet);

    // The state flips only once the ramp has landed, so a fade can span blocks: with a 44-sample
    // ramp and 16-sample blocks, d ends near 0.36, then 0.73, then 1.
    if (drive.enabled && d > 0.999f)
        drive.fadeState = 1;
    else if (! drive.enabled && d < 0.0001f)
        drive.fadeState = 0;
}

void VoiceSignalPaths::processFilter (KvFilter& filter, const Block& block, bool oscillatorFadingOut,
                                      const Block& scratch) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    auto a = scratch.getSubBlock (0, n).getSubsetChannelBlock (0, channels);

    if (! filter._active)
    {
        if (! filter.wasActive)
            return;
        // wasActive stays set here, so the fade to dry waits for a block in which the oscillator
        // is no longer fading out.
        if (oscillatorFadingOut)
        {
            filter.process (block);
            return;
        }
        a.copyFrom (block);
        filter.setMode (filter._filterType);
        filter.process (a);
        crossfadeBuffers (a, block, block);
        filter.wasActive = false;
        return;
    }

    if (! filter.wasActive)
    {
        a.copyFrom (block);
        filter.setMode (filter._filterType);
        filter.process (a);
        crossfadeBuffers (block, a, block);
        filter.wasActive = true;
        return;
    }

    if (filter._filterType == filter.previousType)
    {
        filter.process (block);
        return;
    }

    // Type change: the old response of a copy, then the new one of the dry block, through the
    // same state in that order.
    a.copyFrom (block);
    filter.setMode (filter.previousType);
    filter.process (a);
    filter.setMode (filter._filterType);
    filter.process (block);
    crossfadeBuffers (a, block, block);
    // Without this, every later block would crossfade again.
    filter.previousType = filter._filterType;
}

// Noise and sub join after the drive, so they are filtered but not driven. Both stages can share
// scratch because the drive has added its wet part back before the filter starts.
void VoiceSignalPaths::processPath (VoicePath& path, const Block& noise, const Block& sub, const Block& scratch) noexcept
{
    processDrive (path.drive, path.driveFade, path.audio, scratch);
    if (path.takesNoise)
        path.audio.add (noise);
    path.audio.add (sub);
    processFilter (path.filter, path.audio, path.oscillatorFadingOut, scratch);
}

void VoiceSignalPaths::processPathPair (VoicePath& path1, VoicePath& path2, const Block& noise, const Block& sub,
                                        const Block& scratch, bool noiseSilent) noexcept
{
    processPathPairInLanes<Lanes4> (path1, path2, noise, sub, scratch, noiseSilent);
}

bool VoiceSignalPaths::processVoicePair (const VoicePathPair& first, const VoicePathPair& second, float* outputLeft,
                                         float* outputRight) noexcept
{
    // Without AVX, two voices' paths in SSE registers would spill: each voice goes alone.
    return pathpairwide::available()
           && pathlanes::processVoicePairWith (first, second, pathpairwide::runVoicePair, outputLeft, outputRight);
}

// Here, not in the file compiled for AVX, so that no AVX instruction can run before the answer.
bool pathpairwide::available() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The processor is asked once, on the first call; later calls read the stored answer.
    static const bool hasAvx = __builtin_cpu_supports ("avx") != 0;
    return hasAvx;
#else
    return false;
#endif
}
