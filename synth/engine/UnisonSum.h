#pragma once

#include "synth/engine/BlendedFrames.h"
#include "synth/engine/KvOsc.h"
#include "synth/engine/WaveBank.h"
#include "synth/engine/WaveRun.h"

#include <algorithm>
#include <array>
#include <vector>

// The panned sum of one oscillator's unison copies, rendered run by run between control ticks.
// Copies that fit go through one WaveBank. When every copy is in it, the bank is kept from run
// to run while only the increments and position ramps change (the detune and the table position
// at each tick), so a tick costs a retune instead of a rebuild; the bank then holds the copies'
// phases until release(). Their position ramps are handed back after every run, because the
// tick retargets them from where they are. Copies retuned together in the bank at every tick
// render their runs late, all in one pass, at release() (or when a tick needs the copies back):
// a pass per run would cost its setup at every tick.
class UnisonSum
{
public:
    explicit UnisonSum (int maxTableLength) : mix (maxTableLength) {}

    // Writes the copies' next n samples, panned and summed, to left and right; wave is n
    // samples of scratch for copies read one by one. While the copies are retuned together the
    // run waits, and release() writes it.
    void render (std::vector<KvOsc>& copies, int count, float* left, float* right, float* wave, int n) noexcept
    {
        if (together)
        {
            queueRun (left, right, n);
            return;
        }
        if (held && ! together && ! retuneAll (copies, count))
            release();

        bool oneByOne = false; // copies outside the bank were added to cleared sums
        if (! held)
        {
            bank.clear();
            for (int k = 0; k < count; ++k)
            {
                auto& copy = copies[(size_t) k];
                if (! copy._oscGainL.isSmoothing() && ! copy._oscGainR.isSmoothing()
                    && bank.add (copy, (float) copy._oscGainL.getTargetValue(), (float) copy._oscGainR.getTargetValue()))
                {
                    banked[(size_t) (bank.size - 1)] = &copy;
                    continue;
                }
                if (! oneByOne)
                {
                    juce::FloatVectorOperations::clear (left, n);
                    juce::FloatVectorOperations::clear (right, n);
                    oneByOne = true;
                }
                renderWaveRun (copy, wave, n);
                for (int j = 0; j < n; ++j)
                {
                    left[j] += (float) copy._oscGainL.getNextValue() * wave[j];
                    right[j] += (float) copy._oscGainR.getNextValue() * wave[j];
                }
            }
            held = bank.size == count;
        }

        if (oneByOne)
            bank.addRun (left, right, n, &mix);
        else
            bank.writeRun (left, right, n, &mix);
        if (! held || bank.moving)
            bank.finish (banked);
    }

    // A control tick's retune of held copies that ride one position ramp, done in the bank alone:
    // copy k takes increments[k] (what the copies' own retune would set) and their ramp is
    // retargeted to position. The copies get their increments and ramps back at release(). False
    // when the bank cannot follow this way; the copies then hold their whole state again, to be
    // retuned one by one.
    bool retuneTogether (const double* increments, int count, double position) noexcept
    {
        if (! held || bank.size != count || (! together && ! startTogether()))
            return false;
        auto ramp = sharedRamp;
        ramp.setTargetValue (position);
        // A resting bank reads fixed frames; a moving one whose ramp has landed is built anew, at rest.
        const bool follows = bank.moving ? ramp.isSmoothing()
                                         : ! ramp.isSmoothing() && ramp.getTargetValue() == bank.rampTarget[0];
        // Every increment on the present table and in range (NaN is neither).
        if (! follows || ! WaveBank::allWithin (increments, count, keptTable.lowest, keptTable.highest))
        {
            handBack();
            return false;
        }
        sharedRamp = ramp;
        if (queuedCount == maxQueued)
            writeQueued();
        auto& next = queued[(size_t) queuedCount++];
        std::fill (std::copy (increments, increments + count, next.increment), std::end (next.increment), 0.0);
        next.ramp = ramp;
        next.left = next.right = nullptr;
        next.n = 0;
        return true;
    }

    // Gives the held phases back to the copies, and writes the sums of the runs rendered since the
    // copies were last retuned together: those wait, and go through the bank in one pass. Call at
    // the end of every render piece, before anything reads those sums or anything else reads,
    // moves or replaces the copies.
    void release() noexcept
    {
        handBack();
        if (held)
            bank.finishPhases (banked); // the ramps went back after the last run
        held = false;
    }

#if TAVIK_WAVE_BANK_WIDE
    // Tests run both passes of the bank.
    void useWideLanes (bool on) noexcept { bank.useWideLanes = on && wavebankwide::available(); }
#endif

private:
    // A run of copies retuned together waits for the ones after it (see release()). The ramp
    // the tick retargets from is stepped here, as the bank will step it.
    void queueRun (float* left, float* right, int n) noexcept
    {
        if (queuedCount == 0 || queued[(size_t) queuedCount - 1].n > 0)
        {
            // No tick since the last run: the lanes keep their increments and the ramp goes on.
            if (queuedCount == maxQueued)
                writeQueued();
            const double* increments = queuedCount > 0 ? queued[(size_t) queuedCount - 1].increment : bank.increment;
            auto& next = queued[(size_t) queuedCount];
            std::fill (std::copy (increments, increments + bank.size, next.increment), std::end (next.increment), 0.0);
            next.ramp = sharedRamp;
            ++queuedCount;
        }
        auto& run = queued[(size_t) queuedCount - 1];
        run.left = left;
        run.right = right;
        run.n = n;
        if (bank.moving)
            sharedRamp.advance (n);
    }

    void writeQueued() noexcept
    {
        bank.writeRetunedRuns (queued.data(), queuedCount, &mix);
        queuedCount = 0;
    }

    // The copies of a held bank ride one ramp on one table, so a tick can retune them together.
    bool startTogether() noexcept
    {
        if (! bank.rideOneRamp())
            return false;
        for (int k = 1; k < bank.size; ++k)
            if (! banked[(size_t) k]->position.sameStateAs (banked[0]->position))
                return false;
        keptTable = banked[0]->keptTableRange();
        keptTable.lowest = std::max (keptTable.lowest, 0.0); // and the bank's range
        keptTable.highest = std::min (keptTable.highest, WaveTableOsc::phaseWrap);
        sharedRamp = banked[0]->position;
        together = true;
        return true;
    }

    // The increments and the ramp retuned in the bank go back to the copies.
    void handBack() noexcept
    {
        if (! together)
            return;
        writeQueued();
        together = false;
        for (int k = 0; k < bank.size; ++k)
        {
            auto& copy = *banked[(size_t) k];
            copy.baseIncrement = copy.phaseIncrement = bank.increment[k];
            copy.position = sharedRamp;
        }
    }

    bool retuneAll (std::vector<KvOsc>& copies, int count) noexcept
    {
        if (bank.size != count)
            return false;
        bool ramping = false;
        for (int k = 0; k < count; ++k)
        {
            const auto& copy = copies[(size_t) k];
            if (banked[(size_t) k] != &copy || copy._oscGainL.isSmoothing() || copy._oscGainR.isSmoothing()
                || ! bank.retune (k, copy, (float) copy._oscGainL.getTargetValue(), (float) copy._oscGainR.getTargetValue()))
                return false;
            ramping = ramping || copy.position.isSmoothing();
        }
        // Once every ramp has landed, a bank built anew reads resting frames, which is cheaper.
        return ramping || ! bank.moving;
    }

    WaveBank bank;
    std::array<KvOsc*, WaveBank::capacity> banked {};
    bool held = false;
    // Retuned in the bank: the copies' increments and ramps wait in the bank, the queued runs and
    // sharedRamp.
    bool together = false;
    LinearRamp sharedRamp;
    // Runs since the copies were last retuned together, unwritten; a piece of 512 samples at
    // one tick every 16 fits.
    static constexpr int maxQueued = 33;
    std::array<WaveBank::RetunedRun, maxQueued> queued;
    int queuedCount = 0;
    WaveTableOsc::TableRange keptTable {}; // the increments that keep the copies' table, within the bank's range
    BlendedFrames mix;
};
