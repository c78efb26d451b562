/*
 * Builds the unison section and places its controls. The constructor gives each child its look,
 * range and text. After that, resized() does all the positioning, working down from the group's
 * tab to the mode box and then to a row split into two halves, where each height is taken from
 * what the rows above have left.
 */
#include "synth/editor/sections/UnisonComp.h"

#include "synth/editor/sections/ConfigRadioButton.h"
#include "synth/editor/sections/SectionComboBox.h"
#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

UnisonComp::UnisonComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background_brighter1, "齐奏", "", "禁用/激活振荡器同步处理");
    setUpSectionComboBox (*this, modeBox, { { "经典的", 1 }, { "噪音", 2 } },
                          "在经典的周期性或噪声部数量高调制之间选择");

    setUpSmallSectionKnob (*this, amountSlider, 0.0, 100.0, 1.0, 1.0, 10.0, " %", "设置齐奏失调效果的量");
    setUpCaption (*this, amountLabel, "量");
    setUpSectionKnob (*this, voicesSlider, 2.0, 8.0, 1.0, 4.0);
    voicesSlider.setMouseDragSensitivity (80);
    voicesSlider.setTextValueSuffix (" ");
    voicesSlider.setColour (juce::Slider::rotarySliderFillColourId, TsLookAndFeel::color_accent1);
    // No notification is sent, so setting this start value triggers no listener while the section
    // is being built.
    voicesSlider.setValue (0.0, juce::dontSendNotification); // the range holds it at 2
    setUpCaption (*this, voicesLabel, "声部数量");
    voicesLabel.setTooltip (translated ("设置齐奏的量"));

    const char* texts[] = { "2", "4", "6", "8" };
    // Paired with texts by index, so both arrays must keep the same order. All four buttons share
    // one radio group id.
    juce::TextButton* buttons[] = { &voices2Button, &voices4Button, &voices6Button, &voices8Button };
    for (int i = 0; i < 4; ++i)
        configRadioButton (*this, *buttons[i], translated (texts[i]), TsLookAndFeel::color_accent1,
                           TsLookAndFeel::color_white, voicesRadioGroup);
}

UnisonComp::~UnisonComp() = default;

void UnisonComp::resized()
{
    const int w = getWidth(), h = getHeight();
    group.setBounds (0, 0, w, h);

    // Heights are capped by the space left, so a short component shrinks its lower rows to zero
    // instead of giving them negative sizes.
    const int tab = std::min (group.tabHeight, h);
    const int y1 = tab + std::min (h - tab, 8);
    const int modeH = std::max (std::min (h - y1, 20), 0);
    modeBox.setBounds (6, y1, std::max (w - 12, 0), modeH);

    const int yK = y1 + modeH + std::max (std::min (h - y1 - modeH, 5), 0);
    const int knobH = std::max (std::min (h - yK, 50), 0);
    const int half = (int) (0.5 * w);
    const int captionH = std::min ((int) (0.2 * knobH), knobH);
    // Reaches 10 pixels past both sides of the left half, giving the caption more room than the
    // knob below it.
    amountLabel.setBounds (-10, yK, half <= -20 ? 0 : half + 20, std::max (captionH, 0));
    amountSlider.setBounds (0, yK + captionH, half, knobH - captionH);
    voicesLabel.setBounds (half, yK, half, captionH);

    // The voice counts as a 2 x 2 grid in the right half.
    const int bw = (int) (0.5 * std::max (half - 8, 0));
    // Half the height left under the caption after 4-pixel margins: with knobH 50 and captionH 10,
    // each button is 16 high.
    const int bh = (int) (0.5 * std::max (knobH - captionH - 8, 0));
    const int xA = half + 4, xB = half + bw + 4;
    const int yA = yK + captionH + 4, yB = yA + bh;
    voices2Button.setBounds (xA, yA, bw, bh);
    voices4Button.setBounds (xB, yA, bw, bh);
    voices6Button.setBounds (xA, yB, bw, bh);
    voices8Button.setBounds (xB, yB, bw, bh);
}
