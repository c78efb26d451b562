#pragma once

// The section of one LFO: its live display, rate and attack values, retrigger switch, four
// waveform buttons and the two rate-mode buttons (hertz or synced to the tempo). The owner sets
// the title, wires every control and answers the display's getters.

#include "synth/editor/sections/LFOWaveComp.h"
#include "synth/editor/sections/SvgAndTextButtonVarlo.h"
#include "synth/editor/sections/TextDragSlider.h"
#include "synth/engine/KvLFO.h"

class LFOComp : public juce::Component
{
public:
    LFOComp (WavetableComp<float>::PosGetter&, LFOWaveComp::FreqGetter&, LFOWaveComp::AttackGetter&, int lfoIndex);
    // For an owner that reads an LFO's whole state in one call.
    LFOComp (LFOWaveComp::Getter&, int lfoIndex);
    ~LFOComp() override;

    // Shows which waveform is in use; other values change nothing.
    void setWaveformButton (Waveform);
    // Shows `button` (hzModeButton or beatModeButton) as the rate mode in use.
    void setModeButton (SvgAndTextButtonVarlo& button);

    void paint (juce::Graphics&) override;
    void resized() override;

    TextDragSlider rateSlider;
    juce::Label rateCaption;
    TextDragSlider attackSlider;
    juce::Label attackCaption;
    juce::TextButton retriggerButton;
    LFOWaveComp display;
    SvgAndTextButtonVarlo hzModeButton { {}, "hzrate" };
    SvgAndTextButtonVarlo beatModeButton { {}, "beatrate" };
    juce::Label titleLabel;
    SvgAndTextButtonVarlo sineButton { {}, "sine" };
    SvgAndTextButtonVarlo triangleButton { {}, "tri" };
    SvgAndTextButtonVarlo squareButton { {}, "rect" };
    SvgAndTextButtonVarlo sawButton { {}, "saw" };

private:
    void build();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOComp)
};
