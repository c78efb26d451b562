#pragma once

// Shows one LFO as it runs: its waveform (a stored frame picked by the table position), repeated
// as often across the width as its rate calls for, faded in over its attack. A vertical drag sets
// the rate, in hertz or, when synced to the tempo, in note lengths.

#include "synth/editor/sections/WavetableComp.h"

#include <array>
#include <memory>

class LFOWaveComp : public WavetableComp<float>
{
public:
    // Rate and tempo of the LFO with the given index.
    class FreqGetter
    {
    public:
        virtual ~FreqGetter() = default;
        // The rate in hertz the LFO runs at now, in either rate mode.
        virtual float getLFOFreq (int lfoIndex) = 0;
        // The tempo-synced note length in whole notes (0.25 a quarter note).
        virtual float getLFOBeatRate (int lfoIndex) = 0;
        virtual float getBPM() = 0;
    };

    class AttackGetter
    {
    public:
        virtual ~AttackGetter() = default;
        // Fade-in time in seconds.
        virtual float getLFOAttack (int lfoIndex) = 0;
    };

    // Everything one poll needs.
    struct Reading
    {
        double position = 0.0;
        float freq = 0.0f;
        float beatLength = 1.0f;
        float bpm = 120.0f;
        float attack = 0.0f;
    };

    // An owner that answers all three getters can hand the whole reading over in one call
    // (one lock); by default it is read value by value.
    class Getter : public PosGetter,
                   public FreqGetter,
                   public AttackGetter
    {
    public:
        virtual Reading getLFOReading (int lfoIndex);
    };

    static constexpr int maxPoints = 1536;

    LFOWaveComp (PosGetter&, FreqGetter&, AttackGetter&, int lfoIndex);
    LFOWaveComp (Getter&, int lfoIndex);
    ~LFOWaveComp() override;

    FreqGetter& freqGetter;
    float freq = 1.0f;
    float lastFreq = 0.0f;
    float beatLength = 1.0f;
    float bpm = 120.0f;
    float maxHz = 30.0f;
    float minHz = 0.1f;
    float maxBeatLength = 1.0f;
    float minBeatLength = 0.015625f;
    bool hzMode = true;
    float dragStart = 0.0f;
    AttackGetter& attackGetter;
    float attack = 1.0f;
    float lastAttack = 0.0f;
    std::array<float, maxPoints> samples {};

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    // Points drawn for a rate: 0.1 Hz shows one cycle (128 points), 60 Hz and above twelve.
    static int pointCountForRate (float hz);
    // The tempo-synced note length a dragged value snaps to.
    static float snapNoteLength (float d);

private:
    LFOWaveComp (std::unique_ptr<Getter> forwarder, PosGetter&, FreqGetter&, AttackGetter&, int lfoIndex);

    std::unique_ptr<Getter> ownForwarder;
    Getter* reader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOWaveComp)
};
