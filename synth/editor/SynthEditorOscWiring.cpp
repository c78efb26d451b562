// The oscillator sections: their group switches (which switch the filter below as well), the
// wave browser, position, pan, level and semitone.
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/SectionLook.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"

#include <cmath>

namespace
{
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would cut both towards
// zero.
int roundHalfAway (double v) { return (int) std::round (v); }

// The result points into presets, so it holds only while the categories stay unchanged. An id that
// no category has gives a null pointer, which callers must test.
const WaveCategory* findCategory (const WavePresets& presets, int id)
{
    for (const auto& category : presets.categories)
        if (category.id == id)
            return &category;
    return nullptr;
}
} // namespace

void TavikSynthAudioProcessorEditor::configOsc1Group() { configOscGroup (1); }
void TavikSynthAudioProcessorEditor::configOsc2Group() { configOscGroup (2); }
void TavikSynthAudioProcessorEditor::configOsc1() { configOsc (1); }
void TavikSynthAudioProcessorEditor::configOsc2() { configOsc (2); }

void TavikSynthAudioProcessorEditor::configOscGroup (int n)
{
    auto& group = oscGroup (n);
    addAndMakeVisible (group);
    group.setGroupName (juce::translate (n == 1 ? juce::CharPointer_UTF8 ("\xe6\x8c\xaf\xe8\x8d\xa1\xe5\x99\xa8" "1")    // 振荡器1
                                                : juce::CharPointer_UTF8 ("\xe6\x8c\xaf\xe8\x8d\xa1\xe5\x99\xa8" "2"))); // 振荡器2
    group.titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent1);
    group.toggle.setTooltip (juce::translate (juce::CharPointer_UTF8 ("\xe7\xa6\x81\xe7\x94\xa8/\xe6\xbf\x80\xe6\xb4\xbb\xe6\x8c\xaf\xe8\x8d\xa1\xe5\x99\xa8\xe8\xbe\x93\xe5\x87\xba"))); // 禁用/激活振荡器输出
    group.toggle.onClick = [this, n] {
        auto& g = oscGroup (n);
        const bool on = g.toggle.getToggleState();
        g.titleLabel.setColour (juce::Label::textColourId, SectionLook::colourFor (on));
        oscSection (n).setCompEnabled (on);
        oscSection (n).repaint();
        // The oscillator switches its filter path too.
        auto& filter = filterSection (n);
        // No notification is sent, so the filter's own onClick does not run; the two steps it
        // would take, display and processor, are done here instead.
        filter.group.toggle.setToggleState (on, juce::dontSendNotification);
        setEnabledFilterGUI (filter, on, (FilterType) processor.getFilterSettings (n).type);
        processor.setOscActive (n, on);
        processor.setFilterActive (n, on);
    };
    // The initial on state is display only: without a notification the handler above does not run,
    // and neither oscillator nor filter is switched in the processor.
    group.toggle.setToggleState (true, juce::dontSendNotification);
}

void TavikSynthAudioProcessorEditor::configOsc (int n)
{
    auto& osc = oscSection (n);
    addAndMakeVisible (osc);

    // The category's id becomes the item's id, so it must not be 0, which a JUCE combo box keeps
    // for no selection.
    for (const auto& category : wavePresets.categories)
        osc.categoryBox.addItem (category.name, category.id);

    osc.categoryBox.onChange = [this, n] {
        const int c = oscSection (n).categoryBox.getSelectedId();
        // With nothing selected the id is 0, and the wave list then stays as it is.
        if (findCategory (wavePresets, c) == nullptr)
            return;
        auto& list = oscSection (n).waveList;
        // The notifications are asynchronous, so listeners run once the list is refilled and its
        // first wave selected, and do not act on the empty list in between.
        list.comboBox.clear (juce::sendNotificationAsync);
        fillWaveList (n, c);
        if (list.comboBox.getNumItems() > 0)
            list.comboBox.setSelectedId (list.comboBox.getItemId (0), juce::sendNotificationAsync);
    };
    osc.waveList.onChange = [this, n] { onWaveSelected (n); };
    osc.waveList.onOutOfRange = [this, n] (int index) { onCategoryStep (n, index); };

    // The slider is in percent and the processor takes a fraction, so 25 is sent as 0.25. While
    // showingSynthState is set, nothing is written back.
    osc.posSlider.onValueChange = [this, n] { if (! showingSynthState) processor.setOscPosition (n, oscSection (n).posSlider.getValue() / 100.0); };
    osc.waveDisplay.onDrag = [this, n] {
        auto& o = oscSection (n);
        // The display's position is a fraction, scaled here to the slider's percent: 0.25 puts the
        // slider at 25 and sends 0.25 to the processor.
        const double a = 100.0 * (double) o.waveDisplay.position;
        processor.setOscPosition (n, a / 100.0);
        o.posSlider.setValue (a, juce::sendNotificationAsync);
    };
    osc.panSlider.onValueChange = [this, n] { processor.setOscPan (n, oscSection (n).panSlider.getValue()); };
    osc.levelSlider.onValueChange = [this, n] { processor.setOscLevel (n, oscSection (n).levelSlider.getValue()); };

    copyFramesToDisplays (n);

    osc.semitoneSlider.onUpdateText = [this, n] {
        auto& s = oscSection (n).semitoneSlider;
        const int m = roundHalfAway (s.value);
        // The sign is chosen after rounding and the number printed without its own: -3.2 shows as
        // "-3 st", while -0.4 rounds to 0 and shows as "+0 st".
        s.label.setText ((m >= 0 ? "+" : "-") + juce::String (std::abs (m)) + " st", juce::dontSendNotification);
        s.label.setJustificationType (juce::Justification::left);
    };
    // The starting display only, set before the write-back is wired: opening the editor
    // must not retune the oscillator.
    osc.semitoneSlider.setValue (0.0);
    osc.semitoneSlider.onValueChange = [this, n] {
        // The value is rounded just as for the label, so the semitone sent is the one displayed.
        processor.setOscSemitone (n, roundHalfAway (oscSection (n).semitoneSlider.value));
    };

    const bool first = n == 1;
    hookMidi (osc.panSlider, first ? SynthParameter::osc1Pan : SynthParameter::osc2Pan);
    hookMidi (osc.posSlider, first ? SynthParameter::osc1Position : SynthParameter::osc2Position);
    hookMidi (osc.levelSlider, first ? SynthParameter::osc1Level : SynthParameter::osc2Level);
}

//==============================================================================
void TavikSynthAudioProcessorEditor::fillWaveList (int n, int categoryId)
{
    // Waves are added to what the list already holds, so callers clear it first. An unknown
    // category adds nothing.
    auto& list = oscSection (n).waveList;
    if (const auto* category = findCategory (wavePresets, categoryId))
        for (const auto& wave : category->waves)
            list.addItem (wave.name, wave.id);
}

void TavikSynthAudioProcessorEditor::onWaveSelected (int n)
{
    const auto wave = wavePresets.getWave (oscSection (n).waveList.comboBox.getSelectedId());
    // Choosing the wave the oscillator already plays rebuilds nothing.
    const int current = n == 1 ? processor.getOsc1WaveId() : processor.getOsc2WaveId();
    if (wave.id != current)
    {
        if (n == 1)
            processor.setOsc1WaveFile (wave);
        else
            processor.setOsc2WaveFile (wave);
    }
    // This also runs when the wave is unchanged. It must follow the setters, because it reads the
    // tables the oscillator holds at that moment.
    copyFramesToDisplays (n);
}

void TavikSynthAudioProcessorEditor::onCategoryStep (int n, int passedIndex)
{
    auto& osc = oscSection (n);
    auto& list = osc.waveList;
    // Stepping adds or subtracts 1 from the id, so the categories must be numbered 1 to
    // numCategories without gaps. There is no wrapping: back from the first and forward from the
    // last do nothing.
    const int c = osc.categoryBox.getSelectedId();
    const int numCategories = (int) wavePresets.categories.size();
    // The list passes the index before the selection for the previous arrow and the selection
    // itself for the next arrow: the direction is which of the two it is, not its sign (in a
    // one-wave category both arrows would otherwise step back).
    const bool back = passedIndex < list.comboBox.getSelectedItemIndex();

    if (back && c >= 2)
    {
        // The change is silent because the category's handler would select the first wave, while
        // stepping back has to land on the last one. The list is therefore refilled here.
        osc.categoryBox.setSelectedId (c - 1, juce::dontSendNotification);
        // The later selection is silent, so this notification announces the change. It arrives
        // after the last wave has been selected, and listeners find that wave.
        list.comboBox.clear (juce::sendNotificationAsync);
        fillWaveList (n, c - 1);
        if (list.comboBox.getNumItems() > 0)
            list.comboBox.setSelectedId (list.comboBox.getItemId (list.comboBox.getNumItems() - 1), juce::dontSendNotification);
    }
    else if (! back && c < numCategories)
    {
        // The synchronous notification runs the category's handler at once, which refills the list
        // and selects the first wave.
        osc.categoryBox.setSelectedId (c + 1, juce::sendNotificationSync);
    }
}

void TavikSynthAudioProcessorEditor::copyFramesToDisplays (int n)
{
    const int count = n == 1 ? processor.getNumWaveformsOsc1() : processor.getNumWaveformsOsc2();
    // Without tables the displays keep the frames they had.
    if (count <= 0)
        return;
    const int shown = count > 16 ? 16 : count;
    // At most 16 frames are shown, spread over the tables by integer division, so i * stride stays
    // below count: 64 tables give a stride of 4 and show 0, 4 and so on to 60, while 10 tables are
    // all shown with a stride of 1.
    const int stride = count > 16 ? count / 16 : 1;

    auto& osc = oscSection (n);
    // Both displays are resized before the copy, since the loop below writes frame i of each.
    for (auto* display : { &osc.waveDisplay, &osc.waveOverview })
        display->frames.resize ((size_t) shown);
    for (int i = 0; i < shown; ++i)
    {
        const auto table = n == 1 ? processor.getOsc1Wave (i * stride) : processor.getOsc2Wave (i * stride);
        for (auto* display : { &osc.waveDisplay, &osc.waveOverview })
        {
            auto& frame = display->frames[(size_t) i];
            // Every 8th sample is taken, so point 10 shows sample 80. The size check fills the
            // points past the end of a short or empty table with 0 instead of reading beyond it.
            for (int k = 0; k < WavetableComp<float>::pointsPerFrame; ++k)
                frame[(size_t) k] = (size_t) (8 * k) < table.size() ? table[(size_t) (8 * k)] : 0.0f;
        }
    }
    // The repaint is requested once all frames are filled.
    for (auto* display : { &osc.waveDisplay, &osc.waveOverview })
        display->needsRepaint = true;
}
