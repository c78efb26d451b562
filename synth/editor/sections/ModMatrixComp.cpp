/*
 * Creates the grid of depth bars with its labels and buttons, lays it out and paints the panels
 * behind it. resized() computes the rectangles for panels, underlines and separators and stores
 * them; paint() just fills them, so a layout change belongs in resized(). Colours follow the
 * column: setCompEnabled() hands them to the child components and keeps two of them for the
 * underlines, which the matrix paints itself.
 */
#include "synth/editor/sections/ModMatrixComp.h"

#include "synth/editor/sections/SectionParts.h"
#include "ui/TsLookAndFeel.h"

namespace
{
// Columns 0 and 1 are the envelopes, 2 and 3 the LFOs; a changed source order must be matched
// here.
bool isEnvelopeColumn (int source) { return source < 2; }

juce::Colour columnColour (int source)
{
    return isEnvelopeColumn (source) ? TsLookAndFeel::color_accent1 : TsLookAndFeel::color_accent2;
}

void setSliderColour (juce::Slider& slider, juce::Colour colour)
{
    slider.setColour (juce::Slider::textBoxTextColourId, colour);
    slider.setColour (juce::Slider::trackColourId, colour);
}
} // namespace

ModMatrixComp::ModMatrixComp()
{
    const auto dimWhite = TsLookAndFeel::color_white.withAlpha ((juce::uint8) 0xb2);

    addAndMakeVisible (group.toggle);
    addAndMakeVisible (group.titleLabel);
    group.titleLabel.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent1);
    group.titleLabel.setTooltip (translated ("在调制矩阵中可以通过拖动相应元素来将一个调制器连接到目标参数"));
    group.hasRightTab = true;
    group.toggle.setToggleState (true, juce::dontSendNotification);
    group.toggle.setTooltip (translated ("旁通/激活所有调制处理"));

    for (int source = 0; source < numSources; ++source)
    {
        for (int destination = 0; destination < numDestinations; ++destination)
        {
            // Stored column by column: source 2, destination 3 is bar 2 * 9 + 3 = 21.
            auto& slider = depthSliders[(size_t) sliderIndex (source, destination)];
            addAndMakeVisible (slider);
            slider.setSliderStyle (juce::Slider::LinearBar);
            slider.setColour (juce::Slider::backgroundColourId, TsLookAndFeel::color_background_brighter1);
            slider.setTextBoxStyle (juce::Slider::TextBoxAbove, true, 40, 15);
            slider.setRange (-1.0, 1.0, 0.01);
            slider.setDoubleClickReturnValue (true, 0.0);
            slider.setVelocityBasedMode (true);
            // Drags follow the mouse speed; holding ctrl, alt or command swaps to the plain
            // absolute drag.
            slider.setVelocityModeParameters (10.0, 1, 0.015, true, juce::ModifierKeys::ctrlAltCommandModifiers);
            setSliderColour (slider, columnColour (source));
        }
    }

    const char* sourceNames[numSources] = { "AMP", "ENV", "LFO1", "LFO2" };
    for (int source = 0; source < numSources; ++source)
    {
        auto& label = columnLabels[(size_t) source];
        addAndMakeVisible (label);
        label.setText (isEnvelopeColumn (source) ? juce::String (sourceNames[source])
                                                 : translated (sourceNames[source]),
                       juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, columnColour (source));
    }

    const char* destinationNames[numDestinations] = {
        "振荡器振幅", "滤波器1截止频率", "滤波器2截止频率", "振荡器1波表位置", "振荡器2波表位置",
        "振荡器1的音高", "振荡器2的音高", "LFO 1的速率", "LFO 2的速率",
    };
    for (int destination = 0; destination < numDestinations; ++destination)
    {
        auto& label = rowLabels[(size_t) destination];
        addAndMakeVisible (label);
        label.setText (translated (destinationNames[destination]), juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, dimWhite);
        label.setJustificationType (juce::Justification::centredLeft);
    }

    for (auto* button : { &randomiseButton, &clearButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, TsLookAndFeel::color_background_darker2);
        button->setColour (juce::TextButton::textColourOffId, dimWhite);
    }
    randomiseButton.setButtonText (translated ("随机化"));
    clearButton.setButtonText (translated ("清除"));

    // One line between each pair of neighbouring rows. Sized here because resized() writes the
    // entries by index.
    rowSeparators.resize (numDestinations - 1);
    // Also gives the two underline colours their first values, which paint() relies on.
    setCompEnabled (group.toggle.getToggleState());
}

ModMatrixComp::~ModMatrixComp() = default;

void ModMatrixComp::setCompEnabled (bool enabled)
{
    const auto grey = TsLookAndFeel::color_grey;
    group.titleLabel.setColour (juce::Label::textColourId, enabled ? TsLookAndFeel::color_accent1 : grey);
    envelopeColour = enabled ? TsLookAndFeel::color_accent1 : grey;
    lfoColour = enabled ? TsLookAndFeel::color_accent2 : grey;

    for (int source = 0; source < numSources; ++source)
    {
        const auto colour = enabled ? columnColour (source) : grey;
        columnLabels[(size_t) source].setColour (juce::Label::textColourId, colour);
        for (int destination = 0; destination < numDestinations; ++destination)
            setSliderColour (depthSliders[(size_t) sliderIndex (source, destination)], colour);
    }
    // Labels and bars react to their new colours themselves, but the underlines are drawn by this
    // component.
    repaint();
}

// Each size is cut to the space left and kept at 0 or above, so a matrix that is too small ends up
// with empty rectangles rather than negative ones.
void ModMatrixComp::resized()
{
    const int w = getWidth(), h = getHeight();
    group.setBounds (0, 0, w, h);
    const int header = std::min (h, 17);

    // Buttons in the right tab; a narrow matrix squeezes "clear" first, then "randomise".
    const int buttonH = std::min (header, 15);
    const int tabW = std::min (w, 150);
    const int margin = std::min (tabW, 10);
    const int clearW = std::min (tabW - margin, 46);
    clearButton.setBounds (w - margin - clearW, header - buttonH, clearW, buttonH);
    const int room = std::max (tabW - margin - clearW - 5, 0);
    const int randomiseW = std::min (room, 74);
    // Aligned to the right of its room, 5 px before "clear": at a width of 400 the room is 89, so
    // it spans 265 to 339 and "clear" starts at 344.
    randomiseButton.setBounds (w - tabW + room - randomiseW, header - buttonH, randomiseW, buttonH);

    const int innerW = std::max (w - 20, 0);
    const int innerH = std::max (h - header - 20, 0);
    const int labelW = std::min ((int) (0.3 * innerW), innerW);
    const int x0 = labelW + 10;
    const int columnsW = innerW - labelW;
    const int bandH = std::min (innerH, 24);
    const int y0 = header + 10 + bandH;
    // Nine full rows need 9 * 29 = 261 px here, which takes a total height of 17 + 20 + 24 + 261 =
    // 322.
    const int gridH = innerH - bandH;

    cornerArea = { 10, header + 10, labelW, bandH };
    columnLabelArea = { x0, header + 10, columnsW, bandH };
    rowLabelArea = { 10, y0, labelW, gridH };
    gridArea = { x0, y0, columnsW, gridH };

    // Whole pixels: a width of 266 gives four columns of 66 and leaves 2 px free at the right.
    const int columnW = columnsW / numSources;
    int x = x0;
    for (int source = 0; source < numSources; ++source)
    {
        const int cw = std::max (std::min (columnW, x0 + columnsW - x), 0);
        columnLabels[(size_t) source].setBounds (x, header + 10, cw, bandH);
        // Lies on the last pixel row of the label band, 1 px in from both sides of the column.
        columnUnderlines[(size_t) source] = bandH > 0 ? juce::Rectangle<int> (x + 1, y0 - 1, std::max (cw - 2, 0), 1)
                                                      : juce::Rectangle<int>();
        int y = y0;
        for (int destination = 0; destination < numDestinations; ++destination)
        {
            // Rows keep their full height until the grid ends: 100 px give 29, 29, 29 and 13, and
            // the remaining rows 0.
            const int rh = std::max (std::min (rowHeight, y0 + gridH - y), 0);
            depthSliders[(size_t) sliderIndex (source, destination)].setBounds (x, y, cw, rh);
            // The rows have the same y in every column, so the first pass places their labels.
            if (source == 0)
                rowLabels[(size_t) destination].setBounds (10, y, labelW, rh);
            y += rh;
        }
        x += cw;
    }

    for (int k = 0; k < numDestinations - 1; ++k)
    {
        // The last pixel row of row k: 28 px below the grid's top for the first, 57 for the
        // second. Past the grid's end the height becomes 0.
        const int y = y0 + (rowHeight - 1) + rowHeight * k;
        const int left = std::max (y0 + gridH - y, 0);
        rowSeparators[(size_t) k] = { 10, y, labelW, std::min (1, left) };
    }
}

void ModMatrixComp::paint (juce::Graphics& g)
{
    // The group is not added as a child, so the framework would not paint it. It comes first, as
    // the panels are drawn over it.
    group.paint (g);

    g.setColour (TsLookAndFeel::color_background_darker3);
    g.fillRoundedRectangle (rowLabelArea.toFloat(), 2.0f);
    g.setColour (TsLookAndFeel::color_background_darker2);
    g.fillRoundedRectangle (cornerArea.toFloat(), 2.0f);
    g.fillRoundedRectangle (columnLabelArea.toFloat(), 2.0f);

    for (int source = 0; source < numSources; ++source)
    {
        g.setColour (isEnvelopeColumn (source) ? envelopeColour : lfoColour);
        g.fillRect (columnUnderlines[(size_t) source]);
    }

    g.setColour (TsLookAndFeel::color_background_darker2);
    g.fillRoundedRectangle (gridArea.toFloat(), 2.0f);

    g.setColour (TsLookAndFeel::color_background);
    // Drawn last: they cross the row label panel, whose fill would otherwise cover them.
    for (auto& separator : rowSeparators)
        g.fillRect (separator);
}
