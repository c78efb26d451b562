// The filter sections: switch, type buttons, cutoff and resonance knobs and the response
// display's handle, which moves cutoff (across) and resonance (up and down) together.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <cmath>

namespace
{
// These bounds, in Hz, limit what a drag on the display can set and fix the two ends of the knob's
// scale.
constexpr double lowestCutoff = 40.0, highestCutoff = 20000.0;

double cutoffForControl (double v) { return FilterFreqSlider::frequencyForValue (v); }
// The scale is logarithmic, so equal turns are equal frequency ratios: 40 Hz gives 0, about 894 Hz
// gives 0.5 and 20000 Hz gives 1. Zero has no finite logarithm, so callers raise the frequency to
// lowestCutoff first.
double controlForCutoff (double hz) { return std::log (hz / lowestCutoff) / std::log (highestCutoff / lowestCutoff); }

void setResonance (TavikSynthAudioProcessor& p, int n, double r)
{
    if (n == 1)
        p.setFilter1Res (r);
    else
        p.setFilter2Res (r);
}

} // namespace

void TavikSynthAudioProcessorEditor::configFilter1() { configFilter (1); }
void TavikSynthAudioProcessorEditor::configFilter2() { configFilter (2); }

void TavikSynthAudioProcessorEditor::configFilter (int n)
{
    auto& section = filterSection (n);
    addAndMakeVisible (section);

    section.response.handle.onDrag = [this, n] {
        auto& s = filterSection (n);
        const double f = juce::jlimit (lowestCutoff, highestCutoff, s.response.handle.valueX);
        // The handle's vertical value runs against resonance: a valueY of 30 gives a resonance of
        // 70.
        const double r = 100.0 - s.response.handle.valueY;
        processor.setFilterCutoff (n, f);
        setResonance (processor, n, r);
        s.response.setHandleCutoff (f);
        s.response.setHandleResonance (r);
        // The processor already has the value, so the sound does not wait for this notification,
        // which runs the knob's own handler later.
        s.cutoffSlider.setValue (controlForCutoff (f), juce::sendNotificationAsync);
        s.resonanceSlider.setValue (r, juce::sendNotificationAsync);
    };
    section.cutoffSlider.onValueChange = [this, n] {
        auto& s = filterSection (n);
        const double f = cutoffForControl (s.cutoffSlider.getValue());
        // While showingSynthState is set, a knob movement only moves the handle and is not written
        // back as an edit.
        if (! showingSynthState)
            processor.setFilterCutoff (n, f);
        s.response.setHandleCutoff (f);
    };

    // The knob starts where the filter runs; the refresh below replaces it before it is heard.
    section.cutoffSlider.setValue (controlForCutoff (juce::jmax (lowestCutoff, getCutoff (n - 1))), juce::dontSendNotification);

    section.resonanceSlider.onValueChange = [this, n] {
        auto& s = filterSection (n);
        const double r = s.resonanceSlider.getValue();
        setResonance (processor, n, r);
        s.response.setHandleResonance (r);
    };

    SvgAndTextButtonVarlo* buttons[] = { &section.lpButton, &section.bpButton, &section.hpButton };
    // The index t is both the button's place in the array and the type number sent to the
    // processor, so the order of the buttons must match the type numbers.
    for (int t = 0; t < 3; ++t)
        buttons[t]->onActivate = [this, n, t] {
            auto& s = filterSection (n);
            processor.setFilterType (n, t);
            SvgAndTextButtonVarlo* all[] = { &s.lpButton, &s.bpButton, &s.hpButton };
            for (int other = 0; other < 3; ++other)
                if (other != t)
                    all[other]->setActive (false);
            // A switched-off filter shows no type as chosen.
            if (! s.group.toggle.getToggleState())
                all[t]->setActive (false);
        };

    section.group.toggle.onClick = [this, n] {
        auto& s = filterSection (n);
        const bool on = s.group.toggle.getToggleState();
        // The type comes from the processor because the buttons may not show it: a type chosen
        // while the filter is off leaves all three inactive.
        setEnabledFilterGUI (s, on, (FilterType) processor.getFilterSettings (n).type);
        processor.setFilterActive (n, on);
    };

    hookMidi (section.cutoffSlider, n == 1 ? SynthParameter::filter1Cutoff : SynthParameter::filter2Cutoff);
    hookMidi (section.resonanceSlider, n == 1 ? SynthParameter::filter1Resonance : SynthParameter::filter2Resonance);

    updateFilter (n);
}
