#pragma once

#include "synth/editor/sections/CCSlider.h"
#include "synth/editor/sections/KvGroupComp.h"

// The reverb's section: room size, width and mix.
class ReverbComp : public juce::Component
{
public:
    ReverbComp();
    ~ReverbComp() override;

    KvGroupComp group;
    CCSlider roomSizeSlider;
    juce::Label roomSizeLabel;
    CCSlider widthSlider;
    juce::Label widthLabel;
    CCSlider mixSlider;
    juce::Label mixLabel;

    // The knobs' value arcs: accent when on, grey when off; the values stay.
    void setCompEnabled (bool enabled);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbComp)
};
