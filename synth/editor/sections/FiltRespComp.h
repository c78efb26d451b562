#pragma once

// The magnitude response of one filter over 40 Hz .. 20 kHz (log axis) with a grid, +-24 dB per
// half height. While it shows, it polls cutoff, Q and type every 33 ms and recomputes the curve
// only when one of them changed.

#include "synth/editor/sections/DraggableComp.h"
#include "synth/engine/KvFilter.h"
#include "ui/TsLookAndFeel.h"
#include "ui/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class FiltRespComp : public juce::Component,
                     public juce::Timer
{
public:
    class CutoffGetter
    {
    public:
        virtual ~CutoffGetter() = default;
        virtual double getCutoff (int index) = 0; // Hz
    };

    class ResonanceGetter
    {
    public:
        virtual ~ResonanceGetter() = default;
        virtual double getRes (int index) = 0; // quality factor Q
    };

    class TypeGetter
    {
    public:
        virtual ~TypeGetter() = default;
        virtual FilterType getType (int index) = 0;
    };

    struct Reading
    {
        double cutoff = 0.0;
        double resonance = 0.0;
        FilterType type = lowPass;
    };

    // An owner that answers all three can hand the whole reading over in one call (one lock);
    // by default it is read value by value.
    class Getter : public CutoffGetter,
                   public ResonanceGetter,
                   public TypeGetter
    {
    public:
        virtual Reading getFilterReading (int index);
    };

    static constexpr int pollIntervalMs = 33;
    static constexpr float minFrequency = 40.0f;
    static constexpr float maxFrequency = 20000.0f;
    static constexpr float decibelsPerHalfHeight = 24.0f;

    FiltRespComp (CutoffGetter&, ResonanceGetter&, TypeGetter&, int index);
    FiltRespComp (Getter&, int index);
    ~FiltRespComp() override;

    CutoffGetter& cutoffGetter;
    ResonanceGetter& resonanceGetter;
    TypeGetter& typeGetter;
    int index;
    // Sets cutoff (x, log Hz) and resonance (y, 100 at the top) by dragging; the owner applies them.
    DraggableComp handle;
    bool enabled = true;
    int type = 0;
    int lastType = 1;
    float resonance = 5.0f;
    float lastResonance = 0.0f;
    float cutoff = 5000.0f;
    float lastCutoff = 0.0f;
    int numPoints = 256;
    std::vector<float> magnitudes;
    std::vector<float> frequencies;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the handle shows the filter: cutoff in Hz across, resonance 0..100 upwards. It is
    // placed from these whenever they change or the display gets a size.
    void setHandleCutoff (double hz);
    void setHandleResonance (double resonance0To100);
    void placeHandle();

    // The response in dB at frequency f; a cutoff or Q of 0 (or worse) is taken as the lowest
    // the filter reaches, so the curve never divides by zero.
    static float magnitudeDb (int type, float f, float cutoffHz, float q);
    // Index of the axis point nearest to g, -1 when g lies beyond the last point.
    int nearestPoint (float g) const;

private:
    FiltRespComp (std::unique_ptr<Getter> forwarder, CutoffGetter&, ResonanceGetter&, TypeGetter&, int index);
    void computeCurve();

    std::unique_ptr<Getter> ownForwarder;
    Getter* reader;
    // Axis indices of the grid frequencies, fixed with the axis.
    std::vector<int> solidGrid, dashedGrid;
    // The poll runs only while the display shows.
    WhileShowing polling { *this, WhileShowing::runTimer (*this, pollIntervalMs) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltRespComp)
};
