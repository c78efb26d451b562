/*
 * Sets up and lays out the controls of one oscillator and stands between its two wave displays and
 * the owner's position getter. The displays are given this component as their getter, and
 * getPosition() passes their question on, so no position is stored here. First values are set
 * silently, and nothing here reacts to a control: an owner attaches its own handlers and calls
 * setCompEnabled() when the oscillator is switched. The layout has three columns, with the
 * displays in the middle, pan and level on the left and the position slider on the right.
 */
#include "synth/editor/sections/OscComp.h"

namespace
{
const juce::Colour oscCaptionColour = TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0x80);

// Gives pan and level one look. The range comes before the value because setValue() clamps to the
// range in force, and the starting value doubles as the one a double click restores.
void styleOscKnob (juce::Slider& s, double min, double max, double step, double value, const juce::String& tip)
{
    s.setRange (min, max, step);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 10);
    s.setTextValueSuffix (" ");
    // No notification: a queued one would write this starting value over the sound later.
    s.setValue (value, juce::dontSendNotification);
    s.setDoubleClickReturnValue (true, value);
    s.setColour (juce::Slider::rotarySliderFillColourId, TsLookAndFeel::color_accent1);
    s.setTooltip (tip);
}

void styleOscCaption (juce::Label& l, const juce::String& text, juce::Justification just)
{
    l.setText (text, juce::dontSendNotification);
    l.setJustificationType (just);
    l.setColour (juce::Label::textColourId, oscCaptionColour);
}
} // namespace

// The getter is kept by reference and must outlive this component. The displays are constructed
// before posGetter is bound, because members are built in order of declaration, so a position can
// be asked for only after that.
OscComp::OscComp (WavetableComp<float>::PosGetter& getter, int index)
    : waveDisplay (*this, index), waveOverview (*this, index), posGetter (getter)
{
    // Outlines in the background colour leave the box without a visible edge; it stands out
    // against the brighter body that paint() fills.
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::focusedOutlineColourId })
        categoryBox.setColour (id, TsLookAndFeel::color_background);
    categoryBox.setTooltip (juce::translate (juce::CharPointer_UTF8 ("\xe9\x80\x89\xe6\x8b\xa9\xe4\xb8\x80\xe4\xb8\xaa\xe6\xb3\xa2\xe8\xa1\xa8\xe5\x88\x86\xe7\xb1\xbb"))); // 选择一个波表分类
    waveList.comboBox.setTooltip (juce::translate (juce::CharPointer_UTF8 ("\xe5\x8d\x95\xe5\x87\xbb\xe9\x80\x89\xe6\x8b\xa9\xe4\xb8\x80\xe4\xb8\xaa\xe6\xb3\xa2\xe8\xa1\xa8\xe6\x88\x96\xe9\x80\x9a\xe8\xbf\x87\xe7\xae\xad\xe5\xa4\xb4\xe5\x88\x87\xe6\x8d\xa2\xe6\xb3\xa2\xe8\xa1\xa8"))); // 单击选择一个波表或通过箭头切换波表

    // The stack of all frames changes only with the frames: keep it as an image.
    waveOverview.showAllFrames = true;
    // JUCE reuses the cached image until the component is repainted, so new frames show once
    // waveOverview gets a repaint().
    waveOverview.setBufferedToImage (true);

    // Unlike the knobs, this slider gets no starting value and no double-click value here.
    posSlider.setRange (0.0, 100.0, 1.0);
    posSlider.setSliderStyle (juce::Slider::LinearVertical);
    posSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 10);
    posSlider.setTextValueSuffix (" %");
    posSlider.setColour (juce::Slider::trackColourId, TsLookAndFeel::color_accent1);
    posSlider.setTooltip (juce::translate (juce::CharPointer_UTF8 ("\xe8\xae\xbe\xe7\xbd\xae\xe6\xb3\xa2\xe8\xa1\xa8\xe4\xbd\x8d\xe7\xbd\xae"))); // 设置波表位置

    styleOscKnob (panSlider, -100.0, 100.0, 0.01, 0.0,
               juce::translate (juce::CharPointer_UTF8 ("\xe8\xb0\x83\xe6\x95\xb4\xe9\x9c\x87\xe8\x8d\xa1\xe5\x99\xa8\xe8\xbe\x93\xe5\x87\xba\xe7\x9a\x84\xe7\xab\x8b\xe4\xbd\x93\xe5\xa3\xb0\xe5\xb9\xb3\xe8\xa1\xa1"))); // 调整震荡器输出的立体声平衡
    styleOscCaption (panLabel, juce::translate (juce::CharPointer_UTF8 ("\xe5\xa3\xb0\xe8\xb1\xa1")), juce::Justification::centred); // 声象

    styleOscKnob (levelSlider, 0.0, 2.0, 0.01, 1.0,
               juce::translate (juce::CharPointer_UTF8 ("\xe8\xb0\x83\xe6\x95\xb4\xe9\x9c\x87\xe8\x8d\xa1\xe5\x99\xa8\xe7\x9a\x84\xe8\xbe\x93\xe5\x87\xba\xe7\x94\xb5\xe5\xb9\xb3"))); // 调整震荡器的输出电平
    styleOscCaption (levelLabel, juce::translate (juce::CharPointer_UTF8 ("\xe7\x94\xb5\xe5\xb9\xb3")), juce::Justification::centred); // 电平

    styleOscCaption (semitoneLabel, juce::translate (juce::CharPointer_UTF8 ("\xe5\x8d\x8a\xe9\x9f\xb3")) + ":", // 半音
                  juce::Justification (juce::Justification::left));
    // These are plain fields, so setting them does not refresh the label: "st" appears with the
    // next setValue() that writes the text.
    semitoneSlider.minimum = -24.0;
    semitoneSlider.maximum = 24.0;
    semitoneSlider.unit = "st";
    semitoneSlider.doubleClickValue = 0.0;
    semitoneSlider.doubleClickEnabled = true;

    // Order matters where bounds overlap, since later children lie in front: waveDisplay covers
    // waveOverview, and semitoneSlider covers the end of its label.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &categoryBox, &waveList, &waveOverview, &waveDisplay, &posSlider,
                                                                        &panSlider, &panLabel, &levelSlider, &levelLabel,
                                                                        &semitoneLabel, &semitoneSlider })
        addAndMakeVisible (c);
}

OscComp::~OscComp() = default;

double OscComp::getPosition (int index)
{
    return posGetter.getPosition (index);
}

// The constructor already uses the accent colours, so a section that starts switched off needs
// this call to turn grey.
void OscComp::setCompEnabled (bool on)
{
    waveDisplay.setEnabled (on);
    const auto c = on ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_grey;
    levelSlider.setColour (juce::Slider::rotarySliderFillColourId, c);
    panSlider.setColour (juce::Slider::rotarySliderFillColourId, c);
    posSlider.setColour (juce::Slider::trackColourId, c);
    posSlider.setColour (juce::Slider::rotarySliderFillColourId, c);
}

void OscComp::paint (juce::Graphics& g)
{
    g.setColour (TsLookAndFeel::color_background_brighter1);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
}

void OscComp::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    // Each height is capped by what is left, so a low component shrinks its parts instead of
    // giving them negative sizes.
    const int top = juce::jmin (H, 10);
    const int rowH = juce::jmin (H - top, 20);
    categoryBox.setBounds ((int) (0.2 * W), top, (int) (0.3 * W), rowH);
    waveList.setBounds ((int) (0.5 * W), top, (int) (0.3 * W), rowH);

    const int gap = juce::jmin (H - top - rowH, 5);
    const int y2 = top + rowH + gap;
    const int R = H - y2;

    // The semitone row is reserved first and the displays get the rest: with H = 235, y2 is 35 and
    // R is 200, so the displays are 180 high and the row 20.
    const int bottomH = juce::jmin (R, 20);
    const juce::Rectangle<int> display ((int) (0.2 * W), y2, (int) (0.6 * W), R - bottomH);
    waveOverview.setBounds (display);
    waveDisplay.setBounds (display);

    const int D = (int) (0.6 * W);
    const int half = (int) (D * 0.5);
    const int q = (int) (half * 0.5);
    // The label runs on beneath the slider: with W = 500, q is 75, the label spans 90 to 185 and
    // the slider starts at 158.
    semitoneLabel.setBounds ((int) (0.2 * W) - 10, H - bottomH, q <= -20 ? 0 : q + 20, juce::jmax (bottomH, 0));
    semitoneSlider.setBounds ((int) (0.2 * W) + (int) (half * 0.32) + 10, H - bottomH, q, bottomH);

    posSlider.setBounds ((int) (0.8 * W), y2, (int) (0.2 * W), R < 5 ? 0 : R - 5);

    const int x = (int) (0.02 * W);
    const int width = (int) (0.2 * W);
    // Pan and level each take 0.4 of R and start half of R apart, which leaves a gap between them.
    // With R = 200 each is 80 high, 16 of it caption, at offsets 0 and 100.
    const int colH = (int) (0.4 * R);
    const int lblH = juce::jmin ((int) (0.2 * colH), colH);
    panLabel.setBounds (x, y2, width, lblH);
    panSlider.setBounds (x, y2 + lblH, width, colH - lblH);
    const int yL = y2 + (int) (0.5 * R);
    levelLabel.setBounds (x, yL, width, lblH);
    levelSlider.setBounds (x, yL + lblH, width, colH - lblH);
}
