#include "ui/TooltipHelper.h"

#include <cmath>

TooltipHelper::TooltipHelper (const juce::LookAndFeel& lookAndFeel)
    : font (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold),
      textColour (lookAndFeel.findColour (juce::TooltipWindow::textColourId))
{
}

int TooltipHelper::widthOf (const juce::String& text) const
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

void TooltipHelper::splitLines (const juce::String& text, juce::StringArray& lines, bool atBlanks) const
{
    for (auto c : text)
    {
        if (lines.isEmpty())
            lines.add ({});

        auto& line = lines.getReference (lines.size() - 1);
        line += juce::String::charToString (c);
        if (widthOf (line) <= maxWidth)
            continue;

        // A line whose only blank is its first character began at an earlier break: taking
        // the tail from that blank would move the whole line and leave an empty one behind,
        // so it breaks at the overflowing character like a line without blanks.
        const int lastBlank = line.lastIndexOfChar (' ');
        const int tailStart = (atBlanks && lastBlank > 0) ? lastBlank : line.length() - 1;
        auto tail = line.substring (tailStart);
        line = line.substring (0, tailStart);
        lines.add (tail);
    }
}
