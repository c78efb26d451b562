#pragma once

// The body of one wavetable oscillator: wave-table category and wave, the live wave display laid
// over the stacked overview of all frames, and the position, pan, level and semitone controls.
// The owner fills the lists, wires every control and answers the position through its getter.

#include "synth/editor/sections/DecibelSlider.h"
#include "synth/editor/sections/ListIteratorComp.h"
#include "synth/editor/sections/PanSlider.h"
#include "synth/editor/sections/PosSlider.h"
#include "synth/editor/sections/SvgComboBox.h"
#include "synth/editor/sections/TextDragSlider.h"
#include "synth/editor/sections/WavetableComp.h"

class OscComp : public juce::Component,
                public WavetableComp<float>::PosGetter
{
public:
    OscComp (WavetableComp<float>::PosGetter& getter, int index);
    ~OscComp() override;

    // The displays ask here; the owner's getter answers.
    double getPosition (int index) override;

    // Accent colours when on, grey when off; only the wave display is disabled.
    void setCompEnabled (bool on);

    void paint (juce::Graphics&) override;
    void resized() override;

    PosSlider posSlider;
    PanSlider panSlider;
    DecibelSlider levelSlider;
    juce::Label panLabel, levelLabel, semitoneLabel;
    TextDragSlider semitoneSlider;
    WavetableComp<float> waveDisplay;
    WavetableComp<float> waveOverview;
    SvgComboBox categoryBox { {}, "arrow_down" };
    ListIteratorComp waveList;
    WavetableComp<float>::PosGetter& posGetter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscComp)
};
