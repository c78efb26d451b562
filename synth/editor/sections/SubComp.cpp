/*
 * Builds the sub oscillator section: level and tone knobs side by side, with a row of octave
 * buttons beneath them. The constructor sets both knobs to their first values silently, and
 * resized() works downwards, giving each part no more than the space left.
 */
#include "synth/editor/sections/SubComp.h"

#include "synth/editor/sections/ConfigRadioButton.h"
#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

SubComp::SubComp()
{
    setUpSectionFrame (*this, group, TsLookAndFeel::color_background_brighter1, "子振荡器", "", "禁用/激活振荡器输出");

    setUpSmallSectionKnob (*this, levelSlider, 0.0, 2.0, 0.01, 1.0, 1.0, " ", "调整副振荡器的输出电平");
    setUpCaption (*this, levelLabel, "电平");
    // Tone starts at 0 and a double click returns it there, while level does the same with 1.
    setUpSmallSectionKnob (*this, toneSlider, 0.0, 100.0, 1.0, 0.0, 0.0, " %",
                           "设置副振荡器的音调。 它由滤波器1和滤波器2过滤");
    setUpCaption (*this, toneLabel, "音色");

    const char* octaveTexts[] = { "0", "-1", "-2" };
    juce::TextButton* buttons[] = { &octave0Button, &octaveDown1Button, &octaveDown2Button };
    // The three buttons share one radio group id, and their order here matches the texts "0", "-1"
    // and "-2".
    for (int i = 0; i < 3; ++i)
        configRadioButton (*this, *buttons[i], octaveTexts[i], TsLookAndFeel::color_accent1,
                           TsLookAndFeel::color_white, octaveRadioGroup);

    setUpCaption (*this, octaveLabel, "八度");
    octaveLabel.setTooltip (translated ("设置子振荡器的八度移调"));
}

SubComp::~SubComp() = default;

void SubComp::resized()
{
    const int w = getWidth(), h = getHeight();
    group.setBounds (0, 0, w, h);

    const int tab = std::min (group.tabHeight, h);
    const int y1 = tab + std::min (h - tab, 8);
    // A full knob cell is 50 high, of which the caption takes 10 and the knob 40; both columns use
    // the same split.
    const int knobH = std::max (std::min (h - y1, 50), 0);
    const int half = (int) (0.5 * w);
    const int captionH = std::min ((int) (0.2 * knobH), knobH);
    levelLabel.setBounds (0, y1, half, captionH);
    levelSlider.setBounds (0, y1 + captionH, half, knobH - captionH);
    toneLabel.setBounds (half, y1, half, captionH);
    toneSlider.setBounds (half, y1 + captionH, half, knobH - captionH);

    // The octave row: caption, then three narrow buttons one pixel apart.
    const int gap = std::max (std::min (h - y1 - knobH, 5), 0);
    const int y2 = y1 + knobH + gap;
    const int rowH = std::max (std::min (h - y2, 16), 0);
    const int rowW = std::max (w - 4, 0);
    // used counts the pixels of the row already handed out, starting with the caption's 28. With w
    // = 100, rowW is 96 and the buttons start at x = 30, 51 and 72, each 20 wide.
    int used = std::min (rowW, 28);
    octaveLabel.setBounds (2, y2, used, rowH);
    for (auto* button : { &octave0Button, &octaveDown1Button, &octaveDown2Button })
    {
        const int bw = std::min (rowW - used, 20);
        button->setBounds (2 + used, y2, bw, rowH);
        used += bw;
        // The one-pixel gap is also limited to the space left, so used never passes rowW and the
        // next button's width cannot turn negative.
        used += std::min (rowW - used, 1);
    }
}
