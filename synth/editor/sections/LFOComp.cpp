/*
 * Assembles the panel of one LFO: its display, the rate and attack boxes, the retrigger switch and
 * the waveform and mode buttons. The constructors differ only in how the display gets its getters,
 * and both finish in build(), which adds the children and sets ranges and starting states.
 * resized() places everything from the size alone, working inwards from the edges and capping each
 * part by the room left. Nothing is connected to a parameter here; the owner attaches listeners
 * and calls setWaveformButton() and setModeButton() to show the current choice.
 */
#include "synth/editor/sections/LFOComp.h"

#include "ui/Translated.h"
namespace
{
const juce::Colour lfoCaptionColour = TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x66);

// Shows a button's selected look; its toggle state stays as it was.
void showActive (SvgAndTextButtonVarlo& b, bool active)
{
    // The state is read before setActive() and put back after it; the write sends no notification,
    // so the restore does not look like a click.
    const bool toggle = b.getToggleState();
    b.setActive (active);
    b.setToggleState (toggle, juce::dontSendNotification);
}
} // namespace

LFOComp::LFOComp (WavetableComp<float>::PosGetter& pos, LFOWaveComp::FreqGetter& freq, LFOWaveComp::AttackGetter& attack, int lfoIndex)
    : display (pos, freq, attack, lfoIndex)
{
    build();
}

LFOComp::LFOComp (LFOWaveComp::Getter& all, int lfoIndex)
    : display (all, lfoIndex)
{
    build();
}

LFOComp::~LFOComp() = default;

void LFOComp::build()
{
    addAndMakeVisible (display);

    addAndMakeVisible (rateSlider);
    rateSlider.minimum = 0.1;
    rateSlider.maximum = 30.0;
    rateSlider.setTooltip (translated ("\xe6\x8b\x96\xe6\x8b\xbd\xe6\xad\xa4\xe6\xa1\x86\xe6\x88\x96\xe4\xb8\x8a\xe6\x96\xb9\xe5\x9b\xbe\xe7\xa4\xba\xe6\x9d\xa5\xe8\xae\xbe\xe7\xbd\xae\x4c\x46\x4f\xe7\x9a\x84\xe9\x80\x9f\xe7\x8e\x87\xef\xbc\x88\xe8\xb5\xab\xe5\x85\xb9\xe6\x88\x96\xe9\x80\x9f\xe5\xba\xa6\xe7\x9b\xb8\xe5\x85\xb3\xef\xbc\x89")); // 拖拽此框或上方图示来设置LFO的速率（赫兹或速度相关）

    addAndMakeVisible (rateCaption);
    rateCaption.setText (translated ("\xe9\x80\x9f\xe7\x8e\x87"), juce::dontSendNotification); // 速率
    rateCaption.setColour (juce::Label::textColourId, lfoCaptionColour);
    rateCaption.setJustificationType (juce::Justification::left);

    addAndMakeVisible (attackSlider);
    attackSlider.minimum = 0.001;
    attackSlider.maximum = 10.0;
    attackSlider.setTooltip (translated ("\xe4\xb8\x8a\xe4\xb8\x8b\xe6\x8b\x96\xe5\x8a\xa8\xe6\x9d\xa5\xe8\xae\xbe\xe7\xbd\xae\x4c\x46\x4f\xe7\x9a\x84\xe8\xa7\xa6\xe5\x8f\x91\xe6\x97\xb6\xe9\x97\xb4\xef\xbc\x88\xe6\xb7\xa1\xe5\x85\xa5\xef\xbc\x89")); // 上下拖动来设置LFO的触发时间（淡入）

    addAndMakeVisible (attackCaption);
    attackCaption.setText (translated ("\xe8\xa7\xa6\xe5\x8f\x91") + " ", juce::dontSendNotification); // 触发
    attackCaption.setColour (juce::Label::textColourId, lfoCaptionColour);
    attackCaption.setJustificationType (juce::Justification::left);

    addAndMakeVisible (retriggerButton);
    retriggerButton.setButtonText (translated ("\xe9\x87\x8d\xe7\xbd\xae")); // 重置
    // The button flips its own state on a click, so a listener reads the new state rather than
    // setting it. It starts on, silently.
    retriggerButton.setClickingTogglesState (true);
    retriggerButton.setToggleState (true, juce::dontSendNotification);
    retriggerButton.setTooltip (translated ("\xe6\x89\x93\xe5\xbc\x80\xe6\x97\xb6\x4c\x46\x4f\xe4\xbc\x9a\xe5\x9c\xa8\xe6\xaf\x8f\xe4\xb8\xaa\xe9\x9f\xb3\xe7\xac\xa6\xe6\xbc\x94\xe5\xa5\x8f\xe6\x97\xb6\xe9\x87\x8d\xe6\x96\xb0\xe8\xa7\xa6\xe5\x8f\x91\xef\xbc\x8c\xe5\x85\xb3\xe9\x97\xad\xe6\x97\xb6\x4c\x46\x4f\xe8\x87\xaa\xe7\x94\xb1\xe8\xbf\x90\xe4\xbd\x9c")); // 打开时LFO会在每个音符演奏时重新触发，关闭时LFO自由运作

    // None of the four is marked as chosen here; that waits for the first setWaveformButton().
    for (auto* b : { &sineButton, &triangleButton, &squareButton, &sawButton })
        addAndMakeVisible (b);

    addAndMakeVisible (hzModeButton);
    hzModeButton.setTooltip (translated ("\xe4\xbb\xa5\xe8\xb5\xab\xe5\x85\xb9\xe6\x9d\xa5\xe8\xae\xbe\xe7\xbd\xae\x4c\x46\x4f\xe7\x9a\x84\xe9\x80\x9f\xe7\x8e\x87")); // 以赫兹来设置LFO的速率
    addAndMakeVisible (beatModeButton);
    beatModeButton.setTooltip (translated ("\xe5\xb0\x86\x4c\x46\x4f\xe7\x9a\x84\xe9\x80\x9f\xe7\x8e\x87\xe8\xae\xbe\xe7\xbd\xae\xe4\xb8\xba\xe4\xb8\x8e\xe9\x80\x9f\xe5\xba\xa6\xe7\x9b\xb8\xe5\x85\xb3")); // 将LFO的速率设置为与速度相关
    // Only the toggle state is set at the start; the active look is what setModeButton() changes.
    hzModeButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (titleLabel);
    titleLabel.setJustificationType (juce::Justification::left);
    titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent2);
    titleLabel.setTooltip (translated ("\xe5\x8f\xaf\xe5\x9c\xa8\xe8\xb0\x83\xe5\x88\xb6\xe7\x9f\xa9\xe9\x98\xb5\xe7\xbb\x99\xe8\xbf\x99\xe4\xb8\xaa\x4c\x46\x4f\xe8\xae\xbe\xe7\xbd\xae\xe8\xb0\x83\xe5\x88\xb6\xe7\x9b\xae\xe6\xa0\x87")); // 可在调制矩阵给这个LFO设置调制目标

    // The icons' own violet becomes the section's accent.
    for (auto* b : { &sineButton, &triangleButton, &squareButton, &sawButton, &hzModeButton, &beatModeButton })
        for (auto* image : { &b->normalImage, &b->hoverImage, &b->activeImage })
            image->replaceColour (TsLookAndFeel::color_accent_svg_varlo, TsLookAndFeel::color_accent2);
}

void LFOComp::setWaveformButton (Waveform waveform)
{
    // Indexed by the numeric value of Waveform, so the order here must follow that enum. It
    // differs from the order on screen, where saw stands before square.
    SvgAndTextButtonVarlo* const buttons[] = { &sineButton, &triangleButton, &squareButton, &sawButton };
    const int w = (int) waveform;
    // A value outside 0..3 leaves the shown choice as it is instead of reading past the array.
    if (w < 0 || w > 3)
        return;
    for (int i = 0; i < 4; ++i)
        showActive (*buttons[i], i == w);
}

void LFOComp::setModeButton (SvgAndTextButtonVarlo& button)
{
    // Buttons are compared by address, so pass hzModeButton or beatModeButton itself; another
    // button would switch both off. Unlike showActive(), this does not restore the toggle state.
    for (auto* b : { &hzModeButton, &beatModeButton })
        b->setActive (b == &button);
}

void LFOComp::paint (juce::Graphics& g)
{
    g.setColour (TsLookAndFeel::color_background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
}

void LFOComp::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    auto atLeast0 = [] (int v) { return juce::jmax (v, 0); };

    titleLabel.setBounds (5, 5, 36, 15);

    const int top = juce::jmin (H, 5);
    // Each height is capped by what the parts above left over, so a very low section yields empty
    // parts rather than negative sizes.
    const int r = atLeast0 (juce::jmin (H - top, 15));
    int rest = H - top - r;

    const int c = atLeast0 (W - 5);
    // The top row is filled from the right. With W = 200 the retrigger button spans 165..195 and
    // the attack group gets the 60 px from 100 to 160.
    const int t = juce::jmin (c, 30);
    retriggerButton.setBounds (c - t, top, t, r);

    const int a = atLeast0 (c - t - 5);
    const int g = juce::jmin (a, 60);
    const int x = a - g;
    attackCaption.setBounds (x, top, (int) (0.3 * g), r);
    // The box starts at 18 % of the group although the caption reaches to 30 %, so their bounds
    // overlap: 110..158 against 100..118 in that example.
    attackSlider.setBounds (x + (int) (0.18 * g), top, (int) (0.8 * g), r);

    const int gap = juce::jmin (rest, 10);
    // The display grows to at most 90 px. For H = 200 it spans 30..120 and leaves 80 for the band
    // below.
    const int d = atLeast0 (juce::jmin (rest - gap, 90));
    display.setBounds (20, top + r + gap, atLeast0 (W - 40), d);
    rest = atLeast0 (rest - gap - d);

    // Waveform buttons in a centred row of 94 px (it overhangs a narrower section).
    const int b = juce::jmin (rest, 50);
    // The band hangs from the bottom edge, so spare height in a tall section falls between the
    // display and the buttons.
    const int bandY = H - b;
    const int buttonH = juce::jmin (b, 22);
    // 94 is four buttons of 22 plus three spaces of 2. With W = 200 the row starts at 53.
    const int x0 = (int) ((W - 94) * 0.5);
    int remaining = W - 2 * x0;
    int bx = x0;
    for (auto* button : { &sineButton, &triangleButton, &sawButton, &squareButton })
    {
        const int bw = atLeast0 (juce::jmin (remaining, 22));
        button->setBounds (bx, bandY, bw, buttonH);
        bx += bw;
        remaining -= bw;
        const int space = atLeast0 (juce::jmin (remaining, 2));
        bx += space;
        remaining -= space;
    }

    // The bottom row is aligned to the lower end of the band, keeping 6 px free under it: with H =
    // 200 and a full band of 50, s is 22, q is 15 and the row spans 179..194.
    const int s = atLeast0 (b - buttonH - 6);
    const int q = juce::jmin (s, 15);
    const int y = H - b + buttonH + s - q;

    const int L = juce::jmin (W, 5);
    const int g2 = atLeast0 (juce::jmin (W - L, 80));
    rateCaption.setBounds (L, y, (int) (0.4375 * g2), q);
    // As with the attack group, the box starts before the caption's bounds end.
    rateSlider.setBounds (L + (int) (0.35 * g2), y, (int) (0.7 * g2), q);

    // The mode buttons are placed from the right edge inwards. With W = 200, e is 110, the beat
    // button spans 180..195 and, after a 5 px space, the hertz button 155..175. In a narrow
    // section the hertz button is the first to shrink to nothing.
    const int e = atLeast0 (W - L - g2 - 5);
    const int wb = juce::jmin (e, 15);
    beatModeButton.setBounds (L + g2 + e - wb, y, wb, q);
    const int e2 = atLeast0 (e - wb - 5);
    const int wh = juce::jmin (e2, 20);
    hzModeButton.setBounds (L + g2 + e2 - wh, y, wh, q);
}
