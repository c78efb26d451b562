#pragma once

#include "synth/engine/BlendedFrames.h"
#include "synth/engine/WaveBankWide.h"
#include "synth/engine/WaveRun.h"

#include <algorithm>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define TAVIK_WAVE_BANK_SSE2 1
#endif

// Up to eight oscillators at steady increments and equal table lengths, summed with fixed pan
// gains. Their state lies side by side, so that four of them step in one SSE2 pass. Each lane
// does the arithmetic of advance() and GetOutput() in the same order, table position ramp
// included, and the sums add the oscillators in the order they were added: every step gives
// exactly what reading them one after another and adding in order gives. Given a BlendedFrames,
// lanes that all rest on one pair of frames at one weight read its mix instead, which differs
// from that only by float rounding.
struct WaveBank
{
    static constexpr int capacity = 8;
    static constexpr int lanes = 4;

    int size = 0;
    int length = 0;
    bool sharedTables = true; // every lane reads the same fixed pair of tables
    bool moving = false;      // a lane's table position ramps, so frames are found at each step
    bool oneRamp = false;     // every lane rides the first lane's ramp, on the same table
#if TAVIK_WAVE_BANK_WIDE
    // Banks of more than four lanes step all eight in one AVX2 pass where the processor has it
    // (except lanes on ramps of their own). Either pass gives the same bits.
    bool useWideLanes = wavebankwide::available();
#endif

    // Lanes are filled by the first add(); left unset before, so a bank costs nothing to make.
    alignas (16) double phase[capacity];
    alignas (16) double increment[capacity];
    alignas (16) float gainL[capacity];
    alignas (16) float gainR[capacity];
    // A lane whose position is at rest reads a fixed pair of frames at a fixed weight.
    alignas (16) float frameWeight[capacity];
    const float* tableA[capacity];
    const float* tableB[capacity];
    // The position ramp, and what finding the frames needs.
    alignas (16) double rampValue[capacity];
    alignas (16) double rampStep[capacity];
    alignas (16) double rampTarget[capacity];
    alignas (16) int rampCountdown[capacity];
    alignas (16) int frameCount[capacity];
    alignas (16) float lastFrame[capacity];
    const WaveTableSet* sets[capacity];
    int tableIndex[capacity];

    // Adds an oscillator; false when it is not steady (phase reset pending, no tables, an
    // increment outside 0 .. phaseWrap or a phase outside the cycle), the bank is full or its
    // table length differs.
    bool add (const WaveTableOsc& osc, float left, float right) noexcept
    {
        const auto inc = osc.phaseIncrement;
        const int frames = osc.getNumFrames();
        if (size == capacity || osc.resetPhase || frames <= 0 || osc.getNumTables() <= 0 || ! hasSteadyPhase (osc))
            return false;
        // All tables of one set share a length, so a lane on the previous lane's set fits.
        if (size == 0 || osc.getTables().get() != sets[size - 1])
        {
            const int tableLength = osc.getTable (0, osc.tableIndex).length;
            if (size > 0 && tableLength != length)
                return false;
            length = tableLength;
        }
        setLane (size, osc, inc, left, right);
        sharedTables = sharedTables && tableA[size] == tableA[0] && tableB[size] == tableB[0];
#if TAVIK_WAVE_BANK_SSE2
        moving = moving || osc.position.isSmoothing();
#else
        if (osc.position.isSmoothing())
            return false; // the plain build reads ramping positions one oscillator at a time
#endif
        ++size;
        return true;
    }

    // Empties the bank for a new set of oscillators.
    void clear() noexcept
    {
        size = 0;
        length = 0;
        sharedTables = true;
        moving = false;
        oneRamp = false;
        mixed = nullptr;
        rampFrames = {};
    }

    // Takes lane k's oscillator on for another run at its new increment, when nothing else the
    // lane holds has changed: its tables, table index and gains, and (in a bank at rest) its
    // resting position. A moving bank takes the position ramp over as the oscillator holds it, so
    // write the ramps back (finish()) before anything retargets them. False when something else
    // has changed, or the increment is out of range: then finish() and add the oscillators anew.
    // The lane keeps its phase, so the oscillator's own is stale until finish().
    bool retune (int k, const WaveTableOsc& osc, float left, float right) noexcept
    {
        const auto inc = osc.phaseIncrement;
        if (k >= size || osc.resetPhase || ! (inc >= 0.0 && inc < WaveTableOsc::phaseWrap)
            || osc.getTables().get() != sets[k] || osc.tableIndex != tableIndex[k] || left != gainL[k] || right != gainR[k])
            return false;
        if (moving)
        {
            takeRamp (k, osc.position);
            oneRamp = false;
        }
        else if (osc.position.isSmoothing() || osc.position.getTargetValue() != rampTarget[k])
            return false;
        increment[k] = inc;
        return true;
    }

    // Unison copies retargeted together keep equal ramps on one table: their frames are found once.
    bool rideOneRamp() const noexcept
    {
        if (oneRamp)
            return true;
        for (int k = 1; k < size; ++k)
            if (sets[k] != sets[0] || tableIndex[k] != tableIndex[0] || rampValue[k] != rampValue[0]
                || rampStep[k] != rampStep[0] || rampTarget[k] != rampTarget[0] || rampCountdown[k] != rampCountdown[0])
                return false;
        return true;
    }

    // Whether lowest <= x[k] < highest for every k below n (false for a NaN).
    static bool allWithin (const double* x, int n, double lowest, double highest) noexcept
    {
        int k = 0;
        bool within = true;
#if TAVIK_WAVE_BANK_SSE2
        const __m128d low = _mm_set1_pd (lowest), high = _mm_set1_pd (highest);
        __m128d inside = _mm_castsi128_pd (_mm_set1_epi32 (-1));
        for (; k + 2 <= n; k += 2)
        {
            const __m128d v = _mm_loadu_pd (x + k);
            inside = _mm_and_pd (inside, _mm_and_pd (_mm_cmpge_pd (v, low), _mm_cmplt_pd (v, high)));
        }
        within = _mm_movemask_pd (inside) == 3;
#endif
        for (; k < n; ++k)
            within &= (x[k] >= lowest) & (x[k] < highest);
        return within;
    }

    // What retune() does to lanes that ride one ramp, given their new increments (each in
    // range, on the lane's present table) and the ramp as the oscillators would hold it.
    void retuneTogether (const double* increments, const LinearRamp& ramp) noexcept
    {
        std::copy (increments, increments + size, increment);
        if (moving)
            takeRamp (0, ramp); // the lanes read the first lane's ramp, and hand it back to all
        oneRamp = true;
    }

    // A run of lanes that ride one ramp, after a retune: retuneTogether (increment, ramp), then
    // n steps written to left and right. Increments past the bank's size are 0.
    struct RetunedRun
    {
        alignas (32) double increment[capacity];
        LinearRamp ramp;
        float* left;
        float* right;
        int n;
    };

    // What retuneTogether() then writeRun() for each run in turn give, in one AVX2 pass where the
    // bank takes one (the lanes' phases and frames then stay in registers from run to run).
    void writeRetunedRuns (const RetunedRun* runs, int count, BlendedFrames* blend) noexcept
    {
        if (count <= 0)
            return;
#if TAVIK_WAVE_BANK_WIDE
        if (useWideLanes && groups() == 2)
        {
            // The pass gives each run its own retune; the bank is left as the last one leaves it
            // (the ramp's value and count as the pass stepped them, when it moves).
            retuneTogether (runs[count - 1].increment, runs[count - 1].ramp);
            replace = true;
            fillUnusedLanes();
            const auto pass = [runs, count] (auto wide, const wavebankwide::Lanes& in, OneRamp& ramp)
            { wavebankwide::runRetuned<decltype (wide)::value> (in, runs, count, true, ramp); };
            switch (chooseRead (blend))
            {
                case Read::movingTogether: return inWideLanes<Read::movingTogether> (pass);
                case Read::mixed: return inWideLanes<Read::mixed> (pass);
                case Read::shared: return inWideLanes<Read::shared> (pass);
                case Read::perLane: return inWideLanes<Read::perLane> (pass);
                case Read::moving: break; // lanes on ramps of their own: not after a retune together
            }
        }
#endif
        for (int i = 0; i < count; ++i)
        {
            retuneTogether (runs[i].increment, runs[i].ramp);
            writeRun (runs[i].left, runs[i].right, runs[i].n, blend);
        }
    }

    // Adds the sums of the next n steps to left[0..n) and right[0..n).
    void addRun (float* left, float* right, int n, BlendedFrames* blend = nullptr) noexcept
    {
        run (left, right, n, blend, false);
    }

    // Writes the sums of the next n steps to left[0..n) and right[0..n): what adding them to
    // zeros gives, without the zeros.
    void writeRun (float* left, float* right, int n, BlendedFrames* blend = nullptr) noexcept
    {
        if (size == 0 && n > 0)
        {
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
        }
        run (left, right, n, blend, true);
    }

    // Writes the phases and position ramps back, in the order the oscillators were added.
    template <typename Oscillators>
    void finish (Oscillators& oscillators) const noexcept
    {
        for (int k = 0; k < size; ++k)
        {
            oscillators[k]->phase = phase[k];
            const int ramp = oneRamp ? 0 : k;
            if (moving)
                oscillators[k]->position.setRunState (rampValue[ramp], rampCountdown[ramp]);
        }
    }

    // Writes only the phases back: for oscillators whose ramps were handed back after the last
    // run and may have been retargeted since.
    template <typename Oscillators>
    void finishPhases (Oscillators& oscillators) const noexcept
    {
        for (int k = 0; k < size; ++k)
            oscillators[k]->phase = phase[k];
    }

private:
    // How the lanes find their samples: each its own pair of frames, one pair for all, one mix
    // of a pair for all, or the pair found anew at each step of a ramping position, for each lane
    // or once for lanes that all ride one ramp.
    enum class Read { perLane, shared, mixed, moving, movingTogether };

    const float* mixed = nullptr;
    bool replace = false; // the run writes its sums instead of adding them

    // The frames of the one ramp's last step (frameA -1: none yet), valid while the first lane
    // keeps its set and table, that is until clear().
    struct RampFrames
    {
        int frameA = -1;
        const float* a = nullptr;
        const float* b = nullptr;
        const float* pair = nullptr;
    } rampFrames;

    int groups() const noexcept { return size > lanes ? 2 : 1; }

    // How a run reads the lanes as they are now; for the mix of a pair, the mix is made ready.
    Read chooseRead (BlendedFrames* blend) noexcept
    {
        if (moving)
            return rideOneRamp() ? Read::movingTogether : Read::moving;
        if (sharedTables && blend != nullptr && sameWeights()
            && (mixed = blend->get (sets[0], tableA[0], tableB[0], frameWeight[0], length)) != nullptr)
            return Read::mixed;
        return sharedTables ? Read::shared : Read::perLane;
    }

    void run (float* left, float* right, int n, BlendedFrames* blend, bool replaceOutput) noexcept
    {
        if (size == 0 || n <= 0)
            return;
        replace = replaceOutput;
#if TAVIK_WAVE_BANK_SSE2
        fillUnusedLanes();
        switch (chooseRead (blend))
        {
            case Read::movingTogether: return addRunVector<Read::movingTogether> (left, right, n);
            case Read::moving: return addRunVector<Read::moving> (left, right, n);
            case Read::mixed: return addRunVector<Read::mixed> (left, right, n);
            case Read::shared: return addRunVector<Read::shared> (left, right, n);
            case Read::perLane: return addRunVector<Read::perLane> (left, right, n);
        }
#else
        (void) blend;
        for (int j = 0; j < n; ++j)
        {
            float l = 0.0f, r = 0.0f;
            for (int k = 0; k < size; ++k)
            {
                const auto v = stepLane (k);
                l += gainL[k] * v;
                r += gainR[k] * v;
            }
            left[j] = replace ? l : left[j] + l;
            right[j] = replace ? r : right[j] + r;
        }
#endif
    }

    // Lanes of the last group past the size follow the first oscillator at a standing phase
    // with zero gains: they stay in range and add nothing.
    void fillUnusedLanes() noexcept
    {
        for (int k = size; k < groups() * lanes; ++k)
        {
            phase[k] = phase[0];
            increment[k] = 0.0;
            gainL[k] = gainR[k] = 0.0f;
            frameWeight[k] = frameWeight[0];
            tableA[k] = tableA[0];
            tableB[k] = tableB[0];
            rampValue[k] = rampValue[0];
            rampStep[k] = rampStep[0];
            rampTarget[k] = rampTarget[0];
            rampCountdown[k] = rampCountdown[0];
            frameCount[k] = frameCount[0];
            lastFrame[k] = lastFrame[0];
            sets[k] = sets[0];
            tableIndex[k] = tableIndex[0];
        }
    }

    void takeRamp (int k, const LinearRamp& ramp) noexcept
    {
        rampValue[k] = ramp.getCurrentValue();
        rampStep[k] = ramp.getStep();
        rampTarget[k] = ramp.getTargetValue();
        rampCountdown[k] = ramp.getCountdown();
    }

    void setLane (int k, const WaveTableOsc& osc, double inc, float left, float right) noexcept
    {
        phase[k] = osc.phase;
        increment[k] = inc;
        gainL[k] = left;
        gainR[k] = right;

        const int frames = osc.getNumFrames();
        const double target = osc.position.getTargetValue();
        takeRamp (k, osc.position);
        frameCount[k] = frames;
        lastFrame[k] = (float) (frames - 1);
        sets[k] = osc.getTables().get();
        tableIndex[k] = osc.tableIndex;

        // Copies of one oscillator mostly rest at one position on one table: the previous
        // lane's frames serve again.
        if (k > 0 && sets[k] == sets[k - 1] && tableIndex[k] == tableIndex[k - 1] && target == rampTarget[k - 1])
        {
            frameWeight[k] = frameWeight[k - 1];
            tableA[k] = tableA[k - 1];
            tableB[k] = tableB[k - 1];
            return;
        }

        // The frames GetOutput() reads while the position rests at its target.
        const auto f = WaveTableOsc::framesAt (target, frames);
        frameWeight[k] = f.weight;
        tableA[k] = osc.getTable (f.a, osc.tableIndex).samples.data();
        tableB[k] = osc.getTable (f.b, osc.tableIndex).samples.data();
    }

#if TAVIK_WAVE_BANK_SSE2
    // The frames a step reads when every lane reads the same ones.
    // framesAt() for four positions: their first frames, and the weights of the frames after.
    static __m128i firstFrames (__m128d positions01, __m128d positions23, __m128 lastFrame, __m128& weight) noexcept
    {
        // The position limited to 0 .. 1 (NaN to 0).
        const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd (1.0);
        const __m128 pos = _mm_movelh_ps (_mm_cvtpd_ps (_mm_min_pd (_mm_max_pd (positions01, zero), one)),
                                          _mm_cvtpd_ps (_mm_min_pd (_mm_max_pd (positions23, zero), one)));
        const __m128 x = _mm_mul_ps (lastFrame, pos);
        const __m128 first = _mm_min_ps (_mm_cvtepi32_ps (_mm_cvttps_epi32 (x)), lastFrame);
        weight = _mm_sub_ps (x, first);
        return _mm_cvttps_epi32 (first);
    }

    struct Frames
    {
        const float* a = nullptr;
        const float* b = nullptr;
        float weight = 0.0f;
        const float* pair = nullptr; // a and b interleaved, where the set has them
    };

    // The ramp all lanes ride, stepped once for them with the arithmetic of each lane's step in
    // findFrames(), which is GetOutput()'s.
    // The frames change far less often than the weight: their tables are looked up only when
    // the first frame moves.
    struct OneRamp
    {
        double value, step, target;
        int countdown, numFrames, table;
        const WaveTableSet* set;
        int frameA = -1;
        const float* a = nullptr;
        const float* b = nullptr;
        const float* pair = nullptr;

        Frames next() noexcept
        {
            countdown -= countdown > 0 ? 1 : 0;
            value = countdown > 0 ? value + step : target;
            const auto f = WaveTableOsc::framesAt (value, numFrames);
            moveTo (f.a);
            return { a, b, f.weight, pair };
        }

        // Whether every frame pair of the ramp's table is interleaved in the set.
        bool interleaved() const noexcept
        {
            return set->hasFramePairs() && set->numFrames == numFrames && set->framePair (0, table) != nullptr;
        }

        // Looks up the tables of a first frame and the one after it (past the last, frame 0),
        // when the first frame has moved.
        void moveTo (int first) noexcept
        {
            if (first == frameA)
                return;
            frameA = first;
            const int after = first + 1 < numFrames ? first + 1 : 0;
            a = set->frames[(size_t) first][(size_t) table].samples.data();
            b = set->frames[(size_t) after][(size_t) table].samples.data();
            pair = set->framePair (first, table);
        }

        struct EightFrames
        {
            const float* a[8];
            const float* b[8];
            const float* pair[8];
            alignas (16) float weight[8];
        };

        // What eight next() calls give: the ramp steps one after another, and the frames of
        // its eight positions are found four at a time, as findFrames() finds them. Returns
        // true, with only the weights written, when all eight read the present pair (a, b):
        // the usual case, as the frames move far less often than the weight.
        bool nextEight (EightFrames& out) noexcept
        {
            __m128d values[4]; // steps 0 and 1, 2 and 3, ...
            if (countdown > 8)
            {
                // Ramping through all eight steps: pairs built in registers, as a pair loaded
                // from two fresh scalar stores waits for both to reach the cache.
                for (auto& pair : values)
                {
                    const double first = value + step;
                    value = first + step;
                    pair = _mm_set_pd (value, first);
                }
                countdown -= 8;
            }
            else
            {
                alignas (16) double stepped[8];
                for (auto& v : stepped)
                {
                    countdown -= countdown > 0 ? 1 : 0;
                    value = countdown > 0 ? value + step : target;
                    v = value;
                }
                for (int h = 0; h < 4; ++h)
                    values[h] = _mm_load_pd (stepped + 2 * h);
            }
            const __m128 last = _mm_set1_ps ((float) (numFrames - 1));
            alignas (16) int frame[8];
            const __m128i present = _mm_set1_epi32 (frameA);
            __m128i same = _mm_set1_epi32 (-1);
            for (int h = 0; h < 8; h += 4)
            {
                __m128 weight;
                const __m128i first = firstFrames (values[h / 2], values[h / 2 + 1], last, weight);
                _mm_store_ps (out.weight + h, weight);
                _mm_store_si128 (reinterpret_cast<__m128i*> (frame + h), first);
                same = _mm_and_si128 (same, _mm_cmpeq_epi32 (first, present));
            }
            if (_mm_movemask_epi8 (same) == 0xffff)
                return true;
            for (int s = 0; s < 8; ++s)
            {
                moveTo (frame[s]);
                out.a[s] = a;
                out.b[s] = b;
                out.pair[s] = pair;
            }
            return false;
        }
    };

    // The first lane's ramp, with the frames the last run ended on (or, in the first run, the
    // frames of its present position): runs are short (a control period), and the frames mostly
    // stay where they were, so its steps mostly read the pair it holds.
    OneRamp firstLaneRamp() const noexcept
    {
        OneRamp ramp { rampValue[0], rampStep[0], rampTarget[0], rampCountdown[0], frameCount[0], tableIndex[0], sets[0],
                       rampFrames.frameA, rampFrames.a, rampFrames.b, rampFrames.pair };
        if (moving && ramp.frameA < 0 && ramp.numFrames > 0)
            ramp.moveTo (WaveTableOsc::framesAt (ramp.value, ramp.numFrames).a);
        return ramp;
    }

    // Lanes that ride one ramp hand its state back to every lane; the bank keeps its frames.
    void storeRamp (const OneRamp& ramp) noexcept
    {
        rampFrames = { ramp.frameA, ramp.a, ramp.b, ramp.pair };
        for (int k = 0; k < capacity; ++k)
        {
            rampValue[k] = ramp.value;
            rampCountdown[k] = ramp.countdown;
        }
    }

    bool sameWeights() const noexcept
    {
        for (int k = 1; k < size; ++k)
            if (frameWeight[k] != frameWeight[0])
                return false;
        return true;
    }

    template <Read read>
    void addRunVector (float* left, float* right, int n) noexcept
    {
#if TAVIK_WAVE_BANK_WIDE
        if constexpr (read != Read::moving)
            if (useWideLanes && groups() == 2)
                return addRunWide<read> (left, right, n);
#endif
        groups() == 1 ? addRunVector<1, read> (left, right, n) : addRunVector<2, read> (left, right, n);
    }

#if TAVIK_WAVE_BANK_WIDE
    template <Read read>
    void addRunWide (float* left, float* right, int n) noexcept
    {
        inWideLanes<read> ([&] (auto wide, const wavebankwide::Lanes& in, OneRamp& ramp)
                           { wavebankwide::run<decltype (wide)::value> (in, left, right, n, replace, ramp); });
    }

    // Calls pass (the eight-lane read, as a type; the lanes; the first lane's ramp) for a pass
    // that reads as read does; lanes that ride one ramp take its state back afterwards.
    template <Read read, typename Pass>
    void inWideLanes (Pass&& pass) noexcept
    {
        using Wide = wavebankwide::Read;
        const wavebankwide::Lanes in { phase, increment, gainL, gainR, frameWeight, tableA, tableB, mixed, length, size };
        auto ramp = firstLaneRamp();
        if constexpr (read == Read::movingTogether)
        {
            if (ramp.interleaved())
                pass (std::integral_constant<Wide, Wide::togetherInterleaved> {}, in, ramp);
            else
                pass (std::integral_constant<Wide, Wide::together> {}, in, ramp);
            storeRamp (ramp);
        }
        else
        {
            constexpr auto wide = read == Read::mixed ? Wide::mixed : read == Read::shared ? Wide::shared : Wide::perLane;
            pass (std::integral_constant<Wide, wide> {}, in, ramp);
        }
    }
#endif

    // One group of four lanes held in registers for a run.
    struct Group
    {
        __m128d phase01, phase23, increment01, increment23;
        __m128 weight, gainL, gainR;
        const float* const* tableA;
        const float* const* tableB;
        __m128d ramp01, ramp23, step01, step23, target01, target23;
        __m128i countdown, frames;
        __m128 lastFrame;
        const WaveTableSet* const* sets;
        const int* tableIndex;
        const float* mixed;
    };

    Group loadGroup (int g) const noexcept
    {
        const int base = g * lanes;
        return { _mm_load_pd (phase + base), _mm_load_pd (phase + base + 2),
                 _mm_load_pd (increment + base), _mm_load_pd (increment + base + 2),
                 _mm_load_ps (frameWeight + base), _mm_load_ps (gainL + base), _mm_load_ps (gainR + base),
                 tableA + base, tableB + base,
                 _mm_load_pd (rampValue + base), _mm_load_pd (rampValue + base + 2),
                 _mm_load_pd (rampStep + base), _mm_load_pd (rampStep + base + 2),
                 _mm_load_pd (rampTarget + base), _mm_load_pd (rampTarget + base + 2),
                 _mm_load_si128 (reinterpret_cast<const __m128i*> (rampCountdown + base)),
                 _mm_load_si128 (reinterpret_cast<const __m128i*> (frameCount + base)),
                 _mm_load_ps (lastFrame + base), sets + base, tableIndex + base, mixed };
    }

    void storeGroup (int g, const Group& group) noexcept
    {
        const int base = g * lanes;
        _mm_store_pd (phase + base, group.phase01);
        _mm_store_pd (phase + base + 2, group.phase23);
        _mm_store_pd (rampValue + base, group.ramp01);
        _mm_store_pd (rampValue + base + 2, group.ramp23);
        _mm_store_si128 (reinterpret_cast<__m128i*> (rampCountdown + base), group.countdown);
    }

    // Steps the four lanes of a group and returns their values.
    template <Read read>
    static __m128 step (Group& group, __m128 length, const Frames& together) noexcept
    {
        const __m128d wrap = _mm_set1_pd (WaveTableOsc::phaseWrap);
        __m128d p0 = _mm_add_pd (group.phase01, group.increment01);
        __m128d p1 = _mm_add_pd (group.phase23, group.increment23);
        p0 = _mm_sub_pd (p0, _mm_and_pd (_mm_cmpge_pd (p0, wrap), wrap));
        p1 = _mm_sub_pd (p1, _mm_and_pd (_mm_cmpge_pd (p1, wrap), wrap));
        group.phase01 = p0;
        group.phase23 = p1;

        const __m128 position = _mm_mul_ps (length,
                                            _mm_movelh_ps (_mm_cvtpd_ps (p0), _mm_cvtpd_ps (p1)));
        // A phase in 0 .. phaseWrap gives at most length x 0.9999f, so the index needs none of
        // the per-sample reader's clamping to stay in 0 .. length - 1.
        const __m128i whole = _mm_cvttps_epi32 (position);
        const __m128 r = _mm_sub_ps (position, _mm_cvtepi32_ps (whole));
        alignas (16) int at[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (at), whole);

        if constexpr (read == Read::mixed)
        {
            return interpolate (group.mixed, at, r);
        }
        else if constexpr (read == Read::movingTogether)
        {
            const __m128 a = interpolate (together.a, at, r);
            const __m128 b = interpolate (together.b, at, r);
            return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), _mm_set1_ps (together.weight)));
        }
        else if constexpr (read == Read::moving)
        {
            __m128 weight;
            const float* tablesA[lanes];
            const float* tablesB[lanes];
            findFrames (group, weight, tablesA, tablesB);
            const __m128 a = interpolate (tablesA, at, r);
            const __m128 b = interpolate (tablesB, at, r);
            return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), weight));
        }
        else
        {
            constexpr bool shared = read == Read::shared;
            const __m128 a = shared ? interpolate (group.tableA[0], at, r) : interpolate (group.tableA, at, r);
            const __m128 b = shared ? interpolate (group.tableB[0], at, r) : interpolate (group.tableB, at, r);
            return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), group.weight));
        }
    }

    // One position ramp step, then the two frames it falls between and the weight between them.
    static void findFrames (Group& group, __m128& weight, const float** tablesA, const float** tablesB) noexcept
    {
        const __m128i zero = _mm_setzero_si128();
        // A running ramp counts one step off; it moves on by its step, or lands on its target.
        group.countdown = _mm_add_epi32 (group.countdown, _mm_cmpgt_epi32 (group.countdown, zero));
        const __m128i running = _mm_cmpgt_epi32 (group.countdown, zero);
        const __m128d running01 = _mm_castsi128_pd (_mm_unpacklo_epi32 (running, running));
        const __m128d running23 = _mm_castsi128_pd (_mm_unpackhi_epi32 (running, running));
        group.ramp01 = _mm_or_pd (_mm_and_pd (running01, _mm_add_pd (group.ramp01, group.step01)),
                                  _mm_andnot_pd (running01, group.target01));
        group.ramp23 = _mm_or_pd (_mm_and_pd (running23, _mm_add_pd (group.ramp23, group.step23)),
                                  _mm_andnot_pd (running23, group.target23));

        // The frame pair as GetOutput() finds it.
        const __m128i a = firstFrames (group.ramp01, group.ramp23, group.lastFrame, weight);
        const __m128i next = _mm_add_epi32 (a, _mm_set1_epi32 (1));
        const __m128i b = _mm_and_si128 (_mm_cmplt_epi32 (next, group.frames), next);

        alignas (16) int frameOfA[lanes];
        alignas (16) int frameOfB[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (frameOfA), a);
        _mm_store_si128 (reinterpret_cast<__m128i*> (frameOfB), b);
        for (int k = 0; k < lanes; ++k)
        {
            const auto& frames = group.sets[k]->frames;
            const auto t = (size_t) group.tableIndex[k];
            tablesA[k] = frames[(size_t) frameOfA[k]][t].samples.data();
            tablesB[k] = frames[(size_t) frameOfB[k]][t].samples.data();
        }
    }

    // s[i] + (s[i + 1] - s[i]) x r per lane; each pair of neighbours comes in one 8-byte load.
    static __m128 interpolate (const float* const* tables, const int* at, __m128 r) noexcept
    {
        const auto pair = [&] (int k)
        { return _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (tables[k] + (unsigned) at[k]))); };
        return interpolatePairs (pair, r);
    }

    static __m128 interpolate (const float* table, const int* at, __m128 r) noexcept
    {
        const auto pair = [&] (int k)
        { return _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + (unsigned) at[k]))); };
        return interpolatePairs (pair, r);
    }

    template <typename Pair>
    static __m128 interpolatePairs (const Pair& pair, __m128 r) noexcept
    {
        const __m128 p01 = _mm_castpd_ps (_mm_unpacklo_pd (pair (0), pair (1)));
        const __m128 p23 = _mm_castpd_ps (_mm_unpacklo_pd (pair (2), pair (3)));
        const __m128 s0 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 s1 = _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (s0, _mm_mul_ps (_mm_sub_ps (s1, s0), r));
    }

    // Steps in fours: the values of four steps are turned so that each lane's four values lie
    // in one vector, and each step's sum runs over the lanes in order, four steps at once. The
    // last steps go one at a time.
    template <int numGroups, Read read>
    void addRunVector (float* left, float* right, int n) noexcept
    {
        Group group[numGroups];
        for (int g = 0; g < numGroups; ++g)
            group[g] = loadGroup (g);
        const __m128 lengthInLanes = _mm_set1_ps ((float) length);
        __m128 laneGainL[numGroups * lanes], laneGainR[numGroups * lanes];
        for (int k = 0; k < numGroups * lanes; ++k)
        {
            laneGainL[k] = _mm_set1_ps (gainL[k]);
            laneGainR[k] = _mm_set1_ps (gainR[k]);
        }

        auto ramp = firstLaneRamp();
        const auto nextFrames = [&ramp]
        {
            if constexpr (read == Read::movingTogether)
                return ramp.next();
            else
                return Frames {};
        };

        int j = 0;
        for (; j + lanes <= n; j += lanes)
        {
            __m128 value[numGroups][lanes];
            for (int s = 0; s < lanes; ++s)
            {
                const auto frames = nextFrames();
                for (int g = 0; g < numGroups; ++g)
                    value[g][s] = step<read> (group[g], lengthInLanes, frames);
            }

            __m128 sumL = _mm_setzero_ps(), sumR = _mm_setzero_ps();
            for (int g = 0; g < numGroups; ++g)
            {
                auto& v = value[g];
                _MM_TRANSPOSE4_PS (v[0], v[1], v[2], v[3]); // v[k]: lane k at the four steps
                // Lanes past the size add +0, which leaves every sum as it is.
                for (int k = 0; k < lanes; ++k)
                {
                    sumL = _mm_add_ps (sumL, _mm_mul_ps (laneGainL[g * lanes + k], v[k]));
                    sumR = _mm_add_ps (sumR, _mm_mul_ps (laneGainR[g * lanes + k], v[k]));
                }
            }
            if (replace)
            {
                _mm_storeu_ps (left + j, sumL);
                _mm_storeu_ps (right + j, sumR);
            }
            else
            {
                _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), sumL));
                _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), sumR));
            }
        }

        for (; j < n; ++j)
        {
            alignas (16) float value[numGroups * lanes];
            const auto frames = nextFrames();
            for (int g = 0; g < numGroups; ++g)
                _mm_store_ps (value + g * lanes, step<read> (group[g], lengthInLanes, frames));
            float l = 0.0f, r = 0.0f;
            for (int k = 0; k < std::min (size, numGroups * lanes); ++k)
            {
                l += gainL[k] * value[k];
                r += gainR[k] * value[k];
            }
            left[j] = replace ? l : left[j] + l;
            right[j] = replace ? r : right[j] + r;
        }

        for (int g = 0; g < numGroups; ++g)
            storeGroup (g, group[g]);
        if constexpr (read == Read::movingTogether)
            storeRamp (ramp);
    }
#else
    // One step of a lane at rest, as advance() and GetOutput() compute it.
    float stepLane (int k) noexcept
    {
        const double p = phase[k] + increment[k];
        phase[k] = p >= WaveTableOsc::phaseWrap ? p - WaveTableOsc::phaseWrap : p;
        const float y = (float) length * (float) phase[k];
        int i = (int) y;
        i = i < 0 ? 0 : (i > length - 1 ? length - 1 : i);
        const float r = y - (float) i;
        const float* a = tableA[k] + i;
        const float* b = tableB[k] + i;
        const float va = a[0] + (a[1] - a[0]) * r;
        const float vb = b[0] + (b[1] - b[0]) * r;
        return va + (vb - va) * frameWeight[k];
    }
#endif
};
