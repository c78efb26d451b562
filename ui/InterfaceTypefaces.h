#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The typefaces every text of the interface is drawn with. The interface shows Chinese
// texts, and the framework has no glyph fallback between fonts, so one face must cover
// both Latin and Simplified Chinese. On macOS that is the system's "PingFang SC"; on
// Linux a font file that the system has, loaded from memory because the framework's own
// font scan skips font collections (.ttc).
struct InterfaceTypefaces
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;   // the regular face when no bold face exists
    juce::String source;        // the file or system name the faces came from
    bool usesFallback = false;  // true when no Chinese face was found: the framework's default face
};

// A regular font file and, when the family has one, its bold companion.
struct TypefaceFileCandidate
{
    juce::File regular;
    juce::File bold;
};

// The process-wide faces: loaded on first use, then shared and never changed.
const InterfaceTypefaces& getInterfaceTypefaces();

// Builds the faces from the first candidate whose face covers Latin and Chinese; without
// one, the framework's default sans-serif face (usesFallback true).
InterfaceTypefaces loadInterfaceTypefaces (const std::vector<TypefaceFileCandidate>& candidates);

// The font files of Linux systems that may cover Simplified Chinese, best first.
std::vector<TypefaceFileCandidate> chineseTypefaceCandidates();

// Loads a font file (its first face) from memory; null when the file cannot be read or parsed.
juce::Typeface::Ptr loadTypefaceFromFile (const juce::File& file);

// True when the face draws real outlines for every character of text (not its missing-glyph shape).
bool typefaceCovers (juce::Typeface& typeface, const juce::String& text);
