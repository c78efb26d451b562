/*
 * Builds the panel of one envelope and lays it out in proportion to its size. The constructor adds
 * the frame, the curve, four captioned sliders and the title once; resized gives them their
 * places, and paint only fills the backdrop. The curve reads its values through the getter, of
 * which it keeps a reference, so the getter must outlive the panel.
 */
#include "synth/editor/sections/ADSRComp.h"

#include "ui/Translated.h"
ADSRComp::ADSRComp (ADSRCurveComp::ADSRGetter& getter, int envIndex)
    : curve (getter, envIndex)
{
    frame.margin = 1;
    frame.armFraction = 0.05f;
    frame.colour = TsLookAndFeel::color_accent2;
    // Added before the curve, so the curve lies in front where the two overlap.
    addAndMakeVisible (frame);
    addAndMakeVisible (curve);

    struct Stage
    {
        TextDragSlider& slider;
        juce::Label& caption;
        juce::String tooltip, word;
    };
    // The entries hold references, so the loop below configures the member sliders and captions
    // themselves.
    const Stage stages[] = {
        { attackSlider, attackCaption, translated ("\xe4\xb8\x8a\xe4\xb8\x8b\xe6\x8b\x96\xe5\x8a\xa8\xe6\x9d\xa5\xe6\x94\xb9\xe5\x8f\x98\xe8\xa7\xa6\xe5\x8f\x91\xe6\x97\xb6\xe9\x97\xb4"), translated ("\xe8\xa7\xa6\xe5\x8f\x91") }, // 上下拖动来改变触发时间, 触发
        { decaySlider, decayCaption, translated ("\xe4\xb8\x8a\xe4\xb8\x8b\xe6\x8b\x96\xe5\x8a\xa8\xe6\x9d\xa5\xe6\x94\xb9\xe5\x8f\x98\xe8\xa1\xb0\xe5\x87\x8f\xe6\x97\xb6\xe9\x97\xb4"), translated ("\xe8\xa1\xb0\xe5\x87\x8f") }, // 上下拖动来改变衰减时间, 衰减
        { sustainSlider, sustainCaption, translated ("\xe4\xb8\x8a\xe4\xb8\x8b\xe6\x8b\x96\xe5\x8a\xa8\xe6\x9d\xa5\xe6\x94\xb9\xe5\x8f\x98\xe4\xbf\x9d\xe6\x8c\x81\xe7\x94\xb5\xe5\xb9\xb3"), translated ("\xe4\xbf\x9d\xe6\x8c\x81") }, // 上下拖动来改变保持电平, 保持
        { releaseSlider, releaseCaption, translated ("\xe4\xb8\x8a\xe4\xb8\x8b\xe6\x8b\x96\xe5\x8a\xa8\xe6\x9d\xa5\xe6\x94\xb9\xe5\x8f\x98\xe9\x87\x8a\xe6\x94\xbe\xe6\x97\xb6\xe9\x97\xb4"), translated ("\xe9\x87\x8a\xe6\x94\xbe") }, // 上下拖动来改变释放时间, 释放
    };
    for (const auto& s : stages)
    {
        addAndMakeVisible (s.slider);
        s.slider.setTooltip (s.tooltip);
        addAndMakeVisible (s.caption);
        s.caption.setText (" " + s.word, juce::dontSendNotification);
        s.caption.setJustificationType (juce::Justification::centredLeft);
        // The cast picks the integer overload of withAlpha, where 0x66 is 102 of 255, or 40 %
        // opacity; a bare int would be ambiguous with the float overload.
        s.caption.setColour (juce::Label::textColourId, TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x66));
    }

    addAndMakeVisible (titleLabel);
    titleLabel.setJustificationType (juce::Justification::left);
    titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent1);
    titleLabel.setTooltip (translated ("\xe5\x8f\xaf\xe5\x9c\xa8\xe8\xb0\x83\xe5\x88\xb6\xe7\x9f\xa9\xe9\x98\xb5\xe7\xbb\x99\xe8\xbf\x99\xe4\xb8\xaa\xe5\x8c\x85\xe7\xbb\x9c\xe8\xae\xbe\xe7\xbd\xae\xe8\xb0\x83\xe5\x88\xb6\xe7\x9b\xae\xe6\xa0\x87")); // 可在调制矩阵给这个包络设置调制目标
}

ADSRComp::~ADSRComp() = default;

void ADSRComp::paint (juce::Graphics& g)
{
    g.setColour (TsLookAndFeel::color_background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
}

void ADSRComp::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // In a very small panel the fixed insets exceed the size: a width of 20 would give the frame
    // -10.
    auto atLeast0 = [] (int v) { return juce::jmax (v, 0); };

    titleLabel.setBounds (5, 5, 80, 12);
    frame.setBounds (15, (int) (0.15 * H), atLeast0 (W - 30), atLeast0 ((int) (0.6 * H)));
    // Sits 4 px inside the frame on each side, so both rectangles have to change together.
    curve.setBounds (19, (int) (0.15 * H) + 4, atLeast0 (W - 38), atLeast0 ((int) (0.6 * H) - 8));

    // At a height of 200 this gives y0 = 165, h = 30 and c = 15: captions from 165 to 180, sliders
    // from 180 to 195, and 5 px left below.
    const int y0 = (int) (0.8 * H) + 5;
    const int h = atLeast0 ((int) (0.2 * H) - 10);
    const int c = juce::jmin ((int) (0.5 * h), h);
    const int wi = W - 10;
    const int columnW = atLeast0 ((int) (0.25 * wi));

    TextDragSlider* const sliders[] = { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider };
    juce::Label* const captions[] = { &attackCaption, &decayCaption, &sustainCaption, &releaseCaption };
    for (int i = 0; i < 4; ++i)
    {
        // Computed from i each time rather than by adding up column widths, so truncation does not
        // accumulate. A width of 210 puts the columns at 5, 55, 105 and 155.
        const int x = (int) (wi * i / 4.0) + 5;
        captions[i]->setBounds (x, y0, columnW, c);
        sliders[i]->setBounds (x, y0 + c, columnW, h - c);
    }
}
