// The oscillator section on its own, driven by a fake position getter: its layout at the size
// the editor gives it, its forwarding of the displays' queries, its on/off colours and its look.
#include "synth/editor/sections/OscComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace displaytest;

namespace
{
// Answers with a settable value and notes which index was asked for, so a test sees both
// directions of the query. The section keeps using this object after construction, so it must be
// declared before the section.
struct FakePosition : WavetableComp<float>::PosGetter
{
    double value = 0.5;
    std::vector<int> asked;
    double getPosition (int index) override
    {
        asked.push_back (index);
        return value;
    }
};

// Loads a display with frames that fade from a sine to its third harmonic at half level. With
// count 16, frame 0 is the pure sine, and frame 15 has 1/16 of the sine plus 15/16 * 0.5, about
// 0.47, of the harmonic.
void fillFrames (WavetableComp<float>& d, int count)
{
    d.frames.clear();
    for (int i = 0; i < count; ++i)
    {
        WavetableComp<float>::Frame f;
        for (size_t k = 0; k < f.size(); ++k)
        {
            // Phase of sample k, one full turn over 128 samples: k = 32 is a quarter turn.
            const float ph = juce::MathConstants<float>::twoPi * (float) k / 128.0f;
            f[k] = std::sin (ph) * (1.0f - (float) i / (float) count) + std::sin (3.0f * ph) * (float) i / (float) count * 0.5f;
        }
        d.frames.push_back (f);
    }
    // The frames were written straight into the member, so the flag is raised by hand to mark them
    // as new.
    d.needsRepaint = true;
}
} // namespace

TEST (OscCompTest, LaysOutItsChildrenAtTheEditorSize)
{
    // Declared before the section so that it is destroyed after it: a look-and-feel has to outlive
    // the components that use it.
    ScopedTsLookAndFeel lf;
    FakePosition pos;
    OscComp osc (pos, 0);
    osc.setBounds (0, 0, 276, 154);

    // Holds a reference to the live child, plus a name for the failure message. Across, 55 px are
    // kept at the left and the wave area spans 55 to 220. Down, 10 margin + 20 boxes + 5 gap put
    // the wave at 35, and its 99 px end at 134, where the 20 px semitone row fills up the 154.
    struct Case { juce::Component& c; juce::Rectangle<int> bounds; const char* name; };
    const Case cases[] = {
        { osc.categoryBox, { 55, 10, 82, 20 }, "categoryBox" },
        { osc.waveList, { 138, 10, 82, 20 }, "waveList" },
        { osc.waveOverview, { 55, 35, 165, 99 }, "waveOverview" },
        { osc.waveDisplay, { 55, 35, 165, 99 }, "waveDisplay" },
        { osc.semitoneLabel, { 45, 134, 61, 20 }, "semitoneLabel" },
        { osc.semitoneSlider, { 91, 134, 41, 20 }, "semitoneSlider" },
        { osc.posSlider, { 220, 35, 55, 114 }, "posSlider" },
        { osc.panLabel, { 5, 35, 55, 9 }, "panLabel" },
        { osc.panSlider, { 5, 44, 55, 38 }, "panSlider" },
        { osc.levelLabel, { 5, 94, 55, 9 }, "levelLabel" },
        { osc.levelSlider, { 5, 103, 55, 38 }, "levelSlider" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.name;

    // The live line lies over the stacked overview.
    EXPECT_GT (osc.getIndexOfChildComponent (&osc.waveDisplay), osc.getIndexOfChildComponent (&osc.waveOverview));
}

TEST (OscCompTest, TinySectionsGiveEmptyRowsNeverNegativeOnes)
{
    FakePosition pos;
    OscComp osc (pos, 0);

    osc.setBounds (0, 0, 100, 6); // shorter than the top margin
    // The 10 px top margin can take just the 6 px there are, so the box starts at the bottom edge
    // with no height.
    EXPECT_EQ (osc.categoryBox.getY(), 6);
    EXPECT_EQ (osc.categoryBox.getHeight(), 0);
    EXPECT_TRUE (osc.waveDisplay.getBounds().isEmpty());

    osc.setBounds (0, 0, 100, 38); // R = 3: the position slider gets no height
    // The rows above use 35 of the 38 px. The remaining 3 are fewer than the 5 px kept free below
    // the slider, which at full size turned 119 into 114.
    EXPECT_EQ (osc.posSlider.getHeight(), 0);
    // The casts give the list one common element type, without which the loop could not deduce it.
    for (auto* c : { (juce::Component*) &osc.semitoneLabel, (juce::Component*) &osc.panSlider, (juce::Component*) &osc.levelSlider })
        EXPECT_GE (c->getHeight(), 0);
}

TEST (OscCompTest, TheDisplaysAskTheOwnerThroughTheSection)
{
    FakePosition pos;
    OscComp osc (pos, 1);
    pos.value = 0.25;
    // Called directly, so no message loop has to run and the order of the two queries is fixed.
    osc.waveDisplay.timerCallback();
    osc.waveOverview.timerCallback();
    // Both queries carry the 1 given to the constructor, which tells the owner which oscillator is
    // asking.
    EXPECT_EQ (pos.asked, (std::vector<int> { 1, 1 }));
    EXPECT_FLOAT_EQ (osc.waveDisplay.position, 0.25f);

    // Any index is passed on unchanged.
    EXPECT_DOUBLE_EQ (osc.getPosition (7), 0.25);
    // The section was built with index 1, so a 7 arriving here shows that it forwards its argument
    // and not its own index.
    EXPECT_EQ (pos.asked.back(), 7);
}

TEST (OscCompTest, SwitchingOffGreysTheKnobsAndDisablesOnlyTheLiveLine)
{
    FakePosition pos;
    OscComp osc (pos, 0);
    auto fill = [] (juce::Slider& s) { return s.findColour (juce::Slider::rotarySliderFillColourId); };

    osc.setCompEnabled (false);
    // Disabling the whole section would also disable its children as JUCE reports them. The
    // overview and the knobs must remain enabled, so the live display is switched on its own.
    EXPECT_FALSE (osc.waveDisplay.isEnabled());
    EXPECT_TRUE (osc.waveOverview.isEnabled());
    EXPECT_TRUE (osc.levelSlider.isEnabled());
    for (auto* s : { (juce::Slider*) &osc.levelSlider, (juce::Slider*) &osc.panSlider, (juce::Slider*) &osc.posSlider })
        EXPECT_EQ (fill (*s), TsLookAndFeel::color_grey);
    // The position slider has a track as well as a fill, and both must change colour.
    EXPECT_EQ (osc.posSlider.findColour (juce::Slider::trackColourId), TsLookAndFeel::color_grey);

    osc.setCompEnabled (true);
    EXPECT_TRUE (osc.waveDisplay.isEnabled());
    for (auto* s : { (juce::Slider*) &osc.levelSlider, (juce::Slider*) &osc.panSlider, (juce::Slider*) &osc.posSlider })
        EXPECT_EQ (fill (*s), TsLookAndFeel::color_accent1);
    EXPECT_EQ (osc.posSlider.findColour (juce::Slider::trackColourId), TsLookAndFeel::color_accent1);
}

TEST (OscCompTest, ControlsStartAtTheirDefaults)
{
    FakePosition pos;
    OscComp osc (pos, 0);
    EXPECT_DOUBLE_EQ (osc.levelSlider.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (osc.levelSlider.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (osc.panSlider.getDoubleClickReturnValue(), 0.0);
    EXPECT_FALSE (osc.posSlider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (osc.posSlider.getMaximum(), 100.0);
    // This control keeps its range and reset value in plain members, not behind the juce::Slider
    // getters used above.
    EXPECT_DOUBLE_EQ (osc.semitoneSlider.minimum, -24.0);
    EXPECT_DOUBLE_EQ (osc.semitoneSlider.maximum, 24.0);
    EXPECT_DOUBLE_EQ (osc.semitoneSlider.doubleClickValue, 0.0);
    // Both displays have the same type. This flag is what makes one draw the stack of frames and
    // the other a single line.
    EXPECT_TRUE (osc.waveOverview.showAllFrames);
    EXPECT_FALSE (osc.waveDisplay.showAllFrames);
}

TEST (OscCompTest, DrawsItsPanelWaveAndControls)
{
    ScopedTsLookAndFeel lf;
    FakePosition pos;
    pos.value = 0.5;
    OscComp osc (pos, 0);
    osc.setBounds (0, 0, 276, 154);
    // The two displays have separate frame lists, so both are filled.
    fillFrames (osc.waveDisplay, 16);
    fillFrames (osc.waveOverview, 16);
    // Fetches the position 0.5 before the snapshot, as no message loop runs here to fire the
    // timers.
    osc.waveDisplay.timerCallback();
    osc.waveOverview.timerCallback();
    osc.categoryBox.addItem ("Basic", 1);
    // The id has to belong to an item already added, otherwise the box would show no selection.
    osc.categoryBox.setSelectedId (1, juce::dontSendNotification);
    osc.waveList.addItem ("Harmonic Sweep", 1);
    osc.waveList.comboBox.setSelectedId (1, juce::dontSendNotification);
    // Installed before setValue below, so that it is in place when the value is set. Zero and up
    // get a plus sign, giving "+0 st", while a negative number brings its own minus.
    osc.semitoneSlider.onUpdateText = [&] {
        const int st = juce::roundToInt (osc.semitoneSlider.value);
        osc.semitoneSlider.label.setText ((st >= 0 ? "+" : "") + juce::String (st) + " st", juce::dontSendNotification);
    };
    osc.semitoneSlider.setValue (0.0);

    auto img = saveSnapshot (osc, "sections/osc_on");
    // (3, 150) is left of the knobs and below the level knob, which ends at 141, so just the panel
    // can be there.
    EXPECT_TRUE (near (img.getPixelAt (3, 150), TsLookAndFeel::color_background_brighter1)) << "panel";
    EXPECT_TRUE (near (img.getPixelAt (60, 40), TsLookAndFeel::color_background)) << "overview background";
    // The height of the line varies with the frame, so a strip inside the wave area is searched
    // column by column until the accent turns up.
    bool wave = false;
    for (int x = 60; x < 215 && ! wave; ++x)
        wave = columnHas (img, x, 40, 130, TsLookAndFeel::color_accent2);
    EXPECT_TRUE (wave) << "the live wave in the accent";

    osc.setCompEnabled (false);
    img = saveSnapshot (osc, "sections/osc_off");
    // Must be reset, or the loop would end at once on the earlier hit. The frames are the same as
    // before, so a missing accent can come only from switching off.
    wave = false;
    for (int x = 60; x < 215 && ! wave; ++x)
        wave = columnHas (img, x, 40, 130, TsLookAndFeel::color_accent2);
    EXPECT_FALSE (wave) << "no accent once switched off";
}
