#pragma once

#include <juce_core/juce_core.h>

// An interface text through the current translation; the literal is UTF-8 (most are Chinese).
inline juce::String translated (const char* utf8)
{
    return juce::translate (juce::String (juce::CharPointer_UTF8 (utf8)));
}
