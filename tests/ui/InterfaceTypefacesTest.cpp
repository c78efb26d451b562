/*
 * Checks that interface text, Chinese included, is drawn with real glyphs from one shared
 * typeface, and that font files which cannot serve are passed over. Glyph shapes are fetched
 * straight from the typeface and compared as path strings, so a missing character shows up as the
 * missing-glyph shape. Tests built on the fixture make a look-and-feel the process default,
 * because fonts and labels find their typeface through it. Some checks depend on the fonts
 * installed on the machine and are skipped without them.
 */
#include "tests/ui/LookAndFeelFixture.h"
#include "ui/InterfaceTypefaces.h"

namespace
{
using namespace juce;

const String chineseText()
{
    return CharPointer_UTF8 ("\xe5\x85\xa8\xe9\x83\xa8\xe9\xa2\x84\xe8\xae\xbe\xe6\x94\xb6\xe8\x97\x8f"); // 全部预设收藏
}

String outline (Typeface& typeface, juce_wchar c)
{
    // The character code is passed as the glyph number, so comparing outlines relies on typefaces
    // that number glyphs by character code.
    Path p;
    typeface.getOutlineForGlyph ((int) c, p);
    return p.toString();
}

// Where the test machine has no Chinese face, the layer falls back and these tests say so.
bool hasChineseFace()
{
    return ! getInterfaceTypefaces().usesFallback;
}

TEST (InterfaceTypefaces, ChineseTextIsDrawnAsGlyphsNotMissingBoxes)
{
    const auto& faces = getInterfaceTypefaces();
    // Stops here on null, because the lines below dereference the face.
    ASSERT_NE (faces.regular, nullptr);
    ASSERT_TRUE (hasChineseFace()) << "install fonts-wqy-microhei (tools/setup.sh)";

    // U+10FFFD is a private-use code point, which fonts normally leave unmapped, so its outline
    // serves as the missing-glyph shape.
    const auto missing = outline (*faces.regular, 0x10fffd);
    StringArray seen;
    // Iterates six whole characters, not the 18 UTF-8 bytes. They are all different, which the
    // duplicate check below needs.
    for (auto c : chineseText())
    {
        const auto shape = outline (*faces.regular, c);
        EXPECT_FALSE (shape.isEmpty()) << (int) c;
        EXPECT_NE (shape, missing) << "missing-glyph shape for " << (int) c;
        EXPECT_FALSE (seen.contains (shape)) << "two characters share one shape: " << (int) c;
        seen.add (shape);
    }
    // A space has no outline to compare, so it is left out.
    for (auto c : String ("Bass 12.5 dB"))
        if (c != ' ')
            EXPECT_NE (outline (*faces.regular, c), missing) << "Latin too: " << (int) c;
}

// TEST_F takes the suite name from the class, so an empty subclass names the suite and keeps the
// fixture's set-up.
class ChineseLabel : public uitest::DefaultLookAndFeel {};

TEST_F (ChineseLabel, RendersThroughTheDefaultLookAndFeel)
{
    Label label ({}, chineseText() + " Pads " + String (CharPointer_UTF8 ("\xe6\x89\x93\xe5\x87\xbb\xe4\xb9\x90"))); // 打击乐
    label.setFont (Font (18.0f));
    label.setBounds (0, 0, 260, 30);
    const auto image = uitest::drawn (260, 30, TsLookAndFeel::color_background, [&] (Graphics& g) { label.paintEntireComponent (g, true); });
    saveSnapshot (image, "ui/chinese_label");

    // The label is drawn with the one interface face, whatever font it asks for.
    EXPECT_EQ (label.getFont().getTypefacePtr(), lnf.regularTypeface);
    // Counts any difference from the fill, so antialiased glyph edges add to the total out of 260
    // x 30 = 7800 pixels.
    EXPECT_GT (uitest::pixelsOtherThan (image, image.getBounds(), TsLookAndFeel::color_background), 200);
}

TEST (InterfaceTypefaces, CandidatesWithoutLatinAndChineseAreSkipped)
{
    const File latinOnly ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const File chineseOnly ("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    if (latinOnly.existsAsFile())
        EXPECT_EQ (loadInterfaceTypefaces ({ { latinOnly, {} } }).usesFallback, true);
    if (chineseOnly.existsAsFile())
    {
        auto face = loadTypefaceFromFile (chineseOnly);
        ASSERT_NE (face, nullptr);
        EXPECT_TRUE (typefaceCovers (*face, chineseText()));
        EXPECT_FALSE (typefaceCovers (*face, "Aa")) << "this face has no Latin letters";
        EXPECT_TRUE (loadInterfaceTypefaces ({ { chineseOnly, {} } }).usesFallback);
    }
}

TEST (InterfaceTypefaces, UnreadableCandidatesFallBackToTheDefaultFace)
{
    auto garbage = File::createTempFile (".ttf");
    garbage.replaceWithText ("not a font");
    // Two kinds of failure: a path that does not exist, and a file that exists but holds no font,
    // offered as both regular and bold.
    const auto faces = loadInterfaceTypefaces ({ { File ("/nonexistent/font.ttf"), {} }, { garbage, garbage } });
    // Deleted before the checks, so that a failing ASSERT, which returns early, cannot leave the
    // file behind.
    garbage.deleteFile();

    EXPECT_TRUE (faces.usesFallback);
    ASSERT_NE (faces.regular, nullptr);
    EXPECT_NE (faces.bold, nullptr);
    EXPECT_EQ (loadTypefaceFromFile (File()), nullptr);
}

TEST (InterfaceTypefaces, LoadedOncePerProcessAndSharedByEveryLookAndFeel)
{
    TsLookAndFeel a, b;
    EXPECT_EQ (a.regularTypeface, b.regularTypeface);
    EXPECT_EQ (a.regularTypeface, getInterfaceTypefaces().regular);
    // Compares addresses: both calls must return the same object, not equal copies.
    EXPECT_EQ (&getInterfaceTypefaces(), &getInterfaceTypefaces());
    if (hasChineseFace())
        EXPECT_EQ (a.boldTypeface, a.regularTypeface) << "the found face has no bold companion";
}

class TypefaceLookup : public uitest::DefaultLookAndFeel {};

TEST_F (TypefaceLookup, EveryFontResolvesToTheRegularFace)
{
    // An unknown name, bold, italic and monospaced: none of these may lead to another face.
    const Font fonts[] = { Font ("Some Other Face", 16.0f, Font::bold), Font (12.0f), Font (Font::getDefaultMonospacedFontName(), 9.0f, Font::italic) };
    for (auto& f : fonts)
    {
        EXPECT_EQ (lnf.getTypefaceForFont (f), lnf.regularTypeface);
        EXPECT_EQ (f.getTypefacePtr(), lnf.regularTypeface) << f.getTypefaceName();
    }
    // Only the face is replaced; the requested height stays.
    EXPECT_FLOAT_EQ (Font ("Some Other Face", 16.0f, Font::bold).getHeight(), 16.0f);
}
} // namespace
