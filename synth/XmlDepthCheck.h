#pragma once

#include <juce_core/juce_core.h>

// The framework's XML parser recurses once per nested element, so a hostile text nested
// deep enough overflows the stack. This walks the text the way that parser reads it
// (header, document type, comments, processing instructions, tags, quoted attribute
// values, CDATA, text and entities) without recursing, and says whether every element
// stays within `maxDepth`.
//
// It accepts only what it can follow step by step with the parser: anything the parser
// would read differently (an unterminated construct, an attribute without a quoted value,
// an entity other than the five predefined ones and character references, which a
// document type could expand into more elements) is refused. Our own states never hold
// such text.
namespace xmldepth
{
bool nestsWithin (const juce::String& text, int maxDepth);
} // namespace xmldepth
