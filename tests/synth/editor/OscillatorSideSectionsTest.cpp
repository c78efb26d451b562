/*
 * Checks three small sections, SubComp, NoiseComp and UnisonComp, for their starting values, their
 * layout and their look. In each, the constructor sets values and button groups, and setSize then
 * places the children, so bounds are read only after it. One test runs the message loop to prove
 * that construction leaves no queued change notification behind. The snapshot test sets a few
 * values first, so that knobs and buttons have something to draw in the accent colour.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/SectionSnapshot.h"
#include "synth/editor/sections/NoiseComp.h"
#include "synth/editor/sections/SubComp.h"
#include "synth/editor/sections/UnisonComp.h"

#include <gtest/gtest.h>

using namespace controltest;
using namespace sectiontest;

namespace
{
// Needed for the Chinese captions, as juce::String takes a bare char pointer to be ASCII.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// A failure is reported at the line inside this loop, not at the table row. The message therefore
// carries the component's name and its actual bounds.
void expectBounds (std::initializer_list<std::pair<juce::Component*, juce::Rectangle<int>>> cases)
{
    for (auto& [component, bounds] : cases)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();
}
} // namespace

TEST (SubComp, AsBuiltAndLaidOut)
{
    SubComp sub;
    EXPECT_EQ (sub.group.titleLabel.getText(), utf8 ("子振荡器"));
    EXPECT_EQ (sub.levelSlider.getValue(), 1.0);
    EXPECT_EQ (sub.toneSlider.getValue(), 0.0);
    // The slider holds a gain and shows decibels: 20 * log10 (0.5) is about -6.02, shown with one
    // decimal.
    EXPECT_EQ (sub.levelSlider.getTextFromValue (0.5), "-6.0 dB");
    EXPECT_EQ (sub.toneSlider.getTextFromValue (30.0), "30 %");
    EXPECT_EQ (sub.octaveDown2Button.getButtonText(), "-2");
    for (auto* b : { &sub.octave0Button, &sub.octaveDown1Button, &sub.octaveDown2Button })
    {
        EXPECT_FALSE (b->getToggleState());
        // A group id shared by the three buttons makes them exclusive. The voice buttons of
        // UnisonComp use 102, so the two sets would stay apart even under one parent.
        EXPECT_EQ (b->getRadioGroupId(), 101);
    }

    sub.setSize (94, 102);
    // The knobs share the width as 47 + 47. The octave row starts after a 2 px margin: label 2 to
    // 30, then 20 px buttons with 1 px gaps at 30, 51 and 72, ending 2 px before the right edge.
    expectBounds ({
        { &sub.levelLabel, { 0, 23, 47, 10 } },
        { &sub.levelSlider, { 0, 33, 47, 40 } },
        { &sub.toneLabel, { 47, 23, 47, 10 } },
        { &sub.toneSlider, { 47, 33, 47, 40 } },
        { &sub.octaveLabel, { 2, 78, 28, 16 } },
        { &sub.octave0Button, { 30, 78, 20, 16 } },
        { &sub.octaveDown1Button, { 51, 78, 20, 16 } },
        { &sub.octaveDown2Button, { 72, 78, 20, 16 } },
    });

    // Radio group: one octave at a time.
    sub.octaveDown1Button.setToggleState (true, juce::sendNotification);
    sub.octave0Button.setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (sub.octaveDown1Button.getToggleState());

    sub.setSize (60, 20); // shorter than tab + 8: rows of no height
    EXPECT_EQ (sub.levelSlider.getHeight(), 0);
    EXPECT_EQ (sub.octave0Button.getHeight(), 0);
    // The 2 px margins at both sides already exceed 3 px, so widths must stop at 0.
    sub.setSize (3, 102); // no room for the octave row across
    EXPECT_EQ (sub.octaveLabel.getWidth(), 0);
    EXPECT_EQ (sub.octaveDown2Button.getWidth(), 0);
}

TEST (NoiseComp, AsBuiltAndLaidOut)
{
    NoiseComp noise;
    EXPECT_EQ (noise.typeBox.getNumItems(), 2);
    // Items are looked up by an index from 0 but selected by an id from 1, since id 0 means no
    // selection. Index 1 is therefore the second item, while the selected id 1 below is the first.
    EXPECT_EQ (noise.typeBox.getItemText (1), utf8 ("粉噪"));
    EXPECT_EQ (noise.typeBox.getSelectedId(), 1);
    EXPECT_TRUE (noise.filter1Button.getToggleState());
    EXPECT_TRUE (noise.filter2Button.getToggleState());
    EXPECT_TRUE (noise.filter1Button.getClickingTogglesState());
    // Group 0 means no radio group, so both filter buttons can be on together, as they are at the
    // start.
    EXPECT_EQ (noise.filter1Button.getRadioGroupId(), 0);

    noise.setSize (94, 102);
    // The type box has 6 px margins: 94 - 12 = 82. The filter caption is wider than its buttons
    // and runs to 99, past the edge, because it is centred on them: 37 + 31 and 49 + 19 both give
    // 68.
    expectBounds ({
        { &noise.typeBox, { 6, 23, 82, 20 } },
        { &noise.levelLabel, { 0, 48, 47, 10 } },
        { &noise.levelSlider, { 0, 58, 47, 40 } },
        { &noise.filterLabel, { 37, 48, 62, 10 } },
        { &noise.filter1Button, { 49, 63, 38, 15 } },
        { &noise.filter2Button, { 49, 80, 38, 15 } },
    });
    // Relative to the box: a 20 px square at its right end, 82 - 20 = 62.
    EXPECT_EQ (noise.typeBox.button.getBounds(), juce::Rectangle<int> (62, 0, 20, 20));

    // Independent toggles.
    noise.filter1Button.setToggleState (false, juce::sendNotification);
    EXPECT_TRUE (noise.filter2Button.getToggleState());

    // Two 6 px margins do not fit into 10 px, so the box gets no width.
    noise.setSize (10, 102);
    EXPECT_EQ (noise.typeBox.getWidth(), 0);
}

TEST (UnisonComp, AsBuiltAndLaidOut)
{
    UnisonComp unison;
    EXPECT_EQ (unison.modeBox.getSelectedId(), 1);
    EXPECT_EQ (unison.modeBox.getItemText (0), utf8 ("经典的"));
    EXPECT_EQ (unison.amountSlider.getValue(), 1.0);
    // The reset value differs from the starting value of 1, so neither can be derived from the
    // other.
    EXPECT_EQ (unison.amountSlider.getDoubleClickReturnValue(), 10.0);
    for (auto* b : { &unison.voices2Button, &unison.voices4Button, &unison.voices6Button, &unison.voices8Button })
    {
        EXPECT_FALSE (b->getToggleState());
        EXPECT_EQ (b->getRadioGroupId(), 102);
    }

    unison.setSize (94, 107);
    // The amount caption is wider than its knob and centred on it, which is why it starts at -10.
    // The four voice buttons form a 2 by 2 block of 38 px, centred in the right half: 47 + (47 -
    // 38) / 2, rounded down to 51.
    expectBounds ({
        { &unison.modeBox, { 6, 23, 82, 20 } },
        { &unison.amountLabel, { -10, 48, 67, 10 } },
        { &unison.amountSlider, { 0, 58, 47, 40 } },
        { &unison.voicesLabel, { 47, 48, 47, 10 } },
        { &unison.voices2Button, { 51, 62, 19, 16 } },
        { &unison.voices4Button, { 70, 62, 19, 16 } },
        { &unison.voices6Button, { 51, 78, 19, 16 } },
        { &unison.voices8Button, { 70, 78, 19, 16 } },
    });

    unison.voices6Button.setToggleState (true, juce::sendNotification);
    unison.voices2Button.setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (unison.voices6Button.getToggleState());
}

// The voice-count knob: built and shown, but given no place, so the buttons choose the count.
TEST (UnisonComp, VoiceCountKnobIsBuiltButNeverLaidOut)
{
    UnisonComp unison;
    auto& knob = unison.voicesSlider;
    EXPECT_EQ (knob.getMinimum(), 2.0);
    EXPECT_EQ (knob.getMaximum(), 8.0);
    EXPECT_EQ (knob.getInterval(), 1.0);
    EXPECT_EQ (knob.getValue(), 2.0) << "set to 0, held at the range's start";
    EXPECT_EQ (knob.getDoubleClickReturnValue(), 4.0);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 80);
    EXPECT_EQ (knob.getTextValueSuffix(), " ");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderFillColourId), TsLookAndFeel::color_accent1);
    EXPECT_TRUE (knob.getTooltip().isEmpty());
    // These members are callables that convert to false while empty, so one check covers all four.
    EXPECT_FALSE (knob.onLearn || knob.getAssignedCCs || knob.onRemoveCC || knob.onAssignCC) << "no controller hooks";

    // A visible child between the amount's caption and the voice caption.
    EXPECT_TRUE (knob.isVisible());
    // The child index follows the order in which children were added, so adding the knob elsewhere
    // in the constructor breaks these two lines.
    EXPECT_EQ (unison.getIndexOfChildComponent (&knob), unison.getIndexOfChildComponent (&unison.amountLabel) + 1);
    EXPECT_EQ (unison.getIndexOfChildComponent (&unison.voicesLabel), unison.getIndexOfChildComponent (&knob) + 1);

    unison.setSize (94, 107);
    // It was never given bounds, so although visible it covers no area, paints nothing and takes
    // no clicks.
    EXPECT_TRUE (knob.getBounds().isEmpty());
}

// The sections only show their starting values. The owner shows the sound right after
// construction; a queued notification would later write a starting value over it.
TEST (SmallSections, StartingValuesAreShownWithoutWritingToTheOwner)
{
    // The callbacks are attached after construction, just as an owner would do it. A notification
    // queued by a constructor would reach them once messages are dispatched.
    SubComp sub;
    int levelCalls = 0, toneCalls = 0;
    sub.levelSlider.onValueChange = [&] { ++levelCalls; };
    sub.toneSlider.onValueChange = [&] { ++toneCalls; };
    UnisonComp unison;
    int modeCalls = 0;
    unison.modeBox.onChange = [&] { ++modeCalls; };
    // Runs pending messages for 50 ms. Without it a queued change would not be delivered, and the
    // zero counts below would prove nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (levelCalls + toneCalls + modeCalls, 0);
    EXPECT_EQ (sub.levelSlider.getValue(), 1.0);
    EXPECT_EQ (unison.modeBox.getSelectedId(), 1);
}

TEST (SmallSections, Snapshots)
{
    SubComp sub;
    sub.group.toggle.setToggleState (true, juce::dontSendNotification);
    sub.octaveDown1Button.setToggleState (true, juce::dontSendNotification);
    // At its starting value of 0 the tone knob might have little accent to show, so it is turned
    // up before the pixels are counted.
    sub.toneSlider.setValue (40.0);
    auto image = drawSection (sub, 94, 102, "SubComp");
    // The octave row ends at 78 + 16 = 94, so y = 98 is bare frame.
    EXPECT_TRUE (closeTo (image.getPixelAt (47, 98), TsLookAndFeel::color_background_brighter1, 0)); // frame body
    EXPECT_GT (countNear (image, sub.toneSlider.getBounds(), TsLookAndFeel::color_accent1), 10);
    EXPECT_GT (countDrawn (image, sub.octaveLabel.getBounds(), TsLookAndFeel::color_background_brighter1), 10);
    EXPECT_GT (countNear (image, sub.octaveDown1Button.getBounds(), TsLookAndFeel::color_accent1), 20); // on

    NoiseComp noise;
    image = drawSection (noise, 94, 102, "NoiseComp");
    EXPECT_GT (countDrawn (image, noise.typeBox.getBounds(), TsLookAndFeel::color_background), 10);
    EXPECT_GT (countDrawn (image, noise.filter2Button.getBounds(), TsLookAndFeel::color_background_brighter1), 10);

    UnisonComp unison;
    unison.voices4Button.setToggleState (true, juce::dontSendNotification);
    unison.amountSlider.setValue (35.0);
    image = drawSection (unison, 94, 107, "UnisonComp");
    EXPECT_GT (countNear (image, unison.amountSlider.getBounds(), TsLookAndFeel::color_accent1), 10);
    EXPECT_GT (countDrawn (image, unison.voicesLabel.getBounds(), TsLookAndFeel::color_background_brighter1), 10);
}
