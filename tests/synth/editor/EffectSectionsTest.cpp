/*
 * Checks the reverb, drive and glide sections side by side: value texts, state as built, layout,
 * resets and drawn look. The sections are used without an owner, so the tests themselves set
 * toggles, values and the enabled state. Arc colours are read through arcColour where the setting
 * is enough, and counted in a rendered image where the drawing matters. The knobs use different
 * units: percent for reverb, 0 to 1 for drive and seconds for glide.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/SectionSnapshot.h"
#include "synth/editor/sections/DriveComp.h"
#include "synth/editor/sections/GlideComp.h"
#include "synth/editor/sections/ReverbComp.h"

#include <gtest/gtest.h>

using namespace controltest;
using namespace sectiontest;

namespace
{
// Calls the slider's handler directly, so no real click timing is involved. The centre comes from
// the current bounds, so give the section a size first.
void doubleClick (juce::Slider& s)
{
    const auto centre = s.getLocalBounds().getCentre().toFloat();
    s.mouseDoubleClick (mouseAt (s, centre, leftButton));
}

juce::Colour arcColour (juce::Slider& s) { return s.findColour (juce::Slider::rotarySliderFillColourId); }
} // namespace

TEST (EffectSections, ValueTextsOfDriveAndGlide)
{
    DriveComp::SaturationSlider saturation;
    GlideComp::TimeSlider glide;
    struct Case { juce::Slider& slider; double value; const char* text; };
    // The odd values pin the rounding: 0.29 * 100 is slightly below 29 in floating point and must
    // not be cut to 28, while 0.575 * 100 is slightly below 57.5 and so gives 57. Glide switches
    // from whole milliseconds to seconds with two decimals at exactly 1.0.
    const Case cases[] = {
        { saturation, 0.5, "50 %" }, { saturation, 0.0, "0 %" }, { saturation, 1.0, "100 %" },
        { saturation, 0.29, "29 %" }, { saturation, 0.575, "57 %" },
        { glide, 0.25, "250 ms" }, { glide, 0.999, "999 ms" }, { glide, 1.0, "1.00 s" }, { glide, 1.5, "1.50 s" },
        { glide, 0.001, "1 ms" }, { glide, 0.29, "290 ms" }, { glide, 2.0, "2.00 s" },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.slider.getTextFromValue (c.value), juce::String (c.text)) << c.value;
}

TEST (EffectSections, ReverbAsBuiltAndLaidOut)
{
    ReverbComp reverb;
    // JUCE expects plain ASCII in a bare char literal, so the title has to be wrapped as UTF-8 to
    // compare correctly.
    EXPECT_EQ (reverb.group.titleLabel.getText(), juce::String (juce::CharPointer_UTF8 ("混响")));
    EXPECT_FALSE (reverb.group.toggle.getToggleState());
    for (auto* knob : { &reverb.roomSizeSlider, &reverb.widthSlider, &reverb.mixSlider })
    {
        EXPECT_EQ (knob->getValue(), 0.0);
        // Grey from the start, matching the toggle that is off when built.
        EXPECT_EQ (arcColour (*knob), TsLookAndFeel::color_grey);
        EXPECT_EQ (knob->getTextFromValue (42.0), "42 %");
        EXPECT_FALSE (knob->isTextBoxEditable());
    }

    reverb.setSize (100, 198);
    EXPECT_EQ (reverb.group.getBounds(), juce::Rectangle<int> (0, 0, 100, 198));
    EXPECT_EQ (reverb.roomSizeLabel.getBounds(), juce::Rectangle<int> (0, 23, 100, 10));
    EXPECT_EQ (reverb.roomSizeSlider.getBounds(), juce::Rectangle<int> (0, 33, 100, 40));
    EXPECT_EQ (reverb.widthLabel.getBounds(), juce::Rectangle<int> (0, 81, 100, 10));
    EXPECT_EQ (reverb.mixSlider.getBounds(), juce::Rectangle<int> (0, 149, 100, 40));

    reverb.setSize (100, 49);
    // At 49 high the knob rows have no room and must shrink to nothing.
    EXPECT_EQ (reverb.mixSlider.getHeight(), 0);
    EXPECT_EQ (reverb.roomSizeSlider.getHeight(), 0);
}

TEST (EffectSections, DoubleClickReturnsEachKnobToItsDefault)
{
    ReverbComp reverb;
    DriveComp drive;
    GlideComp glide;
    reverb.setSize (100, 198);
    drive.setSize (100, 97);
    glide.setSize (100, 97);
    struct Case { juce::Slider& knob; double reset; };
    // Resets are in each knob's own unit: 0.5 is 50 % for drive and 0.1 is 100 ms for glide.
    const Case cases[] = {
        { reverb.roomSizeSlider, 50.0 }, { reverb.widthSlider, 100.0 }, { reverb.mixSlider, 50.0 },
        { drive.saturationSlider, 0.5 }, { glide.glideTimeSlider, 0.1 },
    };
    for (auto& c : cases)
    {
        // Moves the knob off its default first; otherwise a reset that did nothing could pass.
        c.knob.setValue (c.knob.getMaximum() * 0.9, juce::dontSendNotification);
        doubleClick (c.knob);
        EXPECT_DOUBLE_EQ (c.knob.getValue(), c.reset);

        // Alt-click does the same.
        c.knob.setValue (c.knob.getMinimum(), juce::dontSendNotification);
        const auto centre = c.knob.getLocalBounds().getCentre().toFloat();
        // The press alone is enough, with no release or second click. The knob was put back to its
        // minimum, so the result of the double-click cannot carry over.
        c.knob.mouseDown (mouseAt (c.knob, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                      | juce::ModifierKeys::altModifier)));
        EXPECT_DOUBLE_EQ (c.knob.getValue(), c.reset);
    }
}

TEST (EffectSections, ReverbSwitchesArcColoursButKeepsValues)
{
    ReverbComp reverb;
    reverb.widthSlider.setValue (70.0, juce::dontSendNotification);
    reverb.setCompEnabled (true);
    EXPECT_EQ (arcColour (reverb.widthSlider), TsLookAndFeel::color_accent1);
    reverb.setCompEnabled (false);
    // Switching off recolours the arcs, and the value set earlier survives both switches.
    EXPECT_EQ (arcColour (reverb.mixSlider), TsLookAndFeel::color_grey);
    EXPECT_EQ (reverb.widthSlider.getValue(), 70.0);
}

TEST (EffectSections, DriveAndGlideLayout)
{
    DriveComp drive;
    GlideComp glide;
    drive.setSize (100, 97);
    glide.setSize (100, 97);
    EXPECT_EQ (drive.saturationLabel.getBounds(), juce::Rectangle<int> (0, 20, 100, 13));
    // The knob follows the caption, 20 + 13 = 33, and ends at 89, leaving 8 pixels below it.
    EXPECT_EQ (drive.saturationSlider.getBounds(), juce::Rectangle<int> (0, 33, 100, 56));
    EXPECT_EQ (glide.glideTimeLabel.getBounds(), juce::Rectangle<int> (0, 20, 100, 13));
    EXPECT_EQ (glide.glideTimeSlider.getBounds(), juce::Rectangle<int> (0, 33, 100, 56));
    EXPECT_EQ (drive.saturationSlider.getValue(), 0.0);
    // Glide starts at 0.001, shown as 1 ms, and not at 0 like the other knobs.
    EXPECT_EQ (glide.glideTimeSlider.getValue(), 0.001);
    EXPECT_EQ (arcColour (glide.glideTimeSlider), TsLookAndFeel::color_grey);

    // Lower than the end of the caption row at 33, so here the caption collapses along with the
    // knob.
    drive.setSize (100, 28);
    EXPECT_EQ (drive.saturationSlider.getHeight(), 0);
    EXPECT_EQ (drive.saturationLabel.getHeight(), 0);
}

TEST (EffectSections, SnapshotsAtTheirEditorSizes)
{
    ReverbComp reverb;
    // The silent toggle does not notify anyone, so the arcs are switched on by the explicit call
    // that follows.
    reverb.group.toggle.setToggleState (true, juce::dontSendNotification);
    reverb.setCompEnabled (true);
    reverb.roomSizeSlider.setValue (50.0);
    reverb.widthSlider.setValue (100.0);
    reverb.mixSlider.setValue (30.0);
    auto image = drawSection (reverb, 100, 198, "ReverbComp");
    // Row 190 is just below the mix knob, which ends at 149 + 40 = 189. Nothing is drawn over the
    // body there, so an exact match is asked for.
    EXPECT_TRUE (closeTo (image.getPixelAt (50, 190), TsLookAndFeel::color_background, 0)); // frame body
    EXPECT_GT (countNear (image, reverb.widthSlider.getBounds(), TsLookAndFeel::color_accent1), 20);   // value arc
    EXPECT_GT (countDrawn (image, reverb.roomSizeLabel.getBounds(), TsLookAndFeel::color_background), 10); // caption

    DriveComp drive;
    drive.saturationSlider.setValue (0.5);
    image = drawSection (drive, 100, 97, "DriveComp");
    // Drive was never switched on, so its half-turned arc must be grey with no accent pixel at
    // all.
    EXPECT_EQ (countNear (image, drive.saturationSlider.getBounds(), TsLookAndFeel::color_accent1), 0); // off: grey arc
    EXPECT_GT (countNear (image, drive.saturationSlider.getBounds(), TsLookAndFeel::color_grey), 20);

    GlideComp glide;
    glide.group.toggle.setToggleState (true, juce::dontSendNotification);
    // Glide gets its active colour set directly on the knob, and the toggle is set silently.
    glide.glideTimeSlider.setColour (juce::Slider::rotarySliderFillColourId, TsLookAndFeel::color_accent1);
    glide.glideTimeSlider.setValue (1.0);
    image = drawSection (glide, 100, 97, "GlideComp");
    EXPECT_GT (countNear (image, glide.glideTimeSlider.getBounds(), TsLookAndFeel::color_accent1), 20);
}
