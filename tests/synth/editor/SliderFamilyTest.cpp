/*
 * Checks the value texts, the right-click menu and the pan arc of the editor's knob classes. Text
 * tests hand tables of values and expected strings to expectTexts, which asks a freshly built
 * slider for each text. Menu tests send made-up mouse events straight to the slider while a
 * MenuRecorder counts the menus shown. The arc test draws a slider into an image and counts the
 * pixels close to the accent colour.
 */
#include "synth/editor/ControlTestSupport.h"
#include "synth/editor/sections/CCSlider.h"
#include "synth/editor/sections/DecibelSlider.h"
#include "synth/editor/sections/FilterFreqSlider.h"
#include "synth/editor/sections/FilterResSlider.h"
#include "synth/editor/sections/MatrixSlider.h"
#include "synth/editor/sections/PanSlider.h"
#include "synth/editor/sections/PosSlider.h"
#include "ui/TsLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controltest;

namespace
{
struct TextCase
{
    double value;
    const char* text;
};

// The value goes straight to getTextFromValue and is never set on the slider, so the slider's
// range can't clamp cases such as -1.0 for a level.
template <typename SliderType>
void expectTexts (std::initializer_list<TextCase> cases)
{
    SliderType slider;
    for (auto& c : cases)
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << "value " << c.value;
}

// Inverse of 40 * 500^x Hz, which runs from 40 Hz at 0 to 20 kHz at 1; 440 Hz gives ln 11 / ln
// 500, about 0.386.
double normalisedForHz (double hz) { return std::log (hz / 40.0) / std::log (500.0); }
} // namespace

// In the larger values digits are cut, not rounded: 999.9 reads 999 Hz and 1580 reads 1.5 kHz.
TEST (SliderFamily, FilterFrequencyTexts)
{
    expectTexts<FilterFreqSlider> ({
        { 0.0, "40.0 Hz" },
        { normalisedForHz (99.99), "100.0 Hz" }, // one decimal, rounded
        { normalisedForHz (440.0), "440 Hz" },
        { normalisedForHz (999.9), "999 Hz" },
        { normalisedForHz (1580.0), "1.5 kHz" },
        { normalisedForHz (9999.0), "9.9 kHz" },
        { 1.0, "20 kHz" },
    });
}

TEST (SliderFamily, DecibelTexts)
{
    expectTexts<DecibelSlider> ({
        { 0.0, "-inf dB" },
        { 0.001, "-inf dB" },  // -60 dB
        { 0.0005, "-inf dB" },
        { -1.0, "-inf dB" },
        { 1.0, "+0.0 dB" },
        { 0.5, "-6.0 dB" },
        { 0.1, "-20 dB" },
        { std::pow (10.0, -24.3 / 20.0), "-24 dB" },
        { 2.0, "+6.0 dB" },
    });
}

// Half the value is shown, cut to a whole number: -3 gives 1.5 and reads 1L. The values 2 and -2
// read C, although their half is 1.
TEST (SliderFamily, PanTexts)
{
    expectTexts<PanSlider> ({
        { -2.0, "C" }, { 0.0, "C" }, { 2.0, "C" },
        { -3.0, "1L" }, { -50.0, "25L" }, { 50.0, "25R" }, { 100.0, "50R" }, { -100.0, "50L" },
    });
}

// Depth times 100, with a decimal only where needed: -0.015 reads -1.5, while 0.07, which gives
// 7.000000000000001 in doubles, must still read 7.
TEST (SliderFamily, MatrixTexts)
{
    expectTexts<MatrixSlider> ({
        { 0.0, "" }, { -1.0, "-100" }, { 0.35, "35" }, { 1.0, "100" }, { 0.07, "7" }, { -0.015, "-1.5" },
    });
}

TEST (SliderFamily, PlainMembersKeepTheFrameworkText)
{
    CCSlider cc;
    cc.setRange (0.0, 100.0, 1.0);
    cc.setTextValueSuffix (" %");
    EXPECT_EQ (cc.getTextFromValue (42.0), "42 %");
    PosSlider pos;
    FilterResSlider res;
    EXPECT_EQ (pos.getTextFromValue (0.5), juce::Slider().getTextFromValue (0.5));
    EXPECT_EQ (res.getTextFromValue (3.0), juce::Slider().getTextFromValue (3.0));
}

TEST (SliderFamily, RightReleaseOpensTheMenuAndLeftDragStillMovesTheKnob)
{
    CCSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (50.0, juce::dontSendNotification);
    slider.setBounds (0, 0, 60, 60);
    MenuRecorder recorder;

    slider.mouseDown (mouseAt (slider, { 30, 30 }, leftButton));
    // The drag ends 25 pixels above the press, and upward movement raises the value.
    slider.mouseDrag (mouseAt (slider, { 30, 5 }, { 30, 30 }, leftButton));
    slider.mouseUp (mouseAt (slider, { 30, 5 }, { 30, 30 }, leftButton));
    EXPECT_GT (slider.getValue(), 50.0);
    EXPECT_EQ (recorder.timesShown, 0);

    slider.mouseDown (mouseAt (slider, { 30, 30 }, rightButton));
    slider.mouseUp (mouseAt (slider, { 30, 30 }, rightButton));
    EXPECT_EQ (recorder.timesShown, 1);
}

TEST (SliderFamily, RightReleaseOnEveryMenuMember)
{
    MenuRecorder recorder;
    PanSlider pan;
    DecibelSlider db;
    FilterFreqSlider freq;
    juce::Slider* sliders[] = { &pan, &db, &freq };
    for (auto* s : sliders)
    {
        s->setBounds (0, 0, 50, 50);
        s->mouseDown (mouseAt (*s, { 10, 10 }, rightButton));
        s->mouseUp (mouseAt (*s, { 10, 10 }, rightButton));
    }
    EXPECT_EQ (recorder.timesShown, 3);
}

namespace
{
int accentPixels (juce::Component& c)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds());
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto a = TsLookAndFeel::color_accent1;
            // The alpha test skips clear pixels, whose stored colour means nothing.
            if (p.getAlpha() > 100 && std::abs (p.getRed() - a.getRed()) < 12
                && std::abs (p.getGreen() - a.getGreen()) < 12 && std::abs (p.getBlue() - a.getBlue()) < 12)
                ++count;
        }
    return count;
}
} // namespace

TEST (SliderFamily, PanArcOnlyWhenEnabledAndOffCentre)
{
    TsLookAndFeel lnf;
    struct Case { double value; bool enabled; bool arc; };
    const Case cases[] = { { 0.0, true, false }, { 100.0, false, false }, { 100.0, true, true }, { -60.0, true, true } };
    for (auto& c : cases)
    {
        PanSlider pan;
        pan.setLookAndFeel (&lnf);
        // The range goes first because setValue clamps to the range in force.
        pan.setRange (-100.0, 100.0, 1.0);
        pan.setValue (c.value, juce::dontSendNotification);
        pan.setEnabled (c.enabled);
        pan.setBounds (0, 0, 60, 70);
        EXPECT_EQ (accentPixels (pan) > 10, c.arc) << c.value << " enabled " << c.enabled;
        pan.setLookAndFeel (nullptr);
    }
}
