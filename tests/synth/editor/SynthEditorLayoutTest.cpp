/*
 * Compares the bounds of the editor's sections with fixed pixel rectangles, then checks the child
 * order and a rendered snapshot. Each test opens its own editor through EditorFixture and reads
 * the section members directly. The first uses the size the editor opens with, the second resizes
 * it to extremes, and the third loads a program, lets it settle and samples two pixels.
 */
#include <gtest/gtest.h>

#include "SynthEditorFixture.h"
#include "support/Snapshot.h"

using namespace synthtest;

TEST (SynthEditorLayout, SectionsSitWhereTheWindowPutsThemAt1040x600)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The rectangles below hold only at this size, so another opening size ends the test here.
    ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1040, 600));

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> expected;
    };
    // Four columns start at x 0, 286, 572 and 676, ten pixels apart. In the first, the oscillator
    // ends at 15 + 154 = 169, where the filter starts, and the filter ends at 323, the foot of the
    // frame. The lower band follows ten pixels down, at 333.
    const Case cases[] = {
        { "osc1Group", e.osc1Group.getBounds(), { 0, 0, 276, 323 } },
        { "osc2Group", e.osc2Group.getBounds(), { 286, 0, 276, 323 } },
        { "osc1Comp", e.osc1Comp.getBounds(), { 0, 15, 276, 154 } },
        { "filter1Comp", e.filter1Comp.getBounds(), { 0, 169, 276, 154 } },
        { "osc2Comp", e.osc2Comp.getBounds(), { 286, 15, 276, 154 } },
        { "filter2Comp", e.filter2Comp.getBounds(), { 286, 169, 276, 154 } },
        { "subComp", e.subComp.getBounds(), { 572, 0, 94, 102 } },
        { "noiseComp", e.noiseComp.getBounds(), { 572, 107, 94, 102 } },
        { "unisonComp", e.unisonComp.getBounds(), { 572, 215, 94, 107 } },
        { "modMatrixComp", e.modMatrixComp.getBounds(), { 676, 0, 364, 323 } },
        { "modulatorGroup", e.modulatorGroup.getBounds(), { 0, 333, 666, 218 } },
        { "ampComp", e.ampComp.getBounds(), { 10, 359, 182, 182 } },
        { "envComp", e.envComp.getBounds(), { 197, 359, 182, 182 } },
        { "lfo1Comp", e.lfo1Comp.getBounds(), { 384, 359, 132, 182 } },
        { "lfo2Comp", e.lfo2Comp.getBounds(), { 521, 359, 132, 182 } },
        { "effectsArea", e.effectsArea, { 676, 333, 364, 218 } },
        { "delayComp", e.delayComp.getBounds(), { 686, 343, 133, 198 } },
        { "reverbComp", e.reverbComp.getBounds(), { 824, 343, 100, 198 } },
        { "driveComp", e.driveComp.getBounds(), { 929, 343, 100, 97 } },
        { "glideComp", e.glideComp.getBounds(), { 929, 443, 100, 97 } },
        { "headerComp", e.headerComp.getBounds(), { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.bounds, c.expected) << c.name;

    // Frames first, sections over them, in the order they were added.
    juce::Component* order[] = { &e.modulatorGroup, &e.osc1Group, &e.osc1Comp, &e.osc2Group, &e.osc2Comp, &e.subComp,
                                 &e.noiseComp, &e.unisonComp, &e.filter1Comp, &e.filter2Comp, &e.driveComp,
                                 &e.reverbComp, &e.delayComp, &e.ampComp, &e.envComp, &e.lfo1Comp, &e.lfo2Comp,
                                 &e.modMatrixComp, &e.headerComp, &e.glideComp };
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (e.getIndexOfChildComponent (order[i]), i) << i;
}

TEST (SynthEditorLayout, ShortWindowsGiveTheTopBandEverything)
{
    EditorFixture f;
    f.editor->setSize (800, 300);
    EXPECT_EQ (f.editor->osc1Group.getHeight(), 300);
    EXPECT_EQ (f.editor->ampComp.getHeight(), 0);
    EXPECT_EQ (f.editor->effectsArea.getHeight(), 0);
    // Five pixels cannot hold the columns, so the width stops at zero; the extra height leaves the
    // top band at 323.
    f.editor->setSize (5, 900);
    EXPECT_EQ (f.editor->subComp.getWidth(), 0);
    EXPECT_EQ (f.editor->osc1Group.getHeight(), 323);
}

TEST (SynthEditorLayout, TheWholeEditorDrawsWithAFactoryPreset)
{
    EditorFixture f;
    // A factory preset, as a program change brings it.
    f.synth->setCurrentProgram (3);
    // Timer callbacks need the message loop, so each turn renders a block and then pumps. The cap
    // of 100 turns keeps a timer that goes on running from hanging the test.
    for (int i = 0; i < 100 && f.synth->isTimerRunning(); ++i)
    {
        render (*f.synth, 512);
        EditorFixture::pump (5);
    }
    EditorFixture::pump (120);
    f.editor->setVisible (true); // icons draw only inside a visible chain
    const auto image = saveSnapshot (*f.editor, "synth_editor/whole_editor");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1040);
    // The background and the effects panel carry the palette's colours.
    EXPECT_EQ (image.getPixelAt (1035, 590), TsLookAndFeel::color_background);
    // This point is inside the effects area but left of the delay section (x 686) and below its
    // foot (y 541), so the panel's own fill shows.
    EXPECT_EQ (image.getPixelAt (678, 548), TsLookAndFeel::color_background_brighter1);
}
