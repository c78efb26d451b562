/*
 * Checks a header in two states: added to an editor but never given bounds, where it stays empty
 * and lets clicks through to the editor, and given a size directly, where it lays out its preset
 * box and save button.
 */
#include "synth/editor/SectionSnapshot.h"
#include "synth/editor/sections/HeaderComp.h"

#include <gtest/gtest.h>

TEST (HeaderComp, NeverLaidOutAtZeroSize)
{
    juce::Component editor;
    HeaderComp header;
    editor.addAndMakeVisible (header);
    editor.setSize (1040, 600);
    editor.setVisible (true);
    EXPECT_TRUE (header.getBounds().isEmpty());
    EXPECT_TRUE (header.presetComp.getBounds().isEmpty());
    EXPECT_TRUE (header.presetComp.presetBox.getBounds().isEmpty());
    EXPECT_EQ (header.presetComp.saveButton.getButtonText(), "Save");
    EXPECT_EQ (editor.getComponentAt (2, 2), &editor); // takes no clicks
}

TEST (HeaderComp, LayoutWhenGivenASize)
{
    HeaderComp header;
    header.setSize (404, 34);
    EXPECT_EQ (header.presetComp.getBounds(), juce::Rectangle<int> (102, 2, 100, 30));
    auto& preset = header.presetComp;
    // Relative to presetComp, not the header; the box ends at 2 + 67 = 69, where the button
    // begins.
    EXPECT_EQ (preset.presetBox.getBounds(), juce::Rectangle<int> (2, 2, 67, 26));
    EXPECT_EQ (preset.saveButton.getBounds(), juce::Rectangle<int> (69, 2, 28, 26));
    sectiontest::drawSection (header, 404, 34, "HeaderComp");
}
