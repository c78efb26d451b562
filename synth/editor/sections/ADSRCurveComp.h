#pragma once

// The live drawing of one ADSR envelope: attack and decay on log time axes of a quarter segment per
// decade, the sustain level as a plateau and the release ending at the right edge. It polls the
// envelope every 50 ms while it shows and repaints only when a value changed.

#include "synth/editor/sections/DraggableComp.h"
#include "ui/TsLookAndFeel.h"
#include "ui/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ADSRCurveComp : public juce::Component,
                      public juce::Timer
{
public:
    struct Values
    {
        float attack = 0.0f;
        float decay = 0.0f;
        float sustain = 0.0f;
        float release = 0.0f;

        bool operator== (const Values& o) const
        {
            return attack == o.attack && decay == o.decay && sustain == o.sustain && release == o.release;
        }
        bool operator!= (const Values& o) const { return ! (*this == o); }
    };

    class ADSRGetter
    {
    public:
        virtual ~ADSRGetter() = default;
        virtual float getAttack (int envIndex) = 0;  // seconds
        virtual float getDecay (int envIndex) = 0;   // seconds
        virtual float getSustain (int envIndex) = 0; // level 0..1
        virtual float getRelease (int envIndex) = 0; // seconds

        // All four in one call, so an owner can read them under one lock; by default one by one.
        virtual Values getADSR (int envIndex)
        {
            Values v;
            v.attack = getAttack (envIndex);
            v.decay = getDecay (envIndex);
            v.sustain = getSustain (envIndex);
            v.release = getRelease (envIndex);
            return v;
        }
    };

    static constexpr int pollIntervalMs = 50;
    // The shortest time the envelope controls set; shorter ones are drawn as this.
    static constexpr float shortestTime = 0.001f;

    ADSRCurveComp (ADSRGetter&, int envIndex);
    ~ADSRCurveComp() override;

    ADSRGetter& getter;
    // Hit areas over the attack peak, the decay corner and the release corner.
    DraggableComp attackHandle, decayHandle, releaseHandle;
    int envIndex;
    float attack = 1.0f, decay = 1.0f, sustain = 1.0f, release = 1.0f;
    float attackX = 0.0f, decayX = 0.0f, sustainY = 0.0f, releaseX = 0.0f;
    std::array<juce::Point<int>, 3> handleCentres {};
    Values drawnValues {};

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Corner positions inside the 6 px margin, for a curve of this size.
    struct Corners
    {
        float attackX, decayX, sustainY, releaseX, innerW, innerH;
    };
    static Corners cornersFor (const Values&, float width, float height);

private:
    // The decay handle's drag area starts where the attack handle is.
    void updateDecayRange();

    // The poll runs only while the curve shows.
    WhileShowing polling { *this, WhileShowing::runTimer (*this, pollIntervalMs) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRCurveComp)
};
