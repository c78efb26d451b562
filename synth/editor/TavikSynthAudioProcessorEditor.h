#pragma once

#include "synth/Listener.h"
#include "synth/SynthParameter.h"
#include "synth/WavePresets.h"
#include "synth/editor/EditorPresetFiles.h"
#include "synth/editor/sections/ADSRComp.h"
#include "synth/editor/sections/DelayComp.h"
#include "synth/editor/sections/DriveComp.h"
#include "synth/editor/sections/FilterComp.h"
#include "synth/editor/sections/GlideComp.h"
#include "synth/editor/sections/MasterComp.h"
#include "synth/editor/sections/HeaderComp.h"
#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/LFOComp.h"
#include "synth/editor/sections/ModMatrixComp.h"
#include "synth/editor/sections/NoiseComp.h"
#include "synth/editor/sections/OscComp.h"
#include "synth/editor/sections/ReverbComp.h"
#include "synth/editor/sections/SubComp.h"
#include "synth/editor/sections/UnisonComp.h"
#include "ui/ScopedLookAndFeel.h"
#include "ui/WhileShowing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class TavikSynthAudioProcessor;

// The synthesizer's editor: the sections of the sound, each control wired to the synthesizer's
// own operations (which lock), the getters the live displays poll, and the refreshes the
// synthesizer calls when its sound changes without the editor (a program change, a project
// load, a MIDI controller). It never touches a voice: everything it shows is read from, and
// everything it changes goes through, the processor.
class TavikSynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public LFOWaveComp::Getter,
                                       public FiltRespComp::Getter,
                                       public ADSRCurveComp::ADSRGetter,
                                       public Listener
{
public:
    static constexpr int editorWidth = 1040;
    static constexpr int editorHeight = 600;

    explicit TavikSynthAudioProcessorEditor (TavikSynthAudioProcessor&);
    ~TavikSynthAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Display getters: oscillators 0 and 1, filters 0 and 1, envelopes 0 (amplitude) and
    // 1 (modulation), LFOs 2 and 3; 0 for any other index.
    double getPosition (int index) override;
    double getCutoff (int index) override;
    double getRes (int index) override;
    FilterType getType (int index) override;
    FiltRespComp::Reading getFilterReading (int index) override;
    float getLFOFreq (int index) override;
    float getLFOBeatRate (int index) override;
    float getBPM() override;
    float getLFOAttack (int index) override;
    LFOWaveComp::Reading getLFOReading (int index) override;
    float getAttack (int index) override;
    float getDecay (int index) override;
    float getSustain (int index) override;
    float getRelease (int index) override;
    ADSRCurveComp::Values getADSR (int index) override;

    // Refreshes from the synthesizer.
    void updateOsc1Pan() override;
    void updateOsc2Pan() override;
    void updateOsc1Level() override;
    void updateOsc2Level() override;
    void updateOsc1Pos() override;
    void updateOsc2Pos() override;
    void updateSubOsc() override;
    void updateNoise() override;
    void updateUnison() override;
    void updateFilter1() override;
    void updateFilter2() override;
    void updateDrive() override;
    void updateReverb() override;
    void updateDelay() override;
    void updateAmpADSR() override;
    void updateEnvADSR() override;
    void updateLFO1() override;
    void updateLFO2() override;
    void updateGlide() override;
    void updateAllParameters() override;

    // Shared by callbacks and refreshes.
    void setEnabledFilterGUI (FilterComp& section, bool on, FilterType type);
    static juce::String getDiscreteRateText (float wholeNotes);
    void setDiscreteRateText (float wholeNotes, LFOComp& section);
    void clearModMatrix();
    void randomizeLFO (int lfo);

    // Where the editor's own preset files go (tests point it elsewhere).
    EditorPresetFiles presetFiles;

    TavikSynthAudioProcessor& processor;
    WavePresets wavePresets;
    // Fonts find their typeface through the default look and feel, so the interface
    // typeface (with its Chinese glyphs) must be the process default while a window is open.
    ScopedLookAndFeel processLook;
    ScopedLookAndFeel lookAndFeel;
    KvGroupComp osc1Group, osc2Group, modulatorGroup;
    juce::Rectangle<int> effectsArea;
    OscComp osc1Comp, osc2Comp;
    SubComp subComp;
    NoiseComp noiseComp;
    UnisonComp unisonComp;
    FilterComp filter1Comp, filter2Comp;
    DriveComp driveComp;
    ReverbComp reverbComp;
    DelayComp delayComp;
    double delayBeatMin = 0.015;
    double delayBeatMax = 1.0;
    ADSRComp ampComp, envComp;
    LFOComp lfo1Comp, lfo2Comp;
    ModMatrixComp modMatrixComp;
    GlideComp glideComp;
    MasterComp masterComp; // built, never shown: the tool bar's volume and the glide section do its jobs
    HeaderComp headerComp;
    // Held only while the editor shows: the shared window polls the pointer several times a
    // second for as long as it exists.
    std::optional<juce::SharedResourcePointer<juce::TooltipWindow>> tooltipWindow;
    WhileShowing tooltipsWhileShowing { *this, [this] (bool showing) { holdTooltipWindow (showing); } };

private:
    void holdTooltipWindow (bool showing);

    // Set while the controls are being shown the synthesizer's state. Controls whose value
    // cannot hold the stored one exactly (delay times on the note grid, the feedback each line
    // derives, the reverb, cutoff and position knobs on their steps) then leave the sound alone instead of writing the rounded value.
    bool showingSynthState = false;

    void configOsc1Group();
    void configOsc1();
    void configOsc2Group();
    void configOsc2();
    void configSubGroup();
    void configNoiseGroup();
    void configUnisonGroup();
    void configFilter1();
    void configFilter2();
    void configDrive();
    void configDriveMidiCC();
    void configReverb();
    void configReverbMidiCC();
    void configDelay();
    void configDelayMidiCC();
    void configAmp();
    void configAmpMidiCC();
    void configEnv();
    void configEnvMidiCC();
    void configLFO1();
    void configLFO1RateMidiCC();
    void configLFO2();
    void configLFO2RateMidiCC();
    void configModMatrix();
    void configPresets();
    void configGlide();
    void configGlideMidiCC();

    // The wiring shared by the two oscillators, filters, envelopes and LFOs (n is 1 or 2).
    void configOscGroup (int n);
    void configOsc (int n);
    void configFilter (int n);
    void configEnvelope (int n);
    void configLFO (int n);
    void hookMidi (MidiControlComp& control, SynthParameter parameter);

    OscComp& oscSection (int n) { return n == 1 ? osc1Comp : osc2Comp; }
    KvGroupComp& oscGroup (int n) { return n == 1 ? osc1Group : osc2Group; }
    FilterComp& filterSection (int n) { return n == 1 ? filter1Comp : filter2Comp; }
    ADSRComp& envelopeSection (int n) { return n == 1 ? ampComp : envComp; }
    LFOComp& lfoSection (int n) { return n == 1 ? lfo1Comp : lfo2Comp; }

    // Oscillator waves: the category's waves into the list, the wave chosen, the displays.
    void fillWaveList (int n, int categoryId);
    void onWaveSelected (int n);
    void onCategoryStep (int n, int passedIndex);
    void copyFramesToDisplays (int n);
    void refreshOscillator (int n);

    void updateFilter (int n);
    void updateEnvelope (int n);
    void updateLFO (int n);
    void placeEnvelopeHandleX (DraggableComp& handle);
    void placeEnvelopeHandleY (DraggableComp& handle);
    void setLfoRateFromSlider (int n);
    void setDelayTimeFromSlider (int line);
    juce::String delayTimeText (double sliderValue) const;
    void switchDelayMode (bool beatRate);
    void saveEditorPreset();
    void loadEditorPreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikSynthAudioProcessorEditor)
};
