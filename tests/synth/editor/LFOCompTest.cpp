// The LFO section on its own, with fake getters: layout at the editor's size and at the edges,
// the waveform and mode buttons, and its look.
#include "synth/editor/sections/LFOComp.h"
#include "synth/editor/DisplayTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace displaytest;

namespace
{
// Stands in for all the getters the display polls. Beat rate and tempo are constants here, because
// these tests change neither.
struct FakeLfo : LFOWaveComp::Getter
{
    double position = 0.0;
    float freq = 2.0f, attack = 0.3f;
    double getPosition (int) override { return position; }
    float getLFOFreq (int) override { return freq; }
    float getLFOBeatRate (int) override { return 0.25f; }
    float getBPM() override { return 120.0f; }
    float getLFOAttack (int) override { return attack; }
};

// Looks at both images, so a button showing both or neither does not count as active. isVisible
// reads a component's own flag, so this works even when the section itself is not on show.
bool shownActive (SvgAndTextButtonVarlo& b) { return b.activeImage.isVisible() && ! b.normalImage.isVisible(); }
} // namespace

TEST (LFOCompTest, LaysOutItsChildrenAtTheEditorSize)
{
    ScopedTsLookAndFeel lf;
    FakeLfo lfo;
    LFOComp s (lfo, 2);
    s.setBounds (0, 0, 132, 182);
    s.setVisible (true); // icons draw only inside a visible chain

    struct Case { juce::Component& c; juce::Rectangle<int> bounds; const char* name; };
    // The display is centred: (132 - 92) / 2 = 20. The four shape buttons take 4 · 22 + 3 · 2 = 94
    // px, so the row starts at (132 - 94) / 2 = 19. Some captions and sliders overlap on purpose
    // of the layout, such as the attack caption ending at 50 over a slider that starts at 42.
    const Case cases[] = {
        { s.titleLabel, { 5, 5, 36, 15 }, "title" },
        { s.retriggerButton, { 97, 5, 30, 15 }, "retrigger" },
        { s.attackCaption, { 32, 5, 18, 15 }, "attackCaption" },
        { s.attackSlider, { 42, 5, 48, 15 }, "attackSlider" },
        { s.display, { 20, 30, 92, 90 }, "display" },
        { s.sineButton, { 19, 132, 22, 22 }, "sine" },
        { s.triangleButton, { 43, 132, 22, 22 }, "triangle" },
        { s.sawButton, { 67, 132, 22, 22 }, "saw" },
        { s.squareButton, { 91, 132, 22, 22 }, "square" },
        { s.rateCaption, { 5, 161, 35, 15 }, "rateCaption" },
        { s.rateSlider, { 33, 161, 56, 15 }, "rateSlider" },
        { s.hzModeButton, { 87, 161, 20, 15 }, "hz" },
        { s.beatModeButton, { 112, 161, 15, 15 }, "beat" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.name;
}

TEST (LFOCompTest, TheDisplayTakesItsHeightBeforeTheBottomBand)
{
    FakeLfo lfo;
    LFOComp s (lfo, 2);

    struct Case { int w, h, bandY, buttonH, sineX; };
    // The band starts 50 px above the bottom but never above row 120, where the display ends.
    // Height 182 gives 132, height 150 gives 120 instead of 100, and height 120 leaves nothing, so
    // the buttons get zero height. At width 80 the row starts at (80 - 94) / 2 = -7.
    const Case cases[] = {
        { 132, 170, 120, 22, 19 },  // the full 50 px band from a height of 170
        { 132, 150, 120, 22, 19 },  // 30 px band
        { 132, 120, 120, 0, 19 },   // no band at all
        { 80, 182, 132, 22, -7 },   // narrower than the 94 px row: it overhangs both sides
    };
    for (const auto& c : cases)
    {
        // One section is resized through all the cases, so a layout that depended on the size
        // before it would show up.
        s.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (s.display.getHeight(), 90) << c.w << "x" << c.h;
        EXPECT_EQ (s.sineButton.getY(), c.bandY) << c.w << "x" << c.h;
        EXPECT_EQ (s.sineButton.getHeight(), c.buttonH) << c.w << "x" << c.h;
        EXPECT_EQ (s.sineButton.getX(), c.sineX) << c.w << "x" << c.h;
        EXPECT_EQ (s.squareButton.getRight(), c.sineX + 94) << c.w << "x" << c.h;
    }
}

TEST (LFOCompTest, WaveformButtonsShowTheWaveformWithoutTouchingToggleStates)
{
    FakeLfo lfo;
    LFOComp s (lfo, 3);
    // Indexed by waveform value, where square comes before saw. On screen the saw button stands
    // before the square one, so the two orders must not be mixed up.
    SvgAndTextButtonVarlo* const byWaveform[] = { &s.sineButton, &s.triangleButton, &s.squareButton, &s.sawButton };

    for (int w = 0; w < 4; ++w)
    {
        s.setWaveformButton ((Waveform) w);
        for (int i = 0; i < 4; ++i)
        {
            // After each call exactly one of the four may be shown active, so the call has to
            // reset the button chosen before as well as light the new one.
            EXPECT_EQ (shownActive (*byWaveform[i]), i == w) << w << " " << i;
            EXPECT_FALSE (byWaveform[i]->getToggleState());
        }
    }

    // Outside 0..3 nothing changes.
    s.setWaveformButton ((Waveform) 7);
    // The loop ended on value 3, the saw, and the unknown value must leave that choice standing.
    EXPECT_TRUE (shownActive (s.sawButton));
    EXPECT_FALSE (shownActive (s.sineButton));
}

TEST (LFOCompTest, ModeButtonsShowOneModeAndItsToggleState)
{
    FakeLfo lfo;
    LFOComp s (lfo, 2);
    EXPECT_TRUE (s.hzModeButton.getToggleState()) << "hertz mode at start";
    EXPECT_TRUE (s.retriggerButton.getToggleState());

    s.setModeButton (s.beatModeButton);
    // The repeated call shows that the mode is set and not flipped: a second request for beat mode
    // must not switch it off.
    s.setModeButton (s.beatModeButton);
    EXPECT_TRUE (shownActive (s.beatModeButton));
    EXPECT_TRUE (s.beatModeButton.getToggleState());
    EXPECT_FALSE (shownActive (s.hzModeButton));
    // Unlike the waveform buttons, the mode buttons carry the choice in their toggle states too,
    // and the two must stay opposite.
    EXPECT_FALSE (s.hzModeButton.getToggleState());

    s.setModeButton (s.hzModeButton);
    EXPECT_TRUE (s.hzModeButton.getToggleState());
    EXPECT_FALSE (s.beatModeButton.getToggleState());
}

TEST (LFOCompTest, DrawsTheShapeButtonsAndValues)
{
    ScopedTsLookAndFeel lf;
    FakeLfo lfo;
    LFOComp s (lfo, 2);
    s.setBounds (0, 0, 132, 182);
    s.setVisible (true); // icons draw only inside a visible chain
    s.titleLabel.setText ("LFO1", juce::dontSendNotification);
    WavetableComp<float>::Frame sine;
    // One full sine cycle takes 128 samples.
    for (size_t k = 0; k < sine.size(); ++k)
        sine[k] = std::sin (juce::MathConstants<float>::twoPi * (float) k / 128.0f);
    // With a single frame the waveform position has nothing to choose between, so the sine is what
    // gets drawn.
    s.display.frames = { sine };
    s.display.timerCallback();
    // Hooked up before setValue, so that a text update made by that call already uses it. It reads
    // the slider's value when it runs, so 2.0 becomes "2.00 Hz".
    s.rateSlider.onUpdateText = [&] { s.rateSlider.label.setText (juce::String (s.rateSlider.value, 2) + " Hz", juce::dontSendNotification); };
    s.rateSlider.setValue (2.0);
    s.attackSlider.setValue (0.3);
    s.setWaveformButton (Waveform::sine);
    s.setModeButton (s.hzModeButton);

    const auto img = saveSnapshot (s, "sections/lfo");
    EXPECT_TRUE (near (img.getPixelAt (2, 100), TsLookAndFeel::color_background)) << "panel";
    bool shape = false;
    // Columns 25 to 104 and rows 32 to 117 keep the search inside the display, away from the panel
    // and the buttons.
    for (int x = 25; x < 105 && ! shape; ++x)
        shape = columnHas (img, x, 32, 118, TsLookAndFeel::color_accent2);
    EXPECT_TRUE (shape) << "the LFO shape";
    // The selected sine icon is drawn in the accent, none of the icons in their own violet.
    bool violet = false, accent = false;
    // The scan spans the whole button row, 94 px wide and 22 px high, so a leftover violet pixel
    // in any of the four icons is found.
    for (int y = 132; y < 154; ++y)
        for (int x = 19; x < 113; ++x)
        {
            violet = violet || near (img.getPixelAt (x, y), TsLookAndFeel::color_accent_svg_varlo, 30);
            accent = accent || near (img.getPixelAt (x, y), TsLookAndFeel::color_accent2, 40);
        }
    EXPECT_FALSE (violet);
    EXPECT_TRUE (accent);
}
