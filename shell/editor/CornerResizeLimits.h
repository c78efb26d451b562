#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The window's size limits as its resize corner applies them. The corner also says when the
// user's drag starts and ends, and which size it gave the window last: only that is the user's
// choice of a size. Hosts resize the window too (an embedding host while it opens it, and one
// that follows the window can send an older size back in the middle of a drag).
class CornerResizeLimits : public juce::ComponentBoundsConstrainer
{
public:
    std::function<void()> onDragStart, onDragEnd;

    bool isDragging() const noexcept { return dragging; }

    // The size the corner gave the window last, within the limits; empty before the first move.
    juce::Point<int> getChosenSize() const noexcept { return chosenSize; }

    void resizeStart() override
    {
        dragging = true;
        chosenSize = {};
        if (onDragStart)
            onDragStart();
    }

    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override
    {
        if (dragging)
            chosenSize = { bounds.getWidth(), bounds.getHeight() };
        juce::ComponentBoundsConstrainer::applyBoundsToComponent (component, bounds);
    }

    void resizeEnd() override
    {
        dragging = false;
        if (onDragEnd)
            onDragEnd();
    }

private:
    bool dragging = false;
    juce::Point<int> chosenSize;
};
