#include "synth/engine/KvDelayLine.h"

#include <algorithm>
#include <cmath>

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
    buffer[writeIndex] = g * x + feedback * delayed;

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
    if (! steady || n <= 0)
    {
        for (int i = 0; i < n; ++i)
            samples[i] = processSample (samples[i]);
        return;
    }

    const auto distance = distanceFor (delaySmoothed.getTargetValue());
    const auto g = onGain.getTargetValue();
    const auto m = mixSmoothed.getTargetValue();
    const auto fb = feedback;

    int write = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        const auto delayed = readBehind (write, distance);
        const auto x = samples[i];
        buffer[write] = g * x + fb * delayed;
        if (++write >= bufferSize)
            write = 0;
        samples[i] = (1.0f - g * m) * x + g * m * delayed;
    }
    writeIndex = write;
}
