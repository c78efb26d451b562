#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Breaks tooltip texts into lines no wider than maxWidth pixels, for the tooltip's size and
// painting. Built afresh for each tip.
struct TooltipHelper
{
    explicit TooltipHelper (const juce::LookAndFeel& lookAndFeel);

    bool splitAtBlanks = true;
    float fontHeight = 13.0f;
    int maxWidth = 400;
    juce::Font font;
    juce::Colour textColour;

    // Appends the lines of text to lines. Text with blanks breaks at the last blank of an
    // overflowing line, the blank starting the next line; text without (Chinese) breaks
    // before the character that overflows.
    void splitLines (const juce::String& text, juce::StringArray& lines, bool splitAtBlanks) const;

    // Whole pixels the text takes in the font.
    int widthOf (const juce::String& text) const;
};
