#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The window's size limits as its resize corner applies them. The corner also says when the
// user's drag starts and ends: only such a drag is the user's choice of a size (hosts resize
// the window too; an embedding host does so while it opens it).
class CornerResizeLimits : public juce::ComponentBoundsConstrainer
{
public:
    std::function<void()> onDragStart, onDragEnd;

    bool isDragging() const noexcept { return dragging; }

    void resizeStart() override
    {
        dragging = true;
        if (onDragStart)
            onDragStart();
    }

    void resizeEnd() override
    {
        dragging = false;
        if (onDragEnd)
            onDragEnd();
    }

private:
    bool dragging = false;
};
