/*
 * Builds the editor window, places its sections and ties its lifetime to the processor. The
 * constructor registers the editor as the processor's listener, copies the wave presets and then
 * runs the config functions that connect the controls; the destructor undoes the registration.
 * Layout is worked out in one pass from the window size, with widths as shares of the width and
 * heights capped at fixed values, and it also yields the effects area that paint fills. The filter
 * look and the MIDI hooks are kept in one place each for the sections that share them.
 */
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/sections/SectionParts.h"

// Members are built in the order the header declares them, so both look and feel holders exist
// before the first section. The index passed to a section is the one it hands to the display
// getters, while the config and refresh functions count from 1.
TavikSynthAudioProcessorEditor::TavikSynthAudioProcessorEditor (TavikSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      processor (p),
      processLook (ScopedLookAndFeel::processDefault()),
      lookAndFeel (ScopedLookAndFeel::installedOn (*this)),
      osc1Comp (*this, 0),
      osc2Comp (*this, 1),
      filter1Comp (static_cast<FiltRespComp::Getter&> (*this), 0),
      filter2Comp (static_cast<FiltRespComp::Getter&> (*this), 1),
      ampComp (*this, 0),
      envComp (*this, 1),
      lfo1Comp (static_cast<LFOWaveComp::Getter&> (*this), 2),
      lfo2Comp (static_cast<LFOWaveComp::Getter&> (*this), 3)
{
    // The controls start where the synthesizer is: opening the window edits nothing.
    const TavikSynthAudioProcessor::QuietEdits opening (processor);
    lookAndFeel.get().fontSize = TsLookAndFeel::defaultFontSize;
    modulatorGroup.hasToggle = false;
    // The modulators have no common on/off switch, so the toggle is taken out of this frame.
    modulatorGroup.removeChildComponent (&modulatorGroup.toggle);

    // Calls resized at once, before the config functions have added the sections. Layout may
    // therefore rely only on what the members hold from construction.
    setSize (editorWidth, editorHeight);
    processor.listener = this;
    // The editor works on its own copy, taken before the oscillators are configured.
    wavePresets = processor.wavePresets;

    modulatorGroup.setGroupName (translated ("调制器"));
    modulatorGroup.titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0xB2));
    modulatorGroup.titleWidth = 96;
    addAndMakeVisible (modulatorGroup);

    configOsc1Group();
    configOsc1();
    configOsc2Group();
    configOsc2();
    configSubGroup();
    configNoiseGroup();
    configUnisonGroup();
    configFilter1();
    configFilter2();
    configDrive();
    configDriveMidiCC();
    configReverb();
    configReverbMidiCC();
    configDelay();
    configDelayMidiCC();
    configAmp();
    configAmpMidiCC();
    configEnv();
    configEnvMidiCC();
    configLFO1();
    configLFO1RateMidiCC();
    configLFO2();
    configLFO2RateMidiCC();
    configModMatrix();
    configPresets();
    configGlide();
    configGlideMidiCC();
}

void TavikSynthAudioProcessorEditor::holdTooltipWindow (bool showing)
{
    // Gives up this editor's hold only; the shared window goes when the last holder lets go.
    if (! showing)
    {
        tooltipWindow.reset();
        return;
    }
    if (! tooltipWindow)
        tooltipWindow.emplace();
    // The window is shared by the whole process: from here on every tooltip waits 800 ms.
    (*tooltipWindow)->setMillisecondsBeforeTipAppears (800);
}

TavikSynthAudioProcessorEditor::~TavikSynthAudioProcessorEditor()
{
    // Members are destroyed after this body, so the component lets go of its look and feel while
    // the holder still exists.
    setLookAndFeel (nullptr);
    // A newer editor may have taken over; only clear the link when it is still ours.
    if (processor.listener == static_cast<Listener*> (this))
        processor.listener = nullptr;
}

//==============================================================================
void TavikSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (TsLookAndFeel::color_background);
    g.setColour (TsLookAndFeel::color_background_brighter1);
    // The effects have no frame component of their own, so their panel is painted here from the
    // area resized worked out.
    g.fillRoundedRectangle (effectsArea.toFloat(), 2.0f);
}

void TavikSynthAudioProcessorEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Top row, gap and bottom row take their height in that order: 600 gives 323, 10 and 218, with
    // 49 left below. A height of 330 gives 323, 7 and 0, never a negative size.
    const int T = juce::jmin (H, 323);
    const int G = juce::jmin (H - T, 10);
    const int B = juce::jmin (H - T - G, 218);
    const int bottom = T + G;
    const auto part = [W] (double f) { return (int) (f * (double) W); };

    // Columns start at shares of the width and end 10 short of the next one: at 1040 the first is
    // 276 wide and the second starts at 286.
    const int column = juce::jmax (0, part (0.275) - 10);
    osc1Group.setBounds (0, 0, column, T);
    osc2Group.setBounds (part (0.275), 0, column, T);
    const int middle = part (0.1) < 10 ? 0 : part (0.1) - 10;
    const int third = (int) (0.333 * T);
    subComp.setBounds (part (0.55), 0, middle, juce::jmax (0, third - 5));
    noiseComp.setBounds (part (0.55), third, middle, juce::jmax (0, third - 5));
    unisonComp.setBounds (part (0.55), (int) (0.666 * T), middle, third);
    modMatrixComp.setBounds (part (0.65), 0, part (0.35), T);

    // Each oscillator column: its section over its filter, below the frame's title tab.
    for (int n = 1; n <= 2; ++n)
    {
        auto& group = oscGroup (n);
        // Capped at the row height, so the halves below cannot become negative.
        const int h = juce::jmin (group.tabHeight, T);
        const int half = (int) ((T - h) * 0.5);
        oscSection (n).setBounds (group.getX(), h, group.getWidth(), half);
        filterSection (n).setBounds (group.getX(), h + half, group.getWidth(), half);
    }

    // The modulators.
    const int mw = juce::jmax (0, part (0.65) - 10);
    modulatorGroup.setBounds (0, bottom, mw, B);
    {
        const int top = juce::jmin (B, 16);
        juce::Rectangle<int> inner (10, bottom + top + 10, juce::jmax (0, mw - 20), juce::jmax (0, B - top - 20));
        // The 15 is the three gaps of 5. The shares 0.29, 0.29, 0.21 and 0.21 add up to 1, and
        // rounding down leaves a few pixels at the right.
        const int a = (int) (0.29f * (float) (inner.getWidth() - 15));
        const int b = (int) (0.21f * (float) (inner.getWidth() - 15));
        ampComp.setBounds (inner.removeFromLeft (a));
        inner.removeFromLeft (5);
        envComp.setBounds (inner.removeFromLeft (a));
        inner.removeFromLeft (5);
        lfo1Comp.setBounds (inner.removeFromLeft (b));
        inner.removeFromLeft (5);
        lfo2Comp.setBounds (inner.removeFromLeft (b));
    }

    // The effects.
    effectsArea = { part (0.65), bottom, part (0.35), B };
    {
        auto inner = effectsArea.reduced (10);
        inner.setSize (juce::jmax (0, effectsArea.getWidth() - 20), juce::jmax (0, B - 20));
        const int He = inner.getHeight();
        const int d1 = (int) (0.4 * (inner.getWidth() - 10));
        const int d2 = (int) (0.3 * (inner.getWidth() - 10));
        delayComp.setBounds (inner.removeFromLeft (d1));
        inner.removeFromLeft (5);
        reverbComp.setBounds (inner.removeFromLeft (d2));
        inner.removeFromLeft (5);
        const auto last = inner.removeFromLeft (d2);
        // Drive and glide share the last column: with an inner height of 198 each is 97 high and
        // glide starts 100 down, which leaves a gap of 3.
        driveComp.setBounds (last.getX(), bottom + 10, last.getWidth(), (int) (0.49 * He));
        glideComp.setBounds (last.getX(), bottom + 10 + (int) (0.51 * He), last.getWidth(), (int) (0.49 * He));
    }
}

//==============================================================================
void TavikSynthAudioProcessorEditor::setEnabledFilterGUI (FilterComp& section, bool on, FilterType type)
{
    section.response.handle.enabled = on;
    section.response.enabled = on;
    const auto fill = on ? TsLookAndFeel::color_accent2 : TsLookAndFeel::color_grey;
    section.cutoffSlider.setColour (juce::Slider::rotarySliderFillColourId, fill);
    section.resonanceSlider.setColour (juce::Slider::rotarySliderFillColourId, fill);
    section.group.titleLabel.setText (on ? "ON" : "OFF", juce::dontSendNotification);

    if (on)
    {
        SvgAndTextButtonVarlo* buttons[] = { &section.lpButton, &section.bpButton, &section.hpButton };
        // The type may come from a stored number. One outside the range leaves the three buttons
        // as they are. The array order must follow the enum's values, since the index is compared
        // with them.
        if (type >= FilterType::lowPass && type <= FilterType::highPass)
            for (int t = 0; t < 3; ++t)
                buttons[t]->setActive (t == (int) type);
    }
    else
    {
        // A filter that is off shows no type at all; the type argument is ignored.
        for (auto* b : { &section.lpButton, &section.hpButton, &section.bpButton })
            b->setActive (false);
    }
    section.response.repaint();
    section.response.handle.repaint();
    section.repaint();
}

// Connects one control's MIDI menu to one parameter. The parameter is copied into each hook, and
// calling this again for the same control replaces its hooks.
void TavikSynthAudioProcessorEditor::hookMidi (MidiControlComp& control, SynthParameter parameter)
{
    // The hooks hold only the editor; the controller map lives in the processor, so two
    // controls of one parameter show and change the same assignments.
    control.onLearn = [this, parameter] { processor.learnController (parameter); };
    control.getAssignedCCs = [this, parameter] { return processor.getCCList (parameter); };
    control.onRemoveCC = [this, parameter] (int cc) { processor.removeController (cc, parameter); };
    control.onAssignCC = [this, parameter] (int cc) { processor.assignController (cc, parameter); };
}
