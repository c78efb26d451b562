#pragma once

#include "synth/editor/sections/MidiControlComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A handle laid over a display. Dragging it turns the pointer's travel into a horizontal
// value on a log scale and a vertical value on a linear scale, inside a drag area given
// as fractions of the parent's size. It does not move itself: it stores where it should
// be (positionX/Y) and tells the owner, which applies the values and places it.
class DraggableComp : public juce::Component,
                      public MidiControlComp
{
public:
    DraggableComp();
    ~DraggableComp() override;

    std::function<void()> onDrag;

    double valueX = 0.0, valueY = 0.0;
    int dragStartX = 0, dragStartY = 0;
    int positionX = 0, positionY = 0;
    double minValueX = 0.001, maxValueX = 10.0;
    double minValueY = 0.0, maxValueY = 1.0;
    double minFractionX = 0.0, maxFractionX = 0.25;
    double minFractionY = 0.0, maxFractionY = 0.0;
    int size = 20;
    bool keepInsideX = false;
    bool showRing = false;
    bool enabled = true;
    // When set, a drag starts from where the values place the handle (not from its pixel place)
    // and moves them by its own travel only: a handle placed on whole pixels does not pull its
    // values to the pixel grid on the first step.
    bool dragFromValues = false;

    // Horizontal value at proportion t (0..1) of the drag area: logarithmic when both ends
    // are positive, linear otherwise (a log scale cannot start at 0).
    double valueXForProportion (double t) const;
    // Where valueX and valueY lie in the drag area, as proportions 0..1 (the inverse mappings).
    double proportionX() const;
    double proportionY() const;

    // Puts the handle (size x size) where its values lie in its parent's drag area.
    void placeAtValues();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    struct Area
    {
        double xLo, xHi, yLo, yHi;
    };
    Area dragArea (int handleWidth, int handleHeight) const;

    double startX = 0.0, startY = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableComp)
};
