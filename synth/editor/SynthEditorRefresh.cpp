// The refreshes: each reads one section's settings from the synthesizer (one locked read) and
// sets its controls. Most sets notify, so the control's own callback writes the value back as
// the control has snapped it to its range and step.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "synth/editor/TempoDivisions.h"

#include <cmath>

namespace
{
// Synchronous: a control writes what it shows back at once, with the value just read. A
// queued notification would write it later and could undo a change made in between.
constexpr auto writeBack = juce::sendNotificationSync;
// For toggles, lists and radio-style buttons whose handler has nothing to add: the refresh has
// just read the value and draws the matching look itself.
constexpr auto silent = juce::dontSendNotification;
// The same value as writeBack, used on section toggles so that their own click handler runs. A
// JUCE button reports only a change of state, so a toggle already in the right state runs nothing,
// and the refreshes set the section's look again after it.
constexpr auto notifyNow = juce::sendNotificationSync;

double panForRightGain (double right) { return (2.0 * right - 1.0) * 100.0; }

// A refresh shows what the synthesizer holds: the values written back are no edit of the user's.
using ShowingSound = TavikSynthAudioProcessor::QuietEdits;
} // namespace

// Pan is worked out from the right gain alone; the left gain is not read. The slider's callback
// runs inside setValue, while quiet is still alive, so the write it makes does not count as a
// user's edit.
void TavikSynthAudioProcessorEditor::updateOsc1Pan() { const ShowingSound quiet (processor); osc1Comp.panSlider.setValue (panForRightGain (processor.getOscSettings (1).gainRight), writeBack); }
void TavikSynthAudioProcessorEditor::updateOsc2Pan() { const ShowingSound quiet (processor); osc2Comp.panSlider.setValue (panForRightGain (processor.getOscSettings (2).gainRight), writeBack); }
// The level goes to the slider unscaled, unlike pan and position.
void TavikSynthAudioProcessorEditor::updateOsc1Level() { const ShowingSound quiet (processor); osc1Comp.levelSlider.setValue (processor.getOscSettings (1).level, writeBack); }
void TavikSynthAudioProcessorEditor::updateOsc2Level() { const ShowingSound quiet (processor); osc2Comp.levelSlider.setValue (processor.getOscSettings (2).level, writeBack); }
// The stored position is a fraction and the knob a percentage, so 0.25 shows as 25. The flag has
// to be up before setValue, because the callback runs inside that call.
void TavikSynthAudioProcessorEditor::updateOsc1Pos() { const ShowingSound quiet (processor); const juce::ScopedValueSetter<bool> showing (showingSynthState, true); osc1Comp.posSlider.setValue (processor.getOscSettings (1).position * 100.0, writeBack); }
void TavikSynthAudioProcessorEditor::updateOsc2Pos() { const ShowingSound quiet (processor); const juce::ScopedValueSetter<bool> showing (showingSynthState, true); osc2Comp.posSlider.setValue (processor.getOscSettings (2).position * 100.0, writeBack); }

// Shows the sub oscillator from one snapshot. During this refresh the level slider's callback
// still writes the snapped level back, while the tone slider's callback sees showingSynthState and
// leaves the stored position alone.
void TavikSynthAudioProcessorEditor::updateSubOsc()
{
    const ShowingSound quiet (processor);
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    const auto s = processor.getSubOscSettings();
    // Set silently, so the click handler from configSubGroup does not run; the next line gives the
    // section the look that handler would have given it.
    subComp.group.toggle.setToggleState (s.active, silent);
    SectionLook::apply (subComp, subComp.group, { &subComp.levelSlider, &subComp.toneSlider }, s.active);
    subComp.levelSlider.setValue (s.level, writeBack);
    subComp.toneSlider.setValue (s.position * 100.0, writeBack);
    // Octaves are stored as semitones, so -12 lights the one-octave button. Nothing is switched
    // off here, and a value other than 0, -12 or -24 leaves the buttons as they were.
    if (s.semitones == 0)
        subComp.octave0Button.setToggleState (true, silent);
    else if (s.semitones == -12)
        subComp.octaveDown1Button.setToggleState (true, silent);
    else if (s.semitones == -24)
        subComp.octaveDown2Button.setToggleState (true, silent);
}

// The level slider is the one control here that writes back; the type and the two filter buttons
// are set silently, so their handlers do not send the values just read.
void TavikSynthAudioProcessorEditor::updateNoise()
{
    const ShowingSound quiet (processor);
    const auto s = processor.getNoiseSettings();
    noiseComp.group.toggle.setToggleState (s.active, silent);
    SectionLook::apply (noiseComp, noiseComp.group, { &noiseComp.levelSlider }, s.active);
    noiseComp.levelSlider.setValue (s.level, writeBack);
    // The stored type number doubles as the item id of the list, the same id that the list's
    // onChange sends to the processor.
    noiseComp.typeBox.setSelectedId (s.type, silent);
    noiseComp.filter1Button.setToggleState (s.toFilter1, silent);
    noiseComp.filter2Button.setToggleState (s.toFilter2, silent);
}

// Amount and mode notify, so their callbacks write to the processor when the shown value changes;
// the toggle and the voice buttons are silent.
void TavikSynthAudioProcessorEditor::updateUnison()
{
    const ShowingSound quiet (processor);
    const auto s = processor.getUnisonSettings();
    unisonComp.group.toggle.setToggleState (s.active, silent);
    SectionLook::apply (unisonComp, unisonComp.group, { &unisonComp.amountSlider }, s.active);
    unisonComp.amountSlider.setValue (s.amount * 100.0, writeBack);
    unisonComp.modeBox.setSelectedId (s.type, writeBack);
    juce::TextButton* buttons[] = { &unisonComp.voices2Button, &unisonComp.voices4Button,
                                    &unisonComp.voices6Button, &unisonComp.voices8Button };
    // Voices 2, 4, 6 and 8 map to indexes 0 to 3: 6 / 2 - 1 is 2, the third button. The test keeps
    // the index inside the array, since 0 would give -1 and 10 would give 4, and stops 3 from
    // lighting the button for 2. Other counts leave the buttons unchanged.
    if (s.voices >= 2 && s.voices <= 8 && s.voices % 2 == 0)
        buttons[s.voices / 2 - 1]->setToggleState (true, silent);
}

// The wrapper supplies the ShowingSound scope. updateFilter has none of its own, so a new caller
// must hold one too.
void TavikSynthAudioProcessorEditor::updateFilter1() { const ShowingSound quiet (processor); updateFilter (1); }
void TavikSynthAudioProcessorEditor::updateFilter2() { const ShowingSound quiet (processor); updateFilter (2); }

// Sets the filter's toggle, look, knobs and response curve handle, in that order. The handle comes
// last because it is placed from the values the knobs have settled on.
void TavikSynthAudioProcessorEditor::updateFilter (int n)
{
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    auto& section = filterSection (n);
    const auto s = processor.getFilterSettings (n);
    // A change of state runs the toggle's handler. The call after it is still needed for a toggle
    // that did not change, and to light the button of the stored filter type.
    section.group.toggle.setToggleState (s.active, notifyNow);
    setEnabledFilterGUI (section, s.active, (FilterType) s.type);
    // Inverts cutoff = 40 * 500^x, so the knob runs evenly in pitch: 40 gives 0, about 894 gives
    // 0.5 and 20000 gives 1. Zero or a negative cutoff has no usable logarithm and is shown as 0.
    const double cutoff = s.cutoff > 0.0 ? std::log (s.cutoff / 40.0) / std::log (500.0) : 0.0;
    section.cutoffSlider.setValue (cutoff, writeBack);
    // Resonance is shown as ten times its distance from 0.7071, so 0.7071 gives 0 and 1.7071 gives
    // 10.
    section.resonanceSlider.setValue ((s.resonance - 0.7071067811865475) * 10.0, writeBack);
    // An unchanged knob calls nothing back, so the handle is placed here as well.
    section.response.setHandleCutoff (FilterFreqSlider::frequencyForValue (section.cutoffSlider.getValue()));
    // Read back from the knob rather than from s, so that handle and knob agree after the knob has
    // snapped the value.
    section.response.setHandleResonance (section.resonanceSlider.getValue());
}

void TavikSynthAudioProcessorEditor::updateDrive()
{
    const ShowingSound quiet (processor);
    const auto s = processor.getDriveSettings();
    driveComp.saturationSlider.setValue (s.amount, writeBack);
    driveComp.group.toggle.setToggleState (s.active, notifyNow);
    // Repeated here whatever the toggle did, because an unchanged toggle runs no handler and the
    // slider's look would stay as it was.
    SectionLook::apply (driveComp, driveComp.group, { &driveComp.saturationSlider }, s.active);
}

// The three stored fractions are shown as percentages, so a room size of 0.35 reads 35. The flag
// stays up for the whole refresh, toggle included.
void TavikSynthAudioProcessorEditor::updateReverb()
{
    const ShowingSound quiet (processor);
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    const auto s = processor.getReverbSettings();
    reverbComp.roomSizeSlider.setValue (s.roomSize * 100.0, writeBack);
    reverbComp.widthSlider.setValue (s.width * 100.0, writeBack);
    reverbComp.mixSlider.setValue (s.wetLevel * 100.0, writeBack);
    reverbComp.group.toggle.setToggleState (s.active, notifyNow);
    // Title colour, enabled state and repaint are set here by hand, after the toggle, so they are
    // right even when the toggle did not change.
    reverbComp.group.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (s.active));
    reverbComp.setCompEnabled (s.active);
    reverbComp.repaint();
}

// The order matters: the mode toggles come first, then the ranges for that mode, then the times,
// then the texts. Both times are stored in milliseconds, and only beat mode converts them.
void TavikSynthAudioProcessorEditor::updateDelay()
{
    const ShowingSound quiet (processor);
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    const auto s = processor.getDelaySettings();
    delayComp.feedbackSlider.setValue (s.masterFeedback * 100.0, writeBack);
    delayComp.mixSlider.setValue (s.mix * 100.0, writeBack);
    delayComp.group.toggle.setToggleState (s.active, notifyNow);
    delayComp.group.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (s.active));
    delayComp.setCompEnabled (s.active);
    delayComp.repaint();

    auto& left = delayComp.leftTimeSlider;
    auto& right = delayComp.rightTimeSlider;
    // The mode buttons' toggles are what the time callbacks and texts go by.
    delayComp.msModeButton.setToggleState (! s.beatRateMode, silent);
    delayComp.beatModeButton.setToggleState (s.beatRateMode, silent);
    if (s.beatRateMode)
    {
        delayComp.setModeButton (delayComp.beatModeButton);
        // Read once, so both delay lines are converted with the same tempo.
        const double tempo = getBPM();
        const auto sliderValueFor = [&] (float ms) {
            // Milliseconds to whole notes, a beat being a quarter note: 500 ms at 120 BPM is 0.5 *
            // 0.25 * 120 / 60 = 0.25.
            const auto x = (float) (ms / 1000.0 * 0.25 * tempo / 60.0);
            // The limits keep the result on the slider's 0 to 1 scale and keep a zero time from
            // reaching the logarithm.
            const double c = juce::jlimit (delayBeatMin, delayBeatMax, TempoDivisions::refreshValue (x));
            // Places the note length logarithmically between the limits: with 0.015 and 1.0, a c
            // of 0.015 gives 0, 0.25 gives about 0.67 and 1.0 gives 1.
            return std::log10 (c / delayBeatMin) / std::log10 (delayBeatMax / delayBeatMin);
        };
        // The range must change before the value, because a slider clamps to the range it has at
        // that moment.
        left.setRange (0.0, 1.0, 0.001);
        right.setRange (0.0, 1.0, 0.001);
        left.setValue (sliderValueFor (s.time0), writeBack);
        right.setValue (sliderValueFor (s.time1), writeBack);
    }
    else
    {
        delayComp.setModeButton (delayComp.msModeButton);
        // In this mode the slider value is the time itself in whole milliseconds. Under the 0 to 1
        // range of beat mode, 350 would be cut to 1, so the range goes first.
        left.setRange (5.0, 2000.0, 1.0);
        right.setRange (5.0, 2000.0, 1.0);
        left.setValue (s.time0, writeBack);
        right.setValue (s.time1, writeBack);
    }
    // The text depends on the mode as well as the value, so it is rebuilt even when the value has
    // not changed.
    left.updateText();
    right.updateText();
}

void TavikSynthAudioProcessorEditor::updateAmpADSR() { const ShowingSound quiet (processor); updateEnvelope (1); }
void TavikSynthAudioProcessorEditor::updateEnvADSR() { const ShowingSound quiet (processor); updateEnvelope (2); }

// Envelope 1 is the amplitude envelope and 2 the modulation envelope. They differ here only in the
// sustain, which is shown in decibels for 1 and as stored for 2.
void TavikSynthAudioProcessorEditor::updateEnvelope (int n)
{
    auto& section = envelopeSection (n);
    const auto p = n == 1 ? processor.getAmpEnvelope() : processor.getModEnvelope();
    section.attackSlider.setValue (p.attack);
    section.decaySlider.setValue (p.decay);
    if (n == 1)
    {
        // A sustain gain of 1 gives 0 dB and 0.5 about -6 dB. Zero has no logarithm, so it is
        // given the bottom value of -100.
        const double db = p.sustain > 0.0f ? 20.0 * std::log10 ((double) p.sustain) : -100.0;
        // Very small gains are held at the same floor: 0.000001 would be -120 dB and is shown as
        // -100.
        section.sustainSlider.setValue (db > -100.0 ? db : -100.0);
    }
    else
    {
        section.sustainSlider.setValue (p.sustain);
    }
    section.releaseSlider.setValue (p.release);
}

void TavikSynthAudioProcessorEditor::updateLFO1() { const ShowingSound quiet (processor); updateLFO (1); }
void TavikSynthAudioProcessorEditor::updateLFO2() { const ShowingSound quiet (processor); updateLFO (2); }

void TavikSynthAudioProcessorEditor::updateLFO (int n)
{
    auto& section = lfoSection (n);
    const auto s = processor.getLfoSettings (n);
    auto& rate = section.rateSlider;
    // Limits and direction are switched before the rate is set below, since that number is a
    // frequency in one mode and a beat rate in the other. Beat mode runs the slider the other way
    // round.
    rate.minimum = s.hzMode ? 0.1 : 0.001;
    rate.maximum = s.hzMode ? 30.0 : 1.0;
    rate.inverted = ! s.hzMode;
    // Every voice takes voice 0's mode.
    processor.setLfoHzMode (n, s.hzMode);
    section.display.hzMode = s.hzMode;
    section.hzModeButton.setToggleState (s.hzMode, silent);
    section.beatModeButton.setToggleState (! s.hzMode, silent);
    section.setModeButton (s.hzMode ? section.hzModeButton : section.beatModeButton);
    // Only the rate of the current mode is shown. The frequency is rounded to float precision on
    // the way.
    rate.setValue (s.hzMode ? (double) (float) s.baseFrequency : s.beatRate);
    section.retriggerButton.setToggleState (s.retrigger, silent);
    section.setWaveformButton (s.waveform);
    section.attackSlider.setValue (s.attack);
}

// Glide follows the same steps as the drive: value, toggle, then the look for a toggle that did
// not change.
void TavikSynthAudioProcessorEditor::updateGlide()
{
    const ShowingSound quiet (processor);
    const auto s = processor.getGlideSettings();
    glideComp.glideTimeSlider.setValue (s.time, writeBack);
    glideComp.group.toggle.setToggleState (s.active, notifyNow);
    SectionLook::apply (glideComp, glideComp.group, { &glideComp.glideTimeSlider }, s.active);
}

//==============================================================================
void TavikSynthAudioProcessorEditor::refreshOscillator (int n)
{
    // Takes no ShowingSound, so the caller must hold one, as updateAllParameters does.
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    auto& osc = oscSection (n);
    const auto s = processor.getOscSettings (n);
    osc.levelSlider.setValue (s.level, writeBack);
    osc.posSlider.setValue (s.position * 100.0, writeBack);
    osc.panSlider.setValue (panForRightGain (s.gainRight), writeBack);
    osc.semitoneSlider.setValue (s.semitones);

    auto& group = oscGroup (n);
    group.toggle.setToggleState (s.active, silent);
    group.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (s.active));
    osc.setCompEnabled (s.active);
    osc.repaint();
    auto& filter = filterSection (n);
    // The filter first takes the oscillator's on state, silently. In updateAllParameters the
    // filter refreshes run later and put in the filter's own state, so they must stay after this.
    filter.group.toggle.setToggleState (s.active, silent);
    setEnabledFilterGUI (filter, s.active, (FilterType) processor.getFilterSettings (n).type);

    // The list is refilled silently: the wave is already loaded, so nothing is rebuilt; only
    // the displays take the frames of what the oscillator now plays.
    const int waveId = n == 1 ? processor.getOsc1WaveId() : processor.getOsc2WaveId();
    // The category comes from the wave id and decides what the list holds. The list is emptied,
    // filled and only then given its selection, because an id can be selected only once its item
    // is there.
    const int category = wavePresets.getCategoryId (waveId);
    osc.categoryBox.setSelectedId (category, silent);
    osc.waveList.comboBox.clear (silent);
    fillWaveList (n, category);
    osc.waveList.comboBox.setSelectedId (waveId, silent);
    copyFramesToDisplays (n);
}

void TavikSynthAudioProcessorEditor::updateAllParameters()
{
    const ShowingSound quiet (processor);
    // The refreshes called below set the flag again. Each setter restores the value it found, so
    // it stays true until this function returns.
    const juce::ScopedValueSetter<bool> showing (showingSynthState, true);
    refreshOscillator (1);
    refreshOscillator (2);
    updateSubOsc();
    updateNoise();
    updateUnison();
    updateFilter1();
    updateFilter2();
    updateReverb();
    updateDelay();
    updateDrive();
    updateGlide();
    updateLFO1();
    updateLFO2();
    updateAmpADSR();
    updateEnvADSR();

    modMatrixComp.group.toggle.setToggleState (processor.getModActive(), notifyNow);
    // Sources are numbered 0 amplitude envelope, 1 modulation envelope, 2 LFO 1 and 3 LFO 2.
    // Anything past 2 falls to LFO 2, so a fifth source would need its own case.
    const auto depth = [this] (int source, int destination) {
        switch (source)
        {
            case 0: return processor.getAmpDepth (destination);
            case 1: return processor.getEnvDepth (destination);
            case 2: return processor.getLFO1Depth (destination);
            default: return processor.getLFO2Depth (destination);
        }
    };
    // Each depth is read by its own call, not from one snapshot. A slider whose value changes runs
    // its callback before the next depth is read.
    for (int i = 0; i < ModMatrixComp::numSources; ++i)
        for (int j = 0; j < ModMatrixComp::numDestinations; ++j)
            modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (i, j)].setValue (depth (i, j), writeBack);
}
