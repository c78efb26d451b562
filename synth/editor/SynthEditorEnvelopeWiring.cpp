// The two envelope sections: four value controls and three handles on the curve, kept in
// step with each other. The amplitude sustain is shown in decibels, the modulation sustain
// as its level.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <cmath>

namespace
{
// The limits span four decades. releaseMirror has the 0.001 and the 4.0 written out, so a change
// here must be carried over there.
constexpr double shortestTime = 0.001, longestTime = 10.0;

// Decibels to gain: 0 at or below -100 dB.
double gainForDb (double db) { return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0; }

// Gain to decibels: -100 for silence.
double dbForGain (double g)
{
    // Zero, negative and NaN gains fail this test and give the floor without reaching the
    // logarithm.
    if (g > 0.0)
    {
        // A gain of 0.5 gives about -6.02 dB; 0.00001 would give -100 and so meets the floor,
        // which gainForDb turns back into 0.
        const auto db = 20.0 * std::log10 (g);
        if (db > -100.0)
            return db;
    }
    return -100.0;
}

// The release handle runs from long (left) to short (right): m(r) = 0.01 / r, its own inverse.
double releaseMirror (double r) { return 0.001 * std::pow (10000.0, 1.0 - std::log10 (r / 0.001) / 4.0); }

// Below this an amplitude sustain is silence.
constexpr float silentSustain = 0.001f;
} // namespace

// Turns valueX into a pixel position on a logarithmic scale between the handle's two fractions of
// the parent's width. valueX must be above 0. With a width of 144, fractions 0 and 0.25 and no
// inset, the value 0.1 gives t = 0.5 and position 18.
void TavikSynthAudioProcessorEditor::placeEnvelopeHandleX (DraggableComp& handle)
{
    const auto* parent = handle.getParentComponent();
    const double W = parent != nullptr ? (double) parent->getWidth() : 144.0;
    // With keepInsideX the handle's own width is taken off the end, so its right edge stops at the
    // upper fraction.
    const double own = handle.keepInsideX ? (double) handle.getWidth() : 0.0;
    const double start = W * handle.minFractionX;
    const double end = W * handle.maxFractionX - own;
    const double t = std::log10 (handle.valueX / shortestTime) / std::log10 (longestTime / shortestTime);
    handle.positionX = (int) (start + (end - start) * t);
}

// Vertical placement is linear and grows downwards, so valueY 0 is the top. With a height of 100,
// a handle of 10 and fractions 0 and 1, valueY 0.25 gives 22.5, cut to 22.
void TavikSynthAudioProcessorEditor::placeEnvelopeHandleY (DraggableComp& handle)
{
    const auto* parent = handle.getParentComponent();
    const double H = parent != nullptr ? (double) parent->getHeight() : 0.0;
    const double start = H * handle.minFractionY;
    const double end = juce::jmax (H * handle.maxFractionY - (double) handle.getHeight(), 0.0);
    handle.positionY = (int) (start + (end - start) * handle.valueY);
}

void TavikSynthAudioProcessorEditor::configAmp() { configEnvelope (1); }
void TavikSynthAudioProcessorEditor::configEnv() { configEnvelope (2); }

// Serves both envelopes: n is 1 for amplitude, and 2 selects modulation. The callbacks outlive
// this call, so they capture n by value and fetch the section again instead of holding references
// to locals.
void TavikSynthAudioProcessorEditor::configEnvelope (int n)
{
    auto& section = envelopeSection (n);
    addAndMakeVisible (section);
    auto& curve = section.curve;
    const bool amp = n == 1;
    const auto set = [this, amp] (EnvelopeStage stage, double value) {
        if (amp)
            processor.setAmpEnvelope (stage, (float) value);
        else
            processor.setModEnvelope (stage, (float) value);
    };
    // The level a sustain control value stands for, and the level a voice gets.
    const auto sustainLevel = [amp] (double controlValue) { return amp ? gainForDb (controlValue) : controlValue; };
    // The amplitude slider's lowest value, -60 dB, is a gain of 0.001, which is not above
    // silentSustain, so the voice gets exactly 0. The modulation level passes unchanged.
    const auto setSustain = [set, amp] (double level) {
        set (EnvelopeStage::sustain, amp && ! (level > silentSustain) ? 0.0 : level);
    };

    section.titleLabel.setText (amp ? "AMP" : "ENV", juce::dontSendNotification);
    if (amp)
        section.titleLabel.setTooltip ("Amplitude envelope that acts on both oscillators. Additionally, you can assign this "
                                       "envelope to other targets with the modulation matrix.");

    // Dragging updates the processor and the slider. The slider callbacks further down write
    // handle values and positions directly and do not call onDrag, so a drag does not start itself
    // again.
    curve.attackHandle.onDrag = [this, n, set] {
        auto& s = envelopeSection (n);
        const double a = s.curve.attackHandle.valueX;
        set (EnvelopeStage::attack, a);
        s.attackSlider.setValue (a);
        placeEnvelopeHandleX (s.curve.decayHandle);
    };
    // This handle carries two values: decay time across and sustain level down. valueY is measured
    // from the top, so the level is 1 - valueY; 0.5 shows as about -6.02 dB for amplitude and as
    // 0.5 for modulation.
    curve.decayHandle.onDrag = [this, n, amp, set, setSustain] {
        auto& s = envelopeSection (n);
        const double d = s.curve.decayHandle.valueX;
        set (EnvelopeStage::decay, d);
        s.decaySlider.setValue (d);
        const double level = 1.0 - s.curve.decayHandle.valueY;
        setSustain (level);
        s.sustainSlider.setValue (amp ? dbForGain (level) : level);
    };
    curve.releaseHandle.onDrag = [this, n, amp, set, setSustain] {
        auto& s = envelopeSection (n);
        // The handle stores the mirrored time: valueX 0.05 means a release of 0.01 / 0.05 = 0.2.
        const double r = releaseMirror (s.curve.releaseHandle.valueX);
        set (EnvelopeStage::release, r);
        s.releaseSlider.setValue (r);
        const double level = 1.0 - s.curve.releaseHandle.valueY;
        setSustain (level);
        s.sustainSlider.setValue (amp ? dbForGain (level) : level);
    };

    const auto current = amp ? processor.getAmpEnvelope() : processor.getModEnvelope();
    curve.attackHandle.valueX = current.attack;
    placeEnvelopeHandleX (curve.attackHandle);
    {
        // The decay handle's span starts where the attack handle stands and covers a quarter of
        // the width: an attack position of 36 in 144 gives 0.25 to 0.5. This needs the attack
        // handle placed first, and must precede any placing of the decay handle.
        const double W = curve.getWidth() > 0 ? (double) curve.getWidth() : 144.0;
        curve.decayHandle.minFractionX = (double) curve.attackHandle.positionX / W;
        curve.decayHandle.maxFractionX = curve.decayHandle.minFractionX + 0.25;
    }

    section.attackSlider.onValueChange = [this, n, set] {
        auto& s = envelopeSection (n);
        set (EnvelopeStage::attack, s.attackSlider.value);
        s.curve.attackHandle.valueX = s.attackSlider.value;
        placeEnvelopeHandleX (s.curve.attackHandle);
        placeEnvelopeHandleX (s.curve.decayHandle);
    };
    section.attackSlider.setValue (current.attack);

    section.decaySlider.onValueChange = [this, n, set] {
        auto& s = envelopeSection (n);
        set (EnvelopeStage::decay, s.decaySlider.value);
        s.curve.decayHandle.valueX = s.decaySlider.value;
        placeEnvelopeHandleX (s.curve.decayHandle);
    };
    section.decaySlider.setValue (current.decay);

    auto& sustain = section.sustainSlider;
    // The control works in decibels for amplitude and in plain level for modulation. Double-click
    // means full level in both: 0 dB is a gain of 1.
    sustain.minimum = amp ? -60.0 : 0.0;
    sustain.maximum = amp ? 0.0 : 1.0;
    sustain.doubleClickEnabled = true;
    sustain.doubleClickValue = amp ? 0.0 : 1.0;
    if (amp)
        sustain.sensitivity = 20.0;
    sustain.onUpdateText = [this, n, amp] {
        auto& s = envelopeSection (n).sustainSlider;
        // Values above -10 dB get one decimal, so -6.02 reads -6.0 and -24.3 reads -24; at -60 and
        // below the text is "-inf".
        const auto text = amp ? juce::Decibels::toString (s.value, s.value > -10.0 ? 1 : 0, -60.0, true, "-inf")
                              : juce::String (s.value, 2);
        s.label.setText (text, juce::dontSendNotification);
    };
    sustain.onValueChange = [this, n, sustainLevel, setSustain] {
        auto& s = envelopeSection (n);
        const double level = sustainLevel (s.sustainSlider.value);
        setSustain (level);
        // The decay and release handles sit at the same sustain height, so both must follow. They
        // take the level before the cut to silence: at -60 dB valueY is 0.999 although the
        // processor gets 0.
        for (auto* handle : { &s.curve.decayHandle, &s.curve.releaseHandle })
        {
            handle->valueY = 1.0 - level;
            placeEnvelopeHandleY (*handle);
        }
    };
    sustain.setValue (amp ? dbForGain ((double) (float) (current.sustain)) : (double) current.sustain);

    section.releaseSlider.onValueChange = [this, n, set] {
        auto& s = envelopeSection (n);
        set (EnvelopeStage::release, s.releaseSlider.value);
        // The mirror is its own inverse, so the function that reads the handle also sets it: a
        // release of 0.2 puts valueX at 0.05.
        s.curve.releaseHandle.valueX = releaseMirror (s.releaseSlider.value);
        placeEnvelopeHandleX (s.curve.releaseHandle);
    };
    section.releaseSlider.setValue (current.release);
}

void TavikSynthAudioProcessorEditor::configAmpMidiCC()
{
    hookMidi (ampComp.attackSlider, SynthParameter::ampAttack);
    hookMidi (ampComp.decaySlider, SynthParameter::ampDecay);
    hookMidi (ampComp.sustainSlider, SynthParameter::ampSustain);
    hookMidi (ampComp.releaseSlider, SynthParameter::ampRelease);
    // Each handle shares the parameter of the slider for its horizontal value. Sustain is hooked
    // through its slider alone, although two handles also set it vertically.
    hookMidi (ampComp.curve.attackHandle, SynthParameter::ampAttack);
    hookMidi (ampComp.curve.decayHandle, SynthParameter::ampDecay);
    hookMidi (ampComp.curve.releaseHandle, SynthParameter::ampRelease);
}

void TavikSynthAudioProcessorEditor::configEnvMidiCC()
{
    hookMidi (envComp.attackSlider, SynthParameter::envAttack);
    hookMidi (envComp.decaySlider, SynthParameter::envDecay);
    hookMidi (envComp.sustainSlider, SynthParameter::envSustain);
    hookMidi (envComp.releaseSlider, SynthParameter::envRelease);
    // The pairing matches configAmpMidiCC; a parameter changed for a slider here must be changed
    // for its handle too.
    hookMidi (envComp.curve.attackHandle, SynthParameter::envAttack);
    hookMidi (envComp.curve.decayHandle, SynthParameter::envDecay);
    hookMidi (envComp.curve.releaseHandle, SynthParameter::envRelease);
}
