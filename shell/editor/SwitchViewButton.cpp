/*
 * Shows two halves of which exactly one is selected, held in isMidiView, while the smoothed level
 * glides between them: 1 lights the left half, 0 the right. Clicks and toggleView() both end in
 * select(), which changes the state, aims the level and reports through onSwitch. paint() derives
 * faces, text colours and icon opacities from that one level, so they move together.
 */
#include "shell/editor/SwitchViewButton.h"

#include "ui/Translated.h"
#include "ui/TsLookAndFeel.h"

SwitchViewButton::SwitchViewButton()
{
    configureLabel (midiLabel, translated ("MIDI"));
    configureLabel (synthLabel, translated ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8"));
    synthImage.setTooltip (translated ("\xe5\x85\xb3\xe9\x97\xad\xe5\x86\x85\xe7\xbd\xae\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8"
                               "\xe4\xbb\xa5\xe4\xbd\xbf\xe7\x94\xa8\xe5\x85\xb6\xe4\xbb\x96\xe9\x9f\xb3\xe6\xba\x90"));
    for (juce::Component* child : { (juce::Component*) &midiLabel, (juce::Component*) &synthLabel,
                                     (juce::Component*) &noteImage, (juce::Component*) &noteOffImage,
                                     (juce::Component*) &sinusImage, (juce::Component*) &sinusOffImage,
                                     (juce::Component*) &synthImage, (juce::Component*) &synthImage2 })
        addAndMakeVisible (child);
    setSize (161, 19);
    // Starts showing the MIDI view, without a glide.
    setLevels ({ &level }, 1.0f);
}

SwitchViewButton::~SwitchViewButton() = default;

// Does not check whether the half is already selected: mouseUp() filters that out and toggleView()
// asks for the other half. The state changes before onSwitch runs, so the callback can read
// isMidiView.
void SwitchViewButton::select (bool midi)
{
    isMidiView = midi;
    aim (level, isMidiView);
    if (onSwitch)
        onSwitch();
}

void SwitchViewButton::toggleView()
{
    select (! isMidiView);
}

void SwitchViewButton::mouseUp (const juce::MouseEvent& e)
{
    // The press position decides, as at width 161, where x up to 80 is the MIDI half and 81
    // onwards the other.
    const bool midi = isOnMidiHalf (juce::roundToInt (e.mouseDownPosition.x));
    if (midi != isMidiView)
        select (midi);
}

// Each half explains itself; only the half not yet selected invites a click.
void SwitchViewButton::showPointerAt (int x)
{
    const bool midi = isOnMidiHalf (x);
    setTooltip (midi ? translated ("\xe5\x9c\xa8MIDI\xe7\x95\x8c\xe9\x9d\xa2\xe7\x94\x9f\xe6\x88\x90\xe5\x92\x8c\xe7\xbc\x96\xe8\xbe\x91"
                           "\xe9\x9f\xb3\xe4\xb9\x90\xe5\x88\x9b\xe4\xbd\x9c")
                     : translated ("\xe8\xb0\x83\xe6\x95\xb4\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8\xe5\x8f\x82\xe6\x95\xb0\xe5\xb9\xb6\xe5\x9c\xa8"
                           "\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8\xe7\x95\x8c\xe9\x9d\xa2\xe5\x88\x9b\xe5\xbb\xba\xe8\x87\xaa\xe5\xb7\xb1"
                           "\xe7\x9a\x84\xe5\xa3\xb0\xe9\x83\xa8\xe6\x95\xb0\xe9\x87\x8f"));
    // Follows isMidiView, not the gliding level, so the cursor is right even while the colours
    // still move.
    setMouseCursor (midi == isMidiView ? juce::MouseCursor::ParentCursor : juce::MouseCursor::PointingHandCursor);
}

void SwitchViewButton::mouseMove (const juce::MouseEvent& e)
{
    showPointerAt (e.x);
}

void SwitchViewButton::mouseEnter (const juce::MouseEvent& e)
{
    showPointerAt (e.x);
}

void SwitchViewButton::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::ParentCursor);
}

void SwitchViewButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int half = juce::jmin (w / 2, w), rest = w - half;
    // Capping the insets at the half's own width keeps the label widths below from going negative
    // in a very narrow widget.
    const int midiInset = juce::jmin (5, half), synthInset = juce::jmin (5, rest);
    midiLabel.setBounds (midiInset, 0, half - midiInset, h);
    synthLabel.setBounds (half + synthInset, 0, rest - synthInset, h);
    noteImage.setBounds (10, (h - 9) / 2, 9, 9);
    // The on and off icons share their bounds, so their cross-fade in paint() happens in place.
    noteOffImage.setBounds (noteImage.getBounds());
    sinusImage.setBounds (proportionOfWidth (0.5f) + 10, (h - 5) / 2, 8, 5);
    sinusOffImage.setBounds (sinusImage.getBounds());
    synthImage.setBounds (w - 18, (h - 15) / 2, 15, 15);
    // Reads synthLabel's position, so that label has to be placed first. At width 161 it starts at
    // 85, which puts this icon at 61, on the left half.
    synthImage2.setBounds (synthLabel.getX() - 24, (h - 15) / 2, 15, 15);
}

void SwitchViewButton::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int half = juce::jmin (w / 2, w), r = w - half;
    const float v = level.getCurrentValue();
    const auto dark = darkFace();
    const auto accent = TsLookAndFeel::color_accent1;

    g.setColour (accent.interpolatedWith (dark, 1.0f - v));
    // Runs past the middle so that its rounded right corners end up under the right part: at width
    // 161 it is 161 - 77 = 84 wide while the right part starts at 80. The right part must
    // therefore be drawn second.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) (w - (w / 2 - 3)), (float) h, 3.0f);
    midiLabel.setColour (juce::Label::textColourId, dark.interpolatedWith (TsLookAndFeel::color_grey, 1.0f - v));

    // The right part's inner corners are squared, which also covers the left part's overhang.
    g.setColour (accent.interpolatedWith (dark, v));
    g.fillRoundedRectangle ((float) half, 0.0f, (float) (w - half), (float) h, 3.0f);
    // Squares the left end only: at width 161 this fills 41 of the right part's 81 pixels and
    // leaves the outer corners round.
    g.fillRect (half, 0, r - r / 2, h);
    synthLabel.setColour (juce::Label::textColourId, dark.interpolatedWith (TsLookAndFeel::color_grey, v));

    // Each pair's opacities add up to 1; at level 1 the note icon is on and the sinus icon off.
    noteImage.setAlpha (v);
    noteOffImage.setAlpha (1.0f - v);
    sinusImage.setAlpha (1.0f - v);
    sinusOffImage.setAlpha (v);
}
