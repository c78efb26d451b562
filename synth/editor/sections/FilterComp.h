#pragma once

// The control panel of one filter: a titled frame with the on/off switch, cutoff and resonance
// knobs on the left, the live response (with its drag handle) in the middle and the three type
// buttons on the right. The owner wires every control and answers the response's getters.

#include "synth/editor/sections/FiltRespComp.h"
#include "synth/editor/sections/FilterFreqSlider.h"
#include "synth/editor/sections/FilterResSlider.h"
#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/SvgAndTextButtonVarlo.h"

class FilterComp : public juce::Component
{
public:
    FilterComp (FiltRespComp::CutoffGetter&, FiltRespComp::ResonanceGetter&, FiltRespComp::TypeGetter&, int index);
    // For an owner that reads a filter's whole state in one call.
    FilterComp (FiltRespComp::Getter&, int index);
    ~FilterComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    KvGroupComp group;
    FilterFreqSlider cutoffSlider;
    juce::Label cutoffLabel;
    FilterResSlider resonanceSlider;
    juce::Label resonanceLabel;
    FiltRespComp response;
    SvgAndTextButtonVarlo lpButton { {}, "lp" };
    SvgAndTextButtonVarlo bpButton { {}, "bp" };
    SvgAndTextButtonVarlo hpButton { {}, "hp" };

private:
    void build();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
