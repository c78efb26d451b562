/*
 * Draws one list row and animates its hover, selection and opacity. Mouse events and setSelected()
 * only set the targets of smoothed values and start the timer; each tick moves the values one step
 * and repaints, and the timer stops itself once all are at rest. Selection is exclusive among the
 * rows of one parent, and clicks are passed on through callbacks.
 */
#include "shell/editor/RowObject.h"

// `favourite` has three cases: above 0 gives a lit star, 0 an unlit one, and below 0 none at all.
RowObject::RowObject (const juce::String& rowName, const juce::String& rowDetail, int favourite)
    : name (rowName), detail (rowDetail)
{
    // Lengths are in steps, and a timer tick takes one step, so a blend lasts 7 ticks and a fade
    // 5.
    selection.reset (7);
    hover.reset (7);
    alpha.reset (5);
    selection.setCurrentAndTargetValue (0.0);
    hover.setCurrentAndTargetValue (0.0);
    alpha.setCurrentAndTargetValue (1.0);

    star.onClick = [this]
    {
        if (onFavouriteToggled)
            onFavouriteToggled();
    };
    star.toggleMode = true;
    // Only an active star has a fade to run: an idle timer per row adds up in a list of thousands.
    if (favourite > 0)
    {
        star.activeLevel.setTargetValue (1.0f);
        star.startTimerUnlessRunning();
    }

    if (favourite >= 0)
        addAndMakeVisible (star);
}

RowObject::~RowObject() = default;

void RowObject::startTimerUnlessRunning()
{
    // Starting a running JUCE timer again restarts its interval, so frequent calls could keep
    // delaying the tick.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void RowObject::setSelected (bool selected, bool notify)
{
    if (isSelected() == selected)
        return;

    // Selecting one row fades out any other selected sibling, without running that sibling's
    // onClick.
    if (selected)
        if (auto* parent = getParentComponent())
            for (auto* sibling : parent->getChildren())
                if (auto* row = dynamic_cast<RowObject*> (sibling); row != nullptr && row != this && row->isSelected())
                {
                    row->selection.setTargetValue (0.0);
                    row->startTimerUnlessRunning();
                }

    selection.setTargetValue (selected ? 1.0 : 0.0);
    startTimerUnlessRunning();

    // Runs last, so the callback finds the selection already moved.
    if (notify && onClick)
        onClick();
}

void RowObject::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    hover.setTargetValue (1.0);
    startTimerUnlessRunning();
}

void RowObject::mouseExit (const juce::MouseEvent&)
{
    auto* parent = getParentComponent();
    setMouseCursor (parent != nullptr ? parent->getMouseCursor() : juce::MouseCursor::NormalCursor);
    hover.setTargetValue (0.0);
    startTimerUnlessRunning();
}

void RowObject::mouseUp (const juce::MouseEvent& e)
{
    // The second release of a double click is left to mouseDoubleClick, so a double click runs
    // onClick once.
    if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() <= 1 && onClick)
        onClick();
}

void RowObject::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && onDoubleClick)
        onDoubleClick();
}

void RowObject::resized()
{
    star.setBounds (getWidth() - 26, (getHeight() - 15) / 2, 15, 15);
}

void RowObject::timerCallback()
{
    // Read before stepping, so the tick that takes the last step still counts as moving and the
    // timer stops on the next one.
    const bool selectionMoving = selection.isSmoothing();
    const bool hoverMoving = hover.isSmoothing();
    const bool alphaMoving = alpha.isSmoothing();

    if (selectionMoving)
        selection.getNextValue();
    if (hoverMoving)
        hover.getNextValue();
    if (alphaMoving)
        alpha.getNextValue();
    else if (! selectionMoving && ! hoverMoving)
        stopTimer();

    setAlpha ((float) alpha.getCurrentValue());
    repaint();
}

void RowObject::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto sel = (float) selection.getCurrentValue();
    const auto hov = (float) hover.getCurrentValue();
    // Selection is blended over hover, so a fully selected row looks the same hovered or not.
    const auto blend = [&] (juce::Colour rest, juce::Colour hovered, juce::Colour chosen)
    { return rest.interpolatedWith (hovered, hov).interpolatedWith (chosen, sel); };

    g.setFont (font);
    g.fillAll (blend (backgroundColour, hoverBackgroundColour, selectedBackgroundColour));

    const int nameX = juce::jmin (w, 20);
    const auto nameBox = nameArea.isEmpty() ? juce::Rectangle<int> (nameX, 0, w - nameX, h) : nameArea;
    g.setColour (blend (textColour, hoverTextColour, selectedTextColour));
    g.drawText (name, nameBox, juce::Justification::centredLeft, true);

    // The second text ends where the star begins, whether or not the star shows.
    const int detailX = juce::jmin (w, 86);
    auto detailBox = detailArea.isEmpty() ? juce::Rectangle<int> (detailX, 0, w - detailX, h) : detailArea;
    // In a row 300 wide the star is at 274; the default box starts at 86, is 214 wide and shrinks
    // by 26 to end at 274.
    detailBox.setWidth (juce::jmax (0, detailBox.getWidth() - (w - star.getX())));
    g.setColour (blend (detailColour, hoverDetailColour, selectedDetailColour));
    g.drawText (detail, detailBox, juce::Justification::centredLeft, true);

    g.setColour (borderColour);
    if (w > 0)
    {
        if ((borders & top) != 0)
            g.fillRect (0, 0, w, 2);
        if ((borders & bottom) != 0)
            g.fillRect (0, h - 2, w, 2);
    }
    if (h > 0)
    {
        if ((borders & left) != 0)
            g.fillRect (0, 0, 2, h);
        if ((borders & right) != 0)
            g.fillRect (w - 2, 0, 2, h);
    }
}
