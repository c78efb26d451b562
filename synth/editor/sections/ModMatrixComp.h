#pragma once

#include "synth/editor/sections/KvGroupComp.h"
#include "synth/editor/sections/MatrixSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// The modulation matrix: how strongly each of four sources (amplitude envelope, modulation
// envelope, LFO 1, LFO 2; the columns) drives each of nine destinations (the rows), as 36
// bars from -1 to 1, under a frame with an on/off toggle and randomise / clear buttons.
class ModMatrixComp : public juce::Component
{
public:
    static constexpr int numSources = 4;
    static constexpr int numDestinations = 9;
    static constexpr int rowHeight = 29;

    ModMatrixComp();
    ~ModMatrixComp() override;

    static int sliderIndex (int source, int destination) { return source * numDestinations + destination; }

    std::array<MatrixSlider, numSources * numDestinations> depthSliders;
    std::array<juce::Label, numDestinations> rowLabels;
    std::array<juce::Label, numSources> columnLabels;
    juce::TextButton randomiseButton, clearButton;
    KvGroupComp group; // painted by the matrix; its toggle and title are the matrix's children

    juce::Rectangle<int> rowLabelArea, columnLabelArea, cornerArea, gridArea;
    std::array<juce::Rectangle<int>, numSources> columnUnderlines;
    std::vector<juce::Rectangle<int>> rowSeparators;
    juce::Colour envelopeColour, lfoColour;

    // On: accent colours; off: everything grey. The bars stay usable and keep their values.
    void setCompEnabled (bool enabled);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixComp)
};
