#include "synth/engine/KvDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
} // namespace

KvDelayLine::KvDelayLine()
{
    std::fill (std::begin (buffer), std::end (buffer), 0.0f);
    delaySmoothed.setCurrentAndTargetValue (200.0f);
    mixSmoothed.setCurrentAndTargetValue (0.5f);
    onGain.setCurrentAndTargetValue (1.0f);
    delaySmoothed.reset (4410);
}

void KvDelayLine::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    delaySmoothed.reset ((int) std::floor (0.1 * newSampleRate));
    mixSmoothed.reset ((int) std::floor (0.1 * newSampleRate));
    onGain.reset ((int) std::floor (0.3 * newSampleRate));
    std::fill (std::begin (buffer), std::end (buffer), 0.0f);
    writeIndex = 0;
    readIndex = 0;
    quietSamples = bufferSize;
}

void KvDelayLine::setParameters (const Parameters& p) noexcept
{
    const auto time = std::isfinite (p.delayTime) ? p.delayTime : delayTime;
    delaySmoothed.setTargetValue (time);
    mixSmoothed.setTargetValue (p.mix);
    delayTime = time;
    feedback = p.feedback;
    mix = p.mix;
    active = p.active;
}

void KvDelayLine::setOn (bool on) noexcept
{
    onGain.setTargetValue (on ? 1.0f : 0.0f);
    if (on)
        running = true;
}

KvDelayLine::Distance KvDelayLine::distanceFor (float timeMs) noexcept
{
    if (std::isfinite (timeMs))
        lastDelayMs = timeMs;
    else
        timeMs = lastDelayMs;

    const auto s = std::min (std::abs (timeMs / 1000.0f * sampleRate), (float) bufferSize);
    const auto e = (int) s;
    return { e, s - (float) e };
}

float KvDelayLine::readBehind (int write, Distance d) noexcept
{
    readIndex = write - d.whole;
    if (readIndex < 0)
        readIndex += bufferSize;

    const auto previous = readIndex == 0 ? bufferSize - 1 : readIndex - 1;
    return d.fraction * buffer[previous] + (1.0f - d.fraction) * buffer[readIndex];
}

float KvDelayLine::processSample (float x) noexcept
{
    const auto delayed = readBehind (writeIndex, distanceFor (delaySmoothed.getNextValue()));

    const auto g = onGain.getNextValue();
    const auto y = g * x + feedback * delayed;
    buffer[writeIndex] = y;
    noteWrites (bitsOf (y), 1);

    float m;
    if (onGain.getCurrentValue() < 0.00001f && onGain.getTargetValue() < 0.00001f && running)
    {
        // Faded out: clear the ring so that the next switch-on starts silent.
        delaySmoothed.reset ((int) std::floor (0.1 * sampleRate));
        mixSmoothed.reset ((int) std::floor (0.1 * sampleRate));
        onGain.reset ((int) std::floor (0.3 * sampleRate));
        onGain.setCurrentAndTargetValue (0.0f);
        std::fill (std::begin (buffer), std::end (buffer), 0.0f);
        writeIndex = 1;
        running = false;
        quietSamples = bufferSize;
        m = mixSmoothed.getTargetValue();
    }
    else
    {
        if (++writeIndex >= bufferSize)
            writeIndex = 0;
        m = mixSmoothed.getNextValue();
    }

    return (1.0f - g * m) * x + g * m * delayed;
}

void KvDelayLine::processBlock (float* samples, int n) noexcept
{
    // With the time, the mix and the switch at rest (and the line not fading out to be
    // cleared), every sample reads the same distance back with the same weights: only the
    // ring's recursion is left in the loop.
    const bool steady = ! delaySmoothed.isSmoothing() && ! mixSmoothed.isSmoothing() && ! onGain.isSmoothing()
                        && ! (onGain.getCurrentValue() < 0.00001f && onGain.getTargetValue() < 0.00001f && running);
    if (n <= 0)
        return;
    if (! steady)
    {
        for (int i = 0; i < n; ++i)
            samples[i] = processSample (samples[i]);
        return;
    }
    if (restsOver (samples, n))
    {
        // The positions move as the loop below would move them.
        writeIndex = (int) (((juce::int64) writeIndex + n) % bufferSize);
        readBehind (writeIndex == 0 ? bufferSize - 1 : writeIndex - 1, distanceFor (delaySmoothed.getTargetValue()));
        samplesAtRest += n;
        noteWrites (0, n);
        return;
    }

    const auto distance = distanceFor (delaySmoothed.getTargetValue());
    const auto g = onGain.getTargetValue();
    const auto m = mixSmoothed.getTargetValue();
    const auto fb = feedback;

    int write = writeIndex;
    std::uint32_t written = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto delayed = readBehind (write, distance);
        const auto x = samples[i];
        const auto y = g * x + fb * delayed;
        buffer[write] = y;
        written |= bitsOf (y);
        if (++write >= bufferSize)
            write = 0;
        samples[i] = (1.0f - g * m) * x + g * m * delayed;
    }
    writeIndex = write;
    noteWrites (written, n);
}

void KvDelayLine::noteWrites (std::uint32_t writtenBits, int n) noexcept
{
    quietSamples = writtenBits == 0 ? std::min (quietSamples + n, std::numeric_limits<int>::max() / 2) : 0;
}

// Every sample writes one place of the ring, so after bufferSize writes of +0 the whole ring is
// +0. Over +0 input each sample then reads +0 (both weights are finite and not negative),
// writes g x +0 + fb x +0 = +0 (g >= 0) and gives (1 - gm) x +0 + gm x +0 = +0.
bool KvDelayLine::restsOver (const float* samples, int n) const noexcept
{
    if (! skipsAtRest || quietSamples < bufferSize)
        return false;
    const auto g = onGain.getTargetValue();
    const auto m = mixSmoothed.getTargetValue();
    if (! (g >= 0.0f) || ! std::isfinite (g * m) || ! std::isfinite (feedback) || ! std::isfinite (delaySmoothed.getTargetValue()))
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= bitsOf (samples[i]);
    return bits == 0;
}
