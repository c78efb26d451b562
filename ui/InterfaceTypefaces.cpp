#include "ui/InterfaceTypefaces.h"

#if JUCE_LINUX || JUCE_BSD
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace
{
// A code point no font assigns: its outline is the face's missing-glyph shape.
constexpr juce::juce_wchar unassignedCharacter = 0x10fffd;

// Texts every face must draw: Latin labels and the Chinese category names.
const char* const latinSample = "Aa09";
const juce::String chineseSample() { return juce::CharPointer_UTF8 ("\xe5\x85\xa8\xe9\x83\xa8\xe4\xb8\xad\xe6\x96\x87"); } // 全部中文

juce::String outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Path path;
    if (! typeface.getOutlineForGlyph ((int) character, path))
        return {};
    return path.toString();
}

InterfaceTypefaces defaultTypefaces()
{
    InterfaceTypefaces faces;
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    faces.regular = juce::Font::getDefaultTypefaceForFont (font);
    faces.bold = juce::Font::getDefaultTypefaceForFont (font.boldened());
    if (faces.bold == nullptr)
        faces.bold = faces.regular;
    faces.source = "the framework's default typeface";
    faces.usesFallback = true;
    return faces;
}

#if JUCE_MAC
InterfaceTypefaces systemPingFang()
{
    InterfaceTypefaces faces;
    const juce::Font font ("PingFang SC", 12.0f, juce::Font::plain);
    faces.regular = juce::Typeface::createSystemTypefaceFor (font);
    faces.bold = juce::Typeface::createSystemTypefaceFor (font.boldened());
    if (faces.bold == nullptr)
        faces.bold = faces.regular;
    faces.source = "PingFang SC";
    return faces;
}
#endif

// The framework reads a face from memory without checking that FreeType could open it and
// crashes on data that is not a font; FreeType is asked first.
bool isReadableFont (const juce::MemoryBlock& data)
{
#if JUCE_LINUX || JUCE_BSD
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()), (FT_Long) data.getSize(), 0, &face) == 0
                    && face != nullptr && face->ascender - face->descender > 0;
    if (face != nullptr)
        FT_Done_Face (face);
    FT_Done_FreeType (library);
    return ok;
#else
    return data.getSize() > 0;
#endif
}

InterfaceTypefaces createProcessTypefaces()
{
#if JUCE_MAC
    auto faces = systemPingFang();
    if (faces.regular != nullptr)
        return faces;
#endif
    auto loaded = loadInterfaceTypefaces (chineseTypefaceCandidates());
    if (loaded.usesFallback)
        juce::Logger::writeToLog ("Tavik Synth: no font covering Simplified Chinese was found; "
                                  "Chinese texts are drawn with " + loaded.source + " and may show as boxes.");
    return loaded;
}
} // namespace

bool typefaceCovers (juce::Typeface& typeface, const juce::String& text)
{
    const auto missing = outlineOf (typeface, unassignedCharacter);
    for (auto c : text)
    {
        if (c == ' ')
            continue;
        const auto outline = outlineOf (typeface, c);
        if (outline.isEmpty() || outline == missing)
            return false;
    }
    return true;
}

juce::Typeface::Ptr loadTypefaceFromFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || ! isReadableFont (data))
        return nullptr;
    // The face copies the data; the block can go.
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (typeface == nullptr || typeface->getAscent() <= 0.0f)
        return nullptr;
    return typeface;
}

InterfaceTypefaces loadInterfaceTypefaces (const std::vector<TypefaceFileCandidate>& candidates)
{
    const auto sample = juce::String (latinSample) + chineseSample();
    for (auto& candidate : candidates)
    {
        auto regular = loadTypefaceFromFile (candidate.regular);
        if (regular == nullptr || ! typefaceCovers (*regular, sample))
            continue;

        InterfaceTypefaces faces;
        faces.regular = regular;
        if (candidate.bold != juce::File())
            faces.bold = loadTypefaceFromFile (candidate.bold);
        if (faces.bold == nullptr || ! typefaceCovers (*faces.bold, sample))
            faces.bold = regular;
        faces.source = candidate.regular.getFullPathName();
        return faces;
    }
    return defaultTypefaces();
}

std::vector<TypefaceFileCandidate> chineseTypefaceCandidates()
{
    // Single-face Simplified Chinese fonts first; a collection gives its first face, which in
    // WenQuanYi is the Simplified Chinese proportional one and in Noto CJK the Japanese one
    // (its forms differ from Simplified Chinese in places), so Noto CJK's collection comes last.
    // Droid Sans Fallback is left out: it has no Latin letters.
    const juce::File fonts ("/usr/share/fonts");
    return {
        { fonts.getChildFile ("opentype/noto/NotoSansCJKsc-Regular.otf"), fonts.getChildFile ("opentype/noto/NotoSansCJKsc-Bold.otf") },
        { fonts.getChildFile ("opentype/noto/NotoSansSC-Regular.otf"), fonts.getChildFile ("opentype/noto/NotoSansSC-Bold.otf") },
        { fonts.getChildFile ("truetype/wqy/wqy-microhei.ttc"), {} },
        { fonts.getChildFile ("truetype/wqy/wqy-zenhei.ttc"), {} },
        { fonts.getChildFile ("opentype/noto/NotoSansCJK-Regular.ttc"), fonts.getChildFile ("opentype/noto/NotoSansCJK-Bold.ttc") },
    };
}

const InterfaceTypefaces& getInterfaceTypefaces()
{
    static const InterfaceTypefaces faces = createProcessTypefaces();
    return faces;
}
