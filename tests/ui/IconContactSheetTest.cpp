// Draws every icon state, large and at the size the editors show it, on the panel colours,
// and writes the sheet to <build>/snapshots/icon_contact_sheet.png for a person to look at.
#include "ui/SvgImage.h"

#include "support/Snapshot.h"
#include "ui/IconTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// One line of the sheet. The base joined with each entry of states gives a resource name, so the
// entries are suffixes with their leading underscore.
struct SheetRow
{
    juce::String base;
    juce::StringArray states;
    juce::Colour recolourTo; // transparent: as drawn
};

// Must equal the violet in the artwork exactly, or replaceColour finds nothing and the row looks
// as drawn.
const juce::Colour sheetViolet (0xffbc87ff);

juce::Array<SheetRow> sheetRows()
{
    juce::Array<SheetRow> rows;
    for (auto base : { "settings", "arrow_left", "arrow_right", "arrow_down", "save", "edit", "delete", "sound_preset", "undo", "redo" })
        rows.add ({ base, { "_svg", "_hover_svg" }, {} });
    rows.add ({ "star", { "_svg", "_hover_svg", "_active_svg" }, {} });
    rows.add ({ "synth", { "_svg", "_hover_svg", "_active_svg" }, {} });
    for (auto base : { "rewind", "play", "stop" })
        rows.add ({ base, { "_svg", "_hover_svg", "_active_svg" }, {} });
    // Three rows for each icon: the default Colour is transparent and means no recolouring, the
    // other two are accents. With the 15 rows before and the 2 after, 9 * 3 makes 44.
    for (auto base : { "lp", "bp", "hp", "sine", "tri", "rect", "saw", "hzrate", "beatrate" })
        for (auto accent : { juce::Colour(), juce::Colour (0xfffabb42), juce::Colour (0xff54d9ff) })
            rows.add ({ base, { "_svg", "_hover_svg", "_active_svg" }, accent });
    rows.add ({ "note", { "_svg", "_off_svg" }, {} });
    rows.add ({ "sinus", { "_svg", "_off_svg" }, {} });
    return rows;
}

// One cell: the icon in a large box and in the small box it gets in the editors.
void drawCell (juce::Graphics& g, const juce::String& resource, juce::Colour recolourTo, int x, int y)
{
    // The large box takes x 0 to 47 and the small one 54 to 67, which fits the cell width of 76.
    // The small icon is centred against the large one, (48 - 14) / 2 = 17 pixels down.
    for (const auto& [size, offset] : { std::pair<int, int> { 48, 0 }, std::pair<int, int> { 14, 54 } })
    {
        SvgImage image (resource, 1.0);
        if (! recolourTo.isTransparent())
            image.replaceColour (sheetViolet, recolourTo);
        image.setBounds (0, 0, size, size);
        image.setVisible (true);
        g.drawImageAt (icontest::snapshot (image), x + offset, y + (48 - size) / 2);
    }
}
} // namespace

TEST (IconContactSheet, EveryIconStateDrawsOnBothPanelColours)
{
    const auto rows = sheetRows();
    const int cellW = 76, rowH = 56, labelW = 110, columns = 3;
    // 110 + 3 * 76 = 338 for each half, so the sheet is 816 wide, with the last 140 for the
    // product icon. 44 rows of 56 and a margin of 10 make it 2474 high.
    const int half = labelW + columns * cellW;
    juce::Image sheet (juce::Image::ARGB, 2 * half + 140, rows.size() * rowH + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1d1f34));
    g.setColour (juce::Colour (0xff26293c));
    // The right half gets the second panel colour; the left half and the strip for the product
    // icon keep the first.
    g.fillRect (half, 0, half, sheet.getHeight());
    g.setFont (12.0f);

    int y = 5;
    for (const auto& row : rows)
    {
        for (int side = 0; side < 2; ++side)
        {
            const int x0 = side * half;
            g.setColour (juce::Colour (0xffd1d2d7));
            // toDisplayString (false) leaves out the alpha, so a recoloured row reads like "lp
            // #FABB42".
            g.drawText (row.base + (row.recolourTo.isTransparent() ? "" : " #" + row.recolourTo.toDisplayString (false)),
                        x0 + 4, y, labelW - 8, 48, juce::Justification::centredLeft);
            for (int i = 0; i < row.states.size(); ++i)
            {
                const auto resource = row.base + row.states[i];
                // An EXPECT lets the loop go on, so one run names each missing drawing.
                EXPECT_NE (SvgCache::get (resource), nullptr) << resource;
                drawCell (g, resource, row.recolourTo, x0 + labelW + i * cellW, y);
            }
        }
        y += rowH;
    }

    int size = 0;
    const auto* data = BinaryData::getNamedResource ("TAVIK_Icon_png", size);
    // Clamping keeps a negative size from turning into a huge size_t.
    const auto icon = juce::ImageFileFormat::loadFrom (data, (size_t) juce::jmax (0, size));
    // A failure here ends the test before the sheet is saved.
    ASSERT_TRUE (icon.isValid());
    g.drawImageWithin (icon, 2 * half + 6, 5, 128, 128, juce::RectanglePlacement::centred);
    g.drawImageWithin (icon, 2 * half + 6, 140, 20, 20, juce::RectanglePlacement::centred);
    g.setColour (juce::Colour (0xffd1d2d7));
    g.drawText ("TAVIK SYNTH", 2 * half + 31, 140, 100, 20, juce::Justification::centredLeft);

    EXPECT_TRUE (saveSnapshot (sheet, "icon_contact_sheet").existsAsFile());
}
