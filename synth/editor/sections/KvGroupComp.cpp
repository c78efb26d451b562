/*
 * Places a section's toggle and title in the tab and paints the tabs and body behind them. The
 * public fields are read on each layout and paint, so after changing one the caller has to trigger
 * these itself.
 */
#include "synth/editor/sections/KvGroupComp.h"

#include <cmath>

KvGroupComp::KvGroupComp()
{
    addAndMakeVisible (toggle);
    addAndMakeVisible (titleLabel);
}

KvGroupComp::~KvGroupComp() = default;

void KvGroupComp::setGroupName (juce::String name)
{
    titleLabel.setText (name, juce::dontSendNotification);
    // The measured width is stored, so a later, longer name keeps it unless titleWidth is set back
    // to 0 first.
    if (titleWidth <= 0)
    {
        titleWidth = (int) std::ceil (titleLabel.getFont().getStringWidthFloat (name)) + 30;
        resized();
    }
}

void KvGroupComp::resized()
{
    const int w = getWidth(), h = getHeight();
    int titleX = 5;
    if (hasToggle)
    {
        toggle.setBounds (10, 5, 10, 10);
        titleX = 20;
    }
    titleLabel.setBounds (titleX, 5, std::min (titleWidth, w) - 20, std::min (tabHeight, h) - 5);
}

void KvGroupComp::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int tab = std::min (tabHeight, h);
    const int titleTab = std::min (titleWidth, w);

    TsLookAndFeel::drawFancyTab (g, colour, { 0, 0, titleTab, tab }, 5, 1, false, false);
    if (hasRightTab)
    {
        // The title tab has priority: at 200 px with a 70 px title, the right tab shrinks from 150
        // to 130.
        const int right = std::min (rightTabWidth, w - titleTab);
        TsLookAndFeel::drawFancyTab (g, colour, { w - right, 0, right, tab }, 5, 1, true, false);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (juce::Rectangle<int> (0, tab, w, h - tab).toFloat(), 5.0f);
    // The body's top-left corner sits under the title tab: square.
    g.fillRect (0, tab, 10, 10);
}
