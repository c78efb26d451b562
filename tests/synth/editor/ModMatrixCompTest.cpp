/*
 * Checks a grid of depth bars with 4 source columns and 9 destination rows: where its parts land,
 * how it shrinks, how the bars are set up, how switching off recolours it and what it paints. The
 * bars sit in one array, column after column, so the index is source * 9 + destination. Geometry
 * depends on setSize, which has to come before bounds are read. Colours follow setCompEnabled,
 * while the values in the bars are left as they are.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/SectionSnapshot.h"
#include "synth/editor/sections/ModMatrixComp.h"

#include <gtest/gtest.h>

using namespace controltest;
using namespace sectiontest;

TEST (ModMatrixComp, SlidersRunSourceMajorAcrossTheGrid)
{
    ModMatrixComp matrix;
    matrix.setSize (364, 323);
    // Index 35 is 3 * 9 + 8, so column 3 and row 8: x = 113 + 3 * 60 = 293 and y = 51 + 8 * 29 =
    // 283.
    struct Case { int index; juce::Rectangle<int> bounds; };
    // Columns of 60 from x 113, rows of 29 from y 51.
    const Case cases[] = {
        { 0, { 113, 51, 60, 29 } },   // AMP -> amplitude, top-left
        { 8, { 113, 283, 60, 29 } },  // AMP -> LFO 2 rate
        { 9, { 173, 51, 60, 29 } },   // ENV -> amplitude
        { 35, { 293, 283, 60, 29 } }, // LFO2 -> LFO 2 rate, bottom-right
    };
    for (auto& c : cases)
        EXPECT_EQ (matrix.depthSliders[(size_t) c.index].getBounds(), c.bounds) << c.index;

    EXPECT_EQ (matrix.cornerArea, juce::Rectangle<int> (10, 27, 103, 24));
    // 241 is 364 - 113 - 10 and 262 is 323 - 51 - 10. Four columns take 240 and nine rows 261, so
    // one pixel is left over each way.
    EXPECT_EQ (matrix.gridArea, juce::Rectangle<int> (113, 51, 241, 262));
    EXPECT_EQ (matrix.rowLabels[8].getBounds(), juce::Rectangle<int> (10, 283, 103, 29));
    EXPECT_EQ (matrix.columnLabels[3].getBounds(), juce::Rectangle<int> (293, 27, 60, 24));
    // Inset by one pixel at both ends of the 60 px column, and on the line just above the grid's
    // top at 51.
    EXPECT_EQ (matrix.columnUnderlines[0], juce::Rectangle<int> (114, 50, 58, 1));
    // A separator is the last pixel line of its row: 51 + 29 - 1 = 79. Number 7 follows as 51 + 8
    // * 29 - 1 = 282, between the last two rows.
    EXPECT_EQ (matrix.rowSeparators[0], juce::Rectangle<int> (10, 79, 103, 1));
    EXPECT_EQ (matrix.rowSeparators[7], juce::Rectangle<int> (10, 282, 103, 1));
    // Buttons are placed from the right edge: 10 margin + 46 clear + 5 gap + 74 randomise = 135.
    EXPECT_EQ (matrix.randomiseButton.getBounds(), juce::Rectangle<int> (364 - 135, 2, 74, 15));
    EXPECT_EQ (matrix.clearButton.getBounds(), juce::Rectangle<int> (364 - 56, 2, 46, 15));
}

TEST (ModMatrixComp, ShortOrNarrowMatrixSqueezesRowsAndButtons)
{
    ModMatrixComp matrix;
    matrix.setSize (100, 150); // grid 150 - 17 - 20 - 24 = 89 high
    // Rows keep their 29 px until the space runs out: 89 = 3 * 29 + 2, so row 3 gets the 2 px left
    // and the later rows get nothing.
    EXPECT_EQ (matrix.depthSliders[2].getHeight(), 29);
    EXPECT_EQ (matrix.depthSliders[3].getHeight(), 2);
    EXPECT_EQ (matrix.depthSliders[4].getHeight(), 0);
    EXPECT_EQ (matrix.depthSliders[8].getHeight(), 0);
    EXPECT_EQ (matrix.clearButton.getWidth(), 46);
    EXPECT_EQ (matrix.randomiseButton.getWidth(), 39); // 100 - 10 - 46 - 5

    matrix.setSize (50, 150);
    // 50 - 10 leaves 40 for the clear button, less than its usual 46. Nothing remains for the
    // other button, whose width stops at 0 instead of going negative.
    EXPECT_EQ (matrix.clearButton.getWidth(), 40);
    EXPECT_EQ (matrix.randomiseButton.getWidth(), 0);
}

TEST (ModMatrixComp, BarsAsBuilt)
{
    ModMatrixComp matrix;
    EXPECT_TRUE (matrix.group.toggle.getToggleState());
    EXPECT_EQ (matrix.group.toggle.getParentComponent(), &matrix);
    EXPECT_EQ (matrix.group.titleLabel.getParentComponent(), &matrix);
    EXPECT_TRUE (matrix.group.hasRightTab);
    EXPECT_EQ (matrix.columnLabels[0].getText(), "AMP");
    EXPECT_EQ (matrix.columnLabels[3].getText(), "LFO2");
    // CharPointer_UTF8 is needed because juce::String expects plain ASCII from a bare char
    // pointer.
    EXPECT_EQ (matrix.rowLabels[1].getText(), juce::String (juce::CharPointer_UTF8 ("滤波器1截止频率")));
    // The first and last bar of each colour half. 17 ends the ENV column and 18 starts the next
    // one, where the accent changes.
    for (int i : { 0, 17, 18, 35 })
    {
        auto& s = matrix.depthSliders[(size_t) i];
        EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearBar);
        EXPECT_EQ (s.getMinimum(), -1.0);
        EXPECT_EQ (s.getMaximum(), 1.0);
        EXPECT_EQ (s.getInterval(), 0.01);
        EXPECT_TRUE (s.getVelocityBasedMode());
        EXPECT_EQ (s.findColour (juce::Slider::trackColourId),
                   i < 18 ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_accent2);
    }
}

TEST (ModMatrixComp, SwitchingOffGreysEverythingAndKeepsTheBarsUsable)
{
    ModMatrixComp matrix;
    matrix.setSize (364, 323);
    // Bar 20 is 2 * 9 + 2, so it lies in the third column, whose label is checked below too.
    auto& bar = matrix.depthSliders[20];
    bar.setValue (0.4, juce::dontSendNotification);
    matrix.setCompEnabled (false);
    EXPECT_EQ (bar.findColour (juce::Slider::trackColourId), TsLookAndFeel::color_grey);
    EXPECT_EQ (bar.findColour (juce::Slider::textBoxTextColourId), TsLookAndFeel::color_grey);
    EXPECT_EQ (matrix.columnLabels[2].findColour (juce::Label::textColourId), TsLookAndFeel::color_grey);
    EXPECT_EQ (matrix.envelopeColour, TsLookAndFeel::color_grey);
    // Off is a matter of colour here: the bar still takes input and keeps its value. The value was
    // rounded to a step of 0.01 counted from -1, so it is compared with a few units of tolerance.
    EXPECT_TRUE (bar.isEnabled());
    EXPECT_DOUBLE_EQ (bar.getValue(), 0.4);

    // The two halves must get back their different accents, so a single remembered colour would
    // not do.
    matrix.setCompEnabled (true);
    EXPECT_EQ (matrix.depthSliders[0].findColour (juce::Slider::trackColourId), TsLookAndFeel::color_accent1);
    EXPECT_EQ (matrix.depthSliders[35].findColour (juce::Slider::trackColourId), TsLookAndFeel::color_accent2);
    EXPECT_EQ (matrix.lfoColour, TsLookAndFeel::color_accent2);

    // Double click and Alt-click return a bar to 0.
    const auto centre = bar.getLocalBounds().getCentre().toFloat();
    bar.mouseDoubleClick (mouseAt (bar, centre));
    EXPECT_EQ (bar.getValue(), 0.0);
    // The double click has just left the bar at 0, so it needs a new value. Otherwise the
    // Alt-click check would pass without any reset.
    bar.setValue (0.5, juce::dontSendNotification);
    bar.mouseDown (mouseAt (bar, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                            | juce::ModifierKeys::altModifier)));
    EXPECT_EQ (bar.getValue(), 0.0);
}

TEST (ModMatrixComp, Snapshot)
{
    ModMatrixComp matrix;
    matrix.group.setGroupName ("MODULATION MATRIX");
    // Naming the group does not widen a tab that already has a width, so the room for this long
    // title is set by hand, before the section is drawn.
    matrix.group.titleWidth = 150;
    matrix.depthSliders[(size_t) ModMatrixComp::sliderIndex (2, 1)].setValue (0.6);
    matrix.depthSliders[(size_t) ModMatrixComp::sliderIndex (0, 0)].setValue (-0.35);
    auto image = drawSection (matrix, 364, 323, "ModMatrixComp");

    // The points come from the layout test: (60, 79) is on the first row separator, (130, 50) and
    // (300, 50) are on the first and last column underlines, and x = 360 is right of the grid,
    // which ends at 113 + 241 = 354.
    EXPECT_TRUE (closeTo (image.getPixelAt (11, 81), TsLookAndFeel::color_background_darker3, 0)); // row-label column
    EXPECT_TRUE (closeTo (image.getPixelAt (60, 79), TsLookAndFeel::color_background, 0));   // row separator
    EXPECT_TRUE (closeTo (image.getPixelAt (130, 50), TsLookAndFeel::color_accent1, 0));     // AMP underline
    EXPECT_TRUE (closeTo (image.getPixelAt (300, 50), TsLookAndFeel::color_accent2, 0));     // LFO2 underline
    EXPECT_TRUE (closeTo (image.getPixelAt (360, 200), TsLookAndFeel::color_background_brighter1, 0)); // frame
    // Text is checked by a low pixel count, since the exact shapes depend on the fonts available.
    EXPECT_GT (countDrawn (image, matrix.rowLabels[1].getBounds(), TsLookAndFeel::color_background_darker3), 20);
    EXPECT_GT (countDrawn (image, matrix.clearButton.getBounds(), TsLookAndFeel::color_background_darker2), 10);
    // A bar with a value draws its line in its column's colour.
    EXPECT_GT (countNear (image, matrix.depthSliders[(size_t) ModMatrixComp::sliderIndex (2, 1)].getBounds(),
                          TsLookAndFeel::color_accent2), 10);
}
