/*
 * Builds the noise section with the shared set-up helpers and stacks it from the top down: tab
 * strip, type list, then the level knob on the left and the filter buttons on the right. The
 * constructor sets first values without notifying anyone, so an owner must read or set them
 * itself. resized() hands each part at most the height still left, so in a low section the lower
 * parts shrink to nothing.
 */
#include "synth/editor/sections/NoiseComp.h"

#include "synth/editor/sections/SectionComboBox.h"
#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

NoiseComp::NoiseComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background_brighter1, "噪音", "", "禁用/激活噪声发生器");
    // Id 1, the white type, is the entry that setUpSectionComboBox selects at the start.
    setUpSectionComboBox (*this, typeBox, { { "白色", 1 }, { "粉噪", 2 } }, "设置噪声频谱");

    setUpSmallSectionKnob (*this, levelSlider, 0.0, 2.0, 0.01, 1.0, 1.0, " ", "调整噪音输出电平");
    setUpCaption (*this, levelLabel, "电平");
    setUpCaption (*this, filterLabel, "滤波器");

    const char* texts[] = { "滤波器1", "滤波器2" };
    const char* tooltips[] = { "发送到滤波器1", "发送到滤波器2" };
    juce::TextButton* buttons[] = { &filter1Button, &filter2Button };
    for (int i = 0; i < 2; ++i)
    {
        addAndMakeVisible (*buttons[i]);
        buttons[i]->setButtonText (translated (texts[i]));
        // The two sends toggle independently of each other, with no radio group, and both start
        // on.
        buttons[i]->setClickingTogglesState (true);
        buttons[i]->setToggleState (true, juce::dontSendNotification);
        buttons[i]->setTooltip (translated (tooltips[i]));
    }
}

NoiseComp::~NoiseComp() = default;

void NoiseComp::resized()
{
    const int w = getWidth(), h = getHeight();
    group.setBounds (0, 0, w, h);

    const int tab = std::min (group.tabHeight, h);
    const int y1 = tab + std::min (h - tab, 8);
    const int typeH = std::max (std::min (h - y1, 20), 0);
    typeBox.setBounds (6, y1, std::max (w - 12, 0), typeH);

    const int yK = y1 + typeH + std::max (std::min (h - y1 - typeH, 5), 0);
    const int knobH = std::max (std::min (h - yK, 50), 0);
    const int half = (int) (0.5 * w);
    // Widths follow w: at 100 the knob gets 50 and the buttons 41 each, starting at x = 52.
    const int q = (int) (0.45 * w);
    const int captionH = std::min ((int) (0.2 * knobH), knobH);
    levelLabel.setBounds (0, yK, half, captionH);
    levelSlider.setBounds (0, yK + captionH, half, knobH - captionH);
    filterLabel.setBounds (half - 10, yK, q <= -20 ? 0 : q + 20, std::max (captionH, 0));

    // The two send buttons stacked in the right half, under the caption.
    const int k = knobH - captionH;
    // With the full knobH of 50 the caption takes 10 and k is 40: a gap of 5, a button of 15, a
    // gap of 2 and a button of 15, with 3 to spare.
    const int g3 = std::min (k, 5);
    const int yB = yK + captionH + g3;
    const int bh1 = std::max (std::min (k - g3, 15), 0);
    const int g4 = std::min (k - g3 - bh1, 2);
    const int bh2 = std::max (std::min (k - g3 - bh1 - g4, 15), 0);
    const int bw = std::max (q - 4, 0);
    filter1Button.setBounds (half + 2, yB, bw, bh1);
    filter2Button.setBounds (half + 2, yB + bh1 + g4, bw, bh2);
}
