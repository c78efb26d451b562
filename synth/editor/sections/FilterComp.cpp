/*
 * Assembles one filter's panel and places its parts. The two constructors differ only in how the
 * response display gets its getters; both then call build(), which styles the controls, sets their
 * ranges and shows them. resized() derives every position from the current size alone and keeps no
 * state. No control is connected to a parameter here, so the owner has to attach its listeners.
 */
#include "synth/editor/sections/FilterComp.h"

#include "ui/Translated.h"
namespace
{
const juce::Colour filterCaptionColour = TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x66);

// The double-click value must lie within min..max. The value box is read-only, so values are set
// by dragging and not by typing.
void styleFilterKnob (juce::Slider& s, double min, double max, double step, double resetValue, const juce::String& tip)
{
    s.setRange (min, max, step);
    s.setDoubleClickReturnValue (true, resetValue);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 10);
    s.setColour (juce::Slider::rotarySliderFillColourId, TsLookAndFeel::color_accent2);
    s.setTooltip (tip);
}

void styleFilterCaption (juce::Label& l, const juce::String& text)
{
    l.setText (text, juce::dontSendNotification);
    l.setJustificationType (juce::Justification::centred);
    l.setColour (juce::Label::textColourId, filterCaptionColour);
}
} // namespace

FilterComp::FilterComp (FiltRespComp::CutoffGetter& c, FiltRespComp::ResonanceGetter& r, FiltRespComp::TypeGetter& t, int index)
    : response (c, r, t, index)
{
    build();
}

FilterComp::FilterComp (FiltRespComp::Getter& all, int index)
    : response (all, index)
{
    build();
}

FilterComp::~FilterComp() = default;

void FilterComp::build()
{
    const juce::String tips[] = { translated ("\xe8\xae\xbe\xe7\xbd\xae\xe4\xb8\xba\xe4\xbd\x8e\xe9\x80\x9a\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8"), translated ("\xe8\xae\xbe\xe7\xbd\xae\xe4\xb8\xba\xe5\xb8\xa6\xe9\x80\x9a\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8"), translated ("\xe8\xae\xbe\xe7\xbd\xae\xe4\xb8\xba\xe9\xab\x98\xe9\x80\x9a\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8") }; // 设置为低通滤波器, 设置为带通滤波器, 设置为高通滤波器
    SvgAndTextButtonVarlo* const types[] = { &lpButton, &bpButton, &hpButton };
    for (int i = 0; i < 3; ++i)
    {
        // The icons' own violet becomes the filter's accent.
        for (auto* image : { &types[i]->normalImage, &types[i]->hoverImage, &types[i]->activeImage })
            image->replaceColour (TsLookAndFeel::color_accent_svg_varlo, TsLookAndFeel::color_accent2);
        // tips and types are listed in the same order, as the index alone pairs a text with its
        // button.
        types[i]->setTooltip (tips[i]);
    }

    // titleWidth still holds its positive default here, so setGroupName() measures nothing and the
    // fixed 50 set next stands.
    group.setGroupName (translated ("\xe5\xbc\x80")); // 开
    group.titleWidth = 50;
    group.tabHeight = 15;
    group.colour = TsLookAndFeel::color_background;
    // The switch starts on without telling listeners, so this is not mistaken for a user's click.
    group.toggle.setToggleState (true, juce::dontSendNotification);
    group.toggle.setTooltip (translated ("\xe6\x97\x81\xe9\x80\x9a\x2f\xe6\xbf\x80\xe6\xb4\xbb\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8\xe7\x9a\x84\xe5\xa4\x84\xe7\x90\x86")); // 旁通/激活滤波器的处理

    // The knob holds a position, not hertz: FilterFreqSlider turns 0..1 into the frequency, and
    // the double-click value 1.0 is 20 kHz, fully open for a low-pass.
    styleFilterKnob (cutoffSlider, 0.0, 1.0, 0.0001, 1.0, translated ("\xe8\xae\xbe\xe7\xbd\xae\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8\xe7\x9a\x84\xe6\x88\xaa\xe6\xad\xa2\xe9\xa2\x91\xe7\x8e\x87")); // 设置滤波器的截止频率
    styleFilterCaption (cutoffLabel, translated ("\xe6\x88\xaa\xe9\xa2\x91")); // 截频
    // Same 0..100 scale as FiltRespComp::setHandleResonance(), so a knob value can be handed to
    // the handle unconverted.
    styleFilterKnob (resonanceSlider, 0.0, 100.0, 1.0, 0.0, translated ("\xe8\xae\xbe\xe7\xbd\xae\xe6\xbb\xa4\xe6\xb3\xa2\xe5\x99\xa8\xe5\x9c\xa8\xe6\x88\xaa\xe6\xad\xa2\xe9\xa2\x91\xe7\x8e\x87\xe5\xa4\x84\xe7\x9a\x84\xe5\x85\xb1\xe9\xb8\xa3")); // 设置滤波器在截止频率处的共鸣
    resonanceSlider.setTextValueSuffix (" %");
    styleFilterCaption (resonanceLabel, translated ("\xe5\x85\xb1\xe9\xb8\xa3")); // 共鸣

    // The group comes first because later siblings are drawn over earlier ones; its filled panel
    // would otherwise cover the controls.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &group, &response, &cutoffSlider, &cutoffLabel, &resonanceSlider,
                                                                        &resonanceLabel, &hpButton, &lpButton, &bpButton })
        addAndMakeVisible (c);
}

// Nothing to draw: the group paints the panel and the other children paint themselves.
void FilterComp::paint (juce::Graphics&) {}

void FilterComp::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    const int iw = juce::jmax (W - 20, 0);
    const int ih = juce::jmax (H - 20, 0);
    group.setBounds (10, 10, iw, ih);

    // Heights are taken off from the top, each capped by what is left. For H = 220 the frame is
    // 200 high, the tab 15 and the gap 10, so the content starts at 35 and is 165 high, ending 10
    // px above the frame's lower edge.
    const int tab = juce::jmin (ih, 15);
    const int rest = ih - tab;
    const int gap = juce::jmin (rest, 10);
    const int y0 = tab + gap;
    const int cH = juce::jmax (rest - gap - 10, 0);
    const int top = y0 + 10;

    // The controls are siblings of the group, not its children, so the frame's offset of 10 is
    // added to each x. With a frame 400 wide the knobs span 10..82, the response 90..330 and the
    // buttons 350..390.
    response.setBounds ((int) (0.2 * iw) + 10, top, (int) (0.6 * iw), cH);

    const int cw = (int) (0.18 * iw);
    // The cutoff block fills the upper half and the resonance block the lowest 40 %, leaving a
    // tenth between them; in each, the caption gets a fifth of the height.
    const int h1 = (int) (0.5 * cH);
    const int l1 = juce::jmin ((int) (0.2 * h1), h1);
    cutoffLabel.setBounds (10, top, cw, l1);
    cutoffSlider.setBounds (10, top + l1, cw, h1 - l1);
    const int yR = (int) (0.6 * cH) + top;
    const int h2 = (int) (0.4 * cH);
    const int l2 = juce::jmin ((int) (0.2 * h2), h2);
    resonanceLabel.setBounds (10, yR, cw, l2);
    resonanceSlider.setBounds (10, yR + l2, cw, h2 - l2);

    // Each button is 30 % high and they start 33 % apart, which leaves narrow gaps.
    const int bx = (int) (0.85 * iw) + 10;
    const int bw = juce::jmax ((int) (0.1 * iw), 0);
    const int bh = juce::jmax ((int) (0.3 * cH), 0);
    lpButton.setBounds (bx, top, bw, bh);
    bpButton.setBounds (bx, (int) (0.33 * cH) + top, bw, bh);
    hpButton.setBounds (bx, (int) (0.66 * cH) + top, bw, bh);
}
