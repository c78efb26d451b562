/*
 * Processes voice paths in parallel lanes and one by one from equal starting states, and requires
 * the same bits in the audio and in the filter, gain and fade states. Rigs build a path in a
 * chosen condition, such as a drive fading in or a filter changing type, and are made twice so
 * that the two ways never share state. Each pair of rigs then runs three blocks in a row, so a
 * state left wrong by one block shows in the next. The last two tests check the lane shaper and
 * the drive's low-pass alone, since they are compared to the bit as well.
 */
#include <gtest/gtest.h>

#include "synth/engine/PathPairLanes.h"
#include "synth/engine/VoicePairLanes.h"
#include "synth/engine/PathPairWide.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double laneSampleRate = 48000.0;
constexpr int maxBlock = 512;
using Block = juce::dsp::AudioBlock<float>;

// Ramping is an enabled drive whose gain is still moving. The two fading setups are drives whose
// enabled flag and last fade state disagree, so the next block has to blend between dry and driven
// audio.
enum class DriveSetup { dry, on, ramping, fadingIn, fadingOut };
// In the first five setups the filter's present and previous settings agree. In the last three
// they differ in type or in the active flag, which calls for a crossfade.
enum class FilterSetup { dry, low, band, high, unknownType, typeChange, switchingOn, switchingOff };

struct PathSetup
{
    DriveSetup drive;
    FilterSetup filter;
    bool takesNoise = false;
    bool oscillatorFadingOut = false;
};

// One voice path's objects and audio, set up the same way for the reference and the lanes.
struct PathRig
{
    Drive<float> drive;
    juce::SmoothedValue<float> fade;
    KvFilter filter;
    juce::AudioBuffer<float> audio { 2, maxBlock };

    PathRig (const PathSetup& s, double cutoff, double q, float amount)
    {
        const juce::dsp::ProcessSpec spec { laneSampleRate, (juce::uint32) maxBlock, 2 };
        drive.prepare (spec);
        fade.reset (44);
        // The first amount is set before the reset, which settles the gains on it. The ramping
        // setup sets its real amount only afterwards, so its gains start at 0.1 and move during
        // the blocks.
        drive.setDrive (s.drive == DriveSetup::ramping ? 0.1f : amount);
        drive.reset();
        if (s.drive == DriveSetup::ramping)
            drive.setDrive (amount); // ramps over 480 samples
        // enabled says where the drive is going and fadeState where it last stood. Fading in is
        // enabled with state 0, fading out is disabled with state 1. The fade value starts at the
        // old state, so the first block has the whole way to go.
        drive.enabled = s.drive != DriveSetup::dry && s.drive != DriveSetup::fadingOut;
        drive.fadeState = s.drive == DriveSetup::on || s.drive == DriveSetup::ramping || s.drive == DriveSetup::fadingOut ? 1 : 0;
        fade.setCurrentAndTargetValue ((float) drive.fadeState);

        filter.prepare (spec);
        filter.setResonance (q);
        filter.setCutOff (cutoff);
        filter.snapToCutoff();
        const auto steady = [&] (int type)
        {
            // Makes the present and the previous settings agree, so that no change is pending. The
            // cases below then alter single fields to create exactly one kind of change.
            filter._active = filter.wasActive = true;
            filter._filterType = filter.previousType = type;
            filter.setMode (type);
        };
        switch (s.filter)
        {
            case FilterSetup::dry: filter._active = filter.wasActive = false; break;
            case FilterSetup::low: steady (lowPass); break;
            case FilterSetup::band: steady (bandPass); break;
            case FilterSetup::high: steady (highPass); break;
            // The type is 3 in both fields, so no change is seen, while the filter's mode stays at
            // the band pass set by steady.
            case FilterSetup::unknownType: steady (bandPass); filter._filterType = filter.previousType = 3; break;
            case FilterSetup::typeChange: steady (lowPass); filter._filterType = highPass; break;
            case FilterSetup::switchingOn: steady (bandPass); filter.wasActive = false; break;
            case FilterSetup::switchingOff: steady (highPass); filter._active = false; break;
        }
    }
};

struct PairRig
{
    PathRig a, b;
    juce::AudioBuffer<float> scratch { 2, maxBlock };

    // The two paths differ in cutoff, resonance and drive amount, so lanes that were swapped or
    // shared a coefficient would give other bits.
    PairRig (const PathSetup& s1, const PathSetup& s2) : a (s1, 900.0, 0.9, 0.5f), b (s2, 4000.0, 6.0, 1.0f) {}

    VoicePath path (PathRig& r, const PathSetup& s, int n)
    {
        // The block is a view of the first n samples of the rig's buffer, so processing writes
        // into the rig that is compared later. The rig has to outlive the path.
        return { Block (r.audio).getSubBlock (0, (size_t) n), r.drive, r.fade, r.filter, s.takesNoise, s.oscillatorFadingOut };
    }
};

// Audio with signed and unsigned zeros among the samples; amplitude picks quiet (states snap to
// zero), moderate or clipping levels.
void fill (juce::AudioBuffer<float>& buffer, int n, float amplitude, double phase)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
        {
            // Samples 5, 18 and 31 become -0 and samples 3, 20 and 37 become +0. The channel
            // number is part of the frequency, so the two channels never carry the same wave and
            // cannot be mixed up unnoticed.
            const auto x = amplitude * (float) std::sin (0.013 * (i + 1) * (ch + 1) + phase);
            buffer.setSample (ch, i, i % 13 == 5 ? -0.0f : (i % 17 == 3 ? 0.0f : x));
        }
}

// Comparing bytes tells -0 from +0, which == does not, and accepts a NaN that has the same bits. A
// length of 0 counts as equal.
bool sameBits (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }
bool sameBits (float a, float b) { return sameBits (&a, &b, 1); }

// The states always; the audio unless the paths were added to an output instead.
void expectSamePath (PathRig& lanes, PathRig& reference, int n, const std::string& where, bool audio = true)
{
    for (int ch = 0; ch < 2 && audio; ++ch)
        EXPECT_TRUE (sameBits (lanes.audio.getReadPointer (ch), reference.audio.getReadPointer (ch), n)) << where << " channel " << ch;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (sameBits (lanes.drive.lowPass().state[ch], reference.drive.lowPass().state[ch])) << where;
        EXPECT_TRUE (sameBits (lanes.filter.filter.channels[ch].s1, reference.filter.filter.channels[ch].s1)) << where;
        EXPECT_TRUE (sameBits (lanes.filter.filter.channels[ch].s2, reference.filter.filter.channels[ch].s2)) << where;
    }
    EXPECT_TRUE (sameBits (lanes.drive.preGain().getCurrentGain(), reference.drive.preGain().getCurrentGain())) << where;
    EXPECT_TRUE (sameBits (lanes.drive.postGain().getCurrentGain(), reference.drive.postGain().getCurrentGain())) << where;
    EXPECT_EQ (lanes.fade.getCurrentValue(), reference.fade.getCurrentValue()) << where;
    EXPECT_EQ (lanes.fade.getTargetValue(), reference.fade.getTargetValue()) << where;
    EXPECT_EQ (lanes.drive.fadeState, reference.drive.fadeState) << where;
    EXPECT_EQ (lanes.filter.wasActive, reference.filter.wasActive) << where;
    EXPECT_EQ (lanes.filter.previousType, reference.filter.previousType) << where;
    EXPECT_EQ (lanes.filter.getMode(), reference.filter.getMode()) << where;
}

// Runs blocks through both paths side by side and path by path from the same start, and expects
// the same bits in the audio and in every state after each block.
template <typename Lanes>
void expectLanesMatchPathByPath()
{
    using D = DriveSetup;
    using F = FilterSetup;
    struct Case
    {
        PathSetup one, two;
        // In the cases below a stage runs in lanes when at least one path has it on and neither
        // path is fading or switching it: a drive that is on beside a dry one does, two dry ones
        // do not. Drives and filters are decided separately, so fading in with a low pass gives
        // false and true.
        bool drivesInLanes, filtersInLanes; // in the first block
        bool silentNoise = false;           // the noise is all +0, and the paths are told so
    };
    const Case cases[] = {
        { { D::on, F::low, true }, { D::on, F::band }, true, true },
        { { D::on, F::high }, { D::dry, F::dry, true }, true, true },
        { { D::on, F::low, true }, { D::dry, F::dry }, true, true },
        { { D::dry, F::low }, { D::dry, F::high, true }, false, true },
        { { D::ramping, F::band }, { D::on, F::unknownType }, true, true },
        { { D::ramping, F::dry, true }, { D::ramping, F::low, true }, true, true },
        { { D::dry, F::dry }, { D::dry, F::dry }, false, false },
        { { D::fadingIn, F::low }, { D::on, F::band }, false, true },
        { { D::on, F::typeChange }, { D::fadingOut, F::low }, false, false },
        { { D::on, F::switchingOn, true }, { D::on, F::switchingOff, false, true }, true, false },
        { { D::on, F::band }, { D::on, F::switchingOff }, true, false },
        // Both drives and filters on with silent or unrouted noise: the loop compiled per mode pair.
        { { D::on, F::low, true }, { D::on, F::high }, true, true, true },
        { { D::on, F::high, true }, { D::on, F::low, true }, true, true, true },
        { { D::on, F::band }, { D::on, F::band }, true, true },
        { { D::on, F::unknownType }, { D::on, F::low }, true, true },
        { { D::on, F::high, true }, { D::on, F::band }, true, true, false },
    };
    // The lengths cover an empty block, fewer than four samples, multiples of four, and one sample
    // over (61 = 15 × 4 + 1, 509 = 127 × 4 + 1), so a loop that works in groups also meets its
    // leftovers. The buffers hold 512.
    for (const auto& c : cases)
        for (int n : { 0, 1, 3, 4, 8, 61, 509 })
            for (float amplitude : { 1.0e-9f, 0.3f, 40.0f })
            {
                PairRig reference (c.one, c.two), lanes (c.one, c.two);
                juce::AudioBuffer<float> noise (2, maxBlock), sub (2, maxBlock);
                // States carry over from block to block. At 509 samples the drive's 480-sample
                // ramp ends inside the first block, while at short lengths it is still running
                // after the third.
                for (int block = 0; block < 3; ++block)
                {
                    const auto where = "case " + std::to_string (&c - cases) + " n " + std::to_string (n) + " amplitude "
                                       + std::to_string (amplitude) + " block " + std::to_string (block);
                    if (c.silentNoise)
                        noise.clear();
                    else
                        fill (noise, n, 0.05f, 3.0 + block);
                    fill (sub, n, 0.2f, 2.0 + block);
                    // Processing overwrites the audio in place, so both rigs are filled afresh,
                    // with the same signal. The block number shifts the phase so that blocks
                    // differ.
                    for (auto* rig : { &reference, &lanes })
                    {
                        fill (rig->a.audio, n, amplitude, block);
                        fill (rig->b.audio, n, amplitude, 1.0 + block);
                    }
                    const auto noiseBlock = Block (noise).getSubBlock (0, (size_t) n);
                    const auto subBlock = Block (sub).getSubBlock (0, (size_t) n);

                    auto r1 = reference.path (reference.a, c.one, n), r2 = reference.path (reference.b, c.two, n);
                    VoiceSignalPaths::processPath (r1, noiseBlock, subBlock, Block (reference.scratch));
                    VoiceSignalPaths::processPath (r2, noiseBlock, subBlock, Block (reference.scratch));

                    auto l1 = lanes.path (lanes.a, c.one, n), l2 = lanes.path (lanes.b, c.two, n);
                    const auto use = processPathPairInLanes<Lanes> (l1, l2, noiseBlock, subBlock, Block (lanes.scratch), c.silentNoise);
                    // A fade or switch may finish during the first block, after which lanes can be
                    // used where they could not before. The choice is therefore checked only here.
                    if (block == 0)
                    {
                        EXPECT_EQ (use.drives, c.drivesInLanes) << where;
                        EXPECT_EQ (use.filters, c.filtersInLanes) << where;
                    }
                    expectSamePath (lanes.a, reference.a, n, where + " path 1");
                    expectSamePath (lanes.b, reference.b, n, where + " path 2");
                    // Stops at the first differing block. Later blocks start from the states it
                    // left and would fail as well, burying the useful message.
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
}

// Two voices' path pairs in eight lanes, against each path processed on its own: each voice has
// its own audio, noise and sub, and settings that differ in every coefficient. The lanes take the
// pair only when both voices are steady in the usual way with the same pair of filter modes;
// otherwise nothing is done and each voice goes as its own pair. The paths go back to their
// blocks, or onto an output that holds audio already, as each voice adding its paths in turn.
template <typename Half, typename ProcessVoicePair>
void expectVoicePairMatchesPathByPath (ProcessVoicePair&& processVoicePair, bool ontoOutput)
{
    using D = DriveSetup;
    using F = FilterSetup;
    struct Voice
    {
        PathSetup one, two;
        bool silentNoise = false; // the noise is all +0, and the paths are told so
    };
    struct Case
    {
        Voice first, second;
        bool inLanes; // in the first block
    };
    const Voice lowBand { { D::on, F::low }, { D::on, F::band } };
    // Both paths take noise, but the noise is silent, so this voice can still join one that takes
    // none. The same routing with audible noise is refused further down.
    const Voice lowBandSilentNoise { { D::on, F::low, true }, { D::on, F::band, true }, true };
    const Case cases[] = {
        { lowBand, lowBand, true },
        { lowBand, lowBandSilentNoise, true },
        { { { D::on, F::high, true }, { D::on, F::low }, true }, { { D::on, F::high }, { D::on, F::low, true }, true }, true },
        { lowBand, { { D::on, F::band }, { D::on, F::low } }, false },                       // other modes
        { lowBand, { { D::on, F::low, true }, { D::on, F::band } }, false },                  // noise heard
        { { { D::ramping, F::low }, { D::on, F::band } }, lowBand, false },                   // drive gain ramping
        { lowBand, { { D::on, F::low }, { D::dry, F::band } }, false },                       // a dry drive
        { lowBand, { { D::on, F::low }, { D::on, F::switchingOff } }, false },                // a filter crossfading
        { { { D::fadingIn, F::low }, { D::on, F::band } }, lowBand, false },                  // a drive fading in
    };
    struct VoiceRig
    {
        PairRig paths;
        juce::AudioBuffer<float> noise { 2, maxBlock }, sub { 2, maxBlock };
        VoiceRig (const Voice& v, double detune)
            : paths (v.one, v.two)
        {
            // The second voice's filters and drives differ from the first's.
            paths.a.filter.setCutOff (900.0 * detune);
            paths.b.filter.setCutOff (4000.0 * detune);
            // The rig's constructor had settled the filters at 900 and 4000 Hz. With the factor
            // 1.7 the second voice moves to 1530 and 6800 Hz and has to settle there again before
            // the first block.
            paths.a.filter.snapToCutoff();
            paths.b.filter.snapToCutoff();
        }
    };
    for (const auto& c : cases)
        for (int n : { 0, 1, 3, 4, 8, 61, 509 })
            for (float amplitude : { 1.0e-9f, 0.3f, 40.0f })
            {
                const Voice* voices[] = { &c.first, &c.second };
                juce::AudioBuffer<float> output (2, maxBlock), expectedOutput (2, maxBlock);
                VoiceRig reference[] = { { c.first, 1.0 }, { c.second, 1.7 } };
                VoiceRig lanes[] = { { c.first, 1.0 }, { c.second, 1.7 } };
                for (int block = 0; block < 3; ++block)
                {
                    const auto where = "case " + std::to_string (&c - cases) + " n " + std::to_string (n) + " amplitude "
                                       + std::to_string (amplitude) + " block " + std::to_string (block)
                                       + (ontoOutput ? " onto an output" : "");
                    // The output already holds audio, so a loop that overwrites instead of adding
                    // gives a different result.
                    fill (output, n, 0.7f, 5.0 + block);
                    expectedOutput.makeCopyOf (output);
                    std::vector<VoicePath> paths;
                    // Room for all four is reserved and all are added before the pairs are formed,
                    // so the paths stay at one address while the pairs are in use.
                    paths.reserve (4);
                    for (int v = 0; v < 2; ++v)
                        for (auto* rig : { &reference[v], &lanes[v] })
                        {
                            if (voices[v]->silentNoise)
                                rig->noise.clear();
                            else
                                fill (rig->noise, n, 0.05f, 3.0 + block + v);
                            // The phases depend on the voice but not on the rig, so reference and
                            // lanes get equal input while the two voices never do.
                            fill (rig->sub, n, 0.2f, 2.0 + block + 5 * v);
                            fill (rig->paths.a.audio, n, amplitude, block + 0.3 * v);
                            fill (rig->paths.b.audio, n, amplitude, 1.0 + block + 0.7 * v);
                        }
                    const auto noiseOf = [n] (VoiceRig& r) { return Block (r.noise).getSubBlock (0, (size_t) n); };
                    const auto subOf = [n] (VoiceRig& r) { return Block (r.sub).getSubBlock (0, (size_t) n); };

                    for (int v = 0; v < 2; ++v)
                    {
                        auto& r = reference[v].paths;
                        auto p1 = r.path (r.a, voices[v]->one, n), p2 = r.path (r.b, voices[v]->two, n);
                        VoiceSignalPaths::processPath (p1, noiseOf (reference[v]), subOf (reference[v]), Block (r.scratch));
                        VoiceSignalPaths::processPath (p2, noiseOf (reference[v]), subOf (reference[v]), Block (r.scratch));
                        // The reference adds voice by voice and path by path. Float addition
                        // rounds after each step, so adding two paths together first and then to
                        // the output could give other bits; the lanes have to keep this order.
                        for (auto* rig : { &r.a, &r.b })
                            for (int ch = 0; ch < 2; ++ch)
                                expectedOutput.addFrom (ch, 0, rig->audio, ch, 0, n);
                    }

                    for (int v = 0; v < 2; ++v)
                    {
                        auto& r = lanes[v].paths;
                        paths.push_back (r.path (r.a, voices[v]->one, n));
                        paths.push_back (r.path (r.b, voices[v]->two, n));
                    }
                    const VoicePathPair first { paths[0], paths[1], noiseOf (lanes[0]), subOf (lanes[0]), c.first.silentNoise };
                    const VoicePathPair second { paths[2], paths[3], noiseOf (lanes[1]), subOf (lanes[1]), c.second.silentNoise };
                    // Null pointers ask for the results in the paths' own blocks; otherwise they
                    // are added to the two output channels.
                    const bool inLanes = processVoicePair (first, second, ontoOutput ? output.getWritePointer (0) : nullptr,
                                                           ontoOutput ? output.getWritePointer (1) : nullptr);
                    if (block == 0) // ramps and fades may end within the first block
                        EXPECT_EQ (inLanes, c.inLanes) << where;
                    // A refusal has to leave audio and states untouched, since the same paths are
                    // now processed again as two separate pairs. Anything already done would be
                    // applied twice and show in the comparison.
                    if (! inLanes)
                        for (int v = 0; v < 2; ++v)
                        {
                            const auto& pair = v == 0 ? first : second;
                            processPathPairInLanes<Half> (pair.path1, pair.path2, pair.noise, pair.sub,
                                                          Block (lanes[v].paths.scratch), pair.noiseSilent);
                            // The pair processing leaves its results in the blocks, so they are
                            // added here by hand, in the same order as for the reference.
                            for (auto* rig : { &lanes[v].paths.a, &lanes[v].paths.b })
                                for (int ch = 0; ch < 2 && ontoOutput; ++ch)
                                    output.addFrom (ch, 0, rig->audio, ch, 0, n);
                        }
                    // Once the lanes have added straight to the output, the blocks hold no
                    // finished audio to compare. The output is checked instead, and the states in
                    // either case.
                    const bool audioInBlocks = ! (ontoOutput && inLanes);
                    for (int v = 0; v < 2; ++v)
                    {
                        const auto voice = where + " voice " + std::to_string (v);
                        expectSamePath (lanes[v].paths.a, reference[v].paths.a, n, voice + " path 1", audioInBlocks);
                        expectSamePath (lanes[v].paths.b, reference[v].paths.b, n, voice + " path 2", audioInBlocks);
                    }
                    for (int ch = 0; ch < 2 && ontoOutput; ++ch)
                        EXPECT_TRUE (sameBits (output.getReadPointer (ch), expectedOutput.getReadPointer (ch), n)) << where << " output " << ch;
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
}
} // namespace

TEST (PathPairLanes, PlainLanesMatchPathByPathProcessing)
{
    // The same comparison runs with plain and with vector lanes. A difference in the shared loop
    // shows in both tests, one in the vector operations only in the other.
    expectLanesMatchPathByPath<ScalarLanes4>();
}

TEST (PathPairLanes, VectorLanesMatchPathByPathProcessing)
{
    expectLanesMatchPathByPath<Lanes4>();
}

TEST (PathPairLanes, TwoVoicesInPlainLanesMatchPathByPathProcessing)
{
    // Eight lanes are put together from two sets of four plain ones, and a refused pair of voices
    // falls back to the same four-lane type.
    for (bool ontoOutput : { false, true })
        expectVoicePairMatchesPathByPath<ScalarLanes4> (processVoicePairInLanes<PairedLanes<ScalarLanes4>>, ontoOutput);
}

// The AVX loop the voices use, where this processor has AVX.
TEST (PathPairLanes, TwoVoicesInWideLanesMatchPathByPathProcessing)
{
    // The check has to come before the call, since a processor without AVX cannot execute the wide
    // loop. The skip leaves the test at once.
    if (! pathpairwide::available())
        GTEST_SKIP() << "no AVX here";
    for (bool ontoOutput : { false, true })
        expectVoicePairMatchesPathByPath<Lanes4> (VoiceSignalPaths::processVoicePair, ontoOutput);
}

// The lane shaper, alone and staged four vectors at a time, is the scalar one to the bit, over
// the polynomial, the small-value shortcut, the clamp and values that are not finite.
TEST (PathPairLanes, LaneTanhMatchesScalarTanh)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> xs = { 0.0f, -0.0f, 0.0003999f, 0.0004f, -0.0004f, 1.0e-30f, 7.9053111f, -7.9053111f,
                              7.9054f, 1.0e6f, -1.0e6f, inf, -inf, std::numeric_limits<float>::quiet_NaN() };
    for (float x = -9.0f; x < 9.0f; x += 0.0137f)
        xs.push_back (x);
    // The loops below read 16 values at a time, so the list is filled up to a multiple of 16;
    // otherwise the last round would read past its end.
    while (xs.size() % 16 != 0)
        xs.push_back (0.5f);

    // Four vectors at a time through the staged shaper.
    const auto staged = [&xs] (auto lanes, size_t at, float (&out)[16])
    {
        using Lanes = decltype (lanes);
        Lanes x[4];
        for (size_t v = 0; v < 4; ++v)
            x[v] = Lanes::load (&xs[at + 4 * v]);
        // The shaping is split into stages that must run in this order: the constructor takes the
        // inputs, second and third carry the work on, and last writes the results back over x.
        FastTanh::Staged<Lanes, 4> shaper (x);
        shaper.second();
        shaper.third();
        shaper.last (x);
        for (size_t v = 0; v < 4; ++v)
            x[v].store (out + 4 * v);
    };

    const FastTanh scalar;
    for (size_t i = 0; i < xs.size(); i += 16)
    {
        float plain[16], vector[16], plainStaged[16], vectorStaged[16];
        for (size_t v = 0; v < 16; v += 4)
        {
            FastTanh::lanes (ScalarLanes4::load (&xs[i + v])).store (plain + v);
            FastTanh::lanes (Lanes4::load (&xs[i + v])).store (vector + v);
        }
        staged (ScalarLanes4(), i, plainStaged);
        staged (Lanes4(), i, vectorStaged);
        for (size_t k = 0; k < 16; ++k)
        {
            // The scalar shaper gives the expected value, and four results are held against it:
            // plain and vector lanes, each in one go and in stages.
            const auto expected = scalar (xs[i + k]);
            for (const float* result : { plain, vector, plainStaged, vectorStaged })
            {
                // A NaN may come out with different bits depending on how it was computed, so it
                // only has to remain a NaN. Other results, infinities included, are compared bit
                // by bit.
                if (std::isnan (expected))
                    EXPECT_TRUE (std::isnan (result[k])) << xs[i + k];
                else
                    EXPECT_TRUE (sameBits (result[k], expected)) << xs[i + k];
            }
        }
    }
}

// The drive's own low-pass gives the framework's first-order IIR low-pass to the bit.
TEST (PathPairLanes, DriveLowPassMatchesTheFrameworkFilter)
{
    for (double sr : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const juce::dsp::ProcessSpec spec { sr, 300, 2 };
        DriveLowPass<float> ours;
        ours.setFirstOrderLowPass (sr, 10000.0f);
        ours.prepare (spec);
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> theirs;
        // The coefficients are assigned before prepare, because prepare creates the filter for
        // each channel with the state held at that moment.
        theirs.state = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (sr, 10000.0f);
        theirs.prepare (spec);

        juce::AudioBuffer<float> a (2, 300), b (2, 300);
        for (int block = 0; block < 3; ++block)
        {
            fill (a, 300, block == 2 ? 1.0e-9f : 0.7f, block); // the quiet block snaps the state to zero
            // Both filters replace their input, so the second needs its own copy, taken before the
            // first one runs.
            b.makeCopyOf (a);
            Block blockA (a), blockB (b);
            ours.process (juce::dsp::ProcessContextReplacing<float> (blockA));
            theirs.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (sameBits (a.getReadPointer (ch), b.getReadPointer (ch), 300)) << sr << " block " << block;
        }
    }
}
