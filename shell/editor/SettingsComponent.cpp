/*
 * Draws a fixed-size information panel over a dimmed backdrop and hides itself on a click. paint()
 * draws the backdrop, labels and values, while resized() places the two child components into the
 * same grid. Both work that grid out from panelOrigin(), titleHeight() and rowHeight(), so an
 * offset changed in one has to change in the other. The component starts hidden and stays so until
 * it is made visible from outside.
 */
#include "shell/editor/SettingsComponent.h"

#include "ui/Translated.h"
#include "shell/editor/BuildRevision.h"
#include "ui/TsLookAndFeel.h"

SettingsComponent::SettingsComponent()
{
    openGlToggle.onClick = [this] { if (onOpenGlToggled) onOpenGlToggled(); };

    releaseNotes.setReadOnly (true);
    releaseNotes.setMultiLine (true, true);
    releaseNotes.setText ("\nFixed saving preset issues\nFixed crash on right click in filter\nFixed loading project sound issues", false);

    addAndMakeVisible (openGlToggle);
    addAndMakeVisible (releaseNotes);
    setVisible (false);
}

juce::String SettingsComponent::shortRevision()
{
    return juce::String (buildRevision).substring (0, 8);
}

juce::Font SettingsComponent::titleFont() const
{
    juce::Font font;
    // A different look and feel, or one without a bold typeface, leaves the default font in place,
    // still at height 22.
    if (auto* lf = dynamic_cast<TsLookAndFeel*> (&getLookAndFeel()); lf != nullptr && lf->boldTypeface != nullptr)
        font = juce::Font (lf->boldTypeface);
    return font.withHeight (22.0f);
}

// The 22-pixel title font makes this 62, so rowsHeight() is 234 - 62 = 172 and rowHeight() is 172
// / 8 = 21, whichever typeface titleFont() picks.
int SettingsComponent::titleHeight() const { return juce::jmin ((int) (titleFont().getHeight() + 40.0f), 354); }
int SettingsComponent::rowsHeight() const { return juce::jmax (0, 234 - titleHeight()); }
int SettingsComponent::rowHeight() const { return rowsHeight() / 8; }

void SettingsComponent::paint (juce::Graphics& g)
{
    const auto origin = panelOrigin();
    const int bx = origin.x, by = origin.y;
    const int rowH = rowHeight();
    const int y0 = by + titleHeight() + 60;

    g.fillAll (juce::Colour (0x80000000));
    g.setColour (TsLookAndFeel::color_background);
    g.fillRoundedRectangle ((float) bx, (float) by, 420.0f, 354.0f, 4.0f);

    const auto title = titleFont();
    g.setColour (juce::Colours::white);
    g.setFont (title);
    g.drawText (translated ("\xe5\x85\xb3\xe4\xba\x8e" "Tavik Synth"), bx + 60, by + 25, 300, (int) title.getHeight(),
                juce::Justification::centred, true);

    g.setFont (juce::Font (18.0f));
    const char* labels[] = { "\xe5\x92\x8c\xe5\xbc\xa6\xe7\xb1\xbb\xe5\x9e\x8b", "\xe7\x89\x88\xe6\x9c\xac\xef\xbc\x9a",
                             "\xe5\xbf\xab\xe7\x85\xa7\xef\xbc\x9a", "\xe5\x90\xaf\xe7\x94\xa8OpenGL\xef\xbc\x9a",
                             "\xe5\x8f\x91\xe8\xa1\x8c\xe8\xaf\xb4\xe6\x98\x8e\xef\xbc\x9a" };
    // Rows 0 to 2 get a value below; row 3 leaves its right side to openGlToggle and row 4 heads
    // releaseNotes.
    for (int row = 0; row < 5; ++row)
        g.drawText (translated (labels[row]), bx + 60, y0 + row * rowH, 150, rowH, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0x99f2f4fb));
    const juce::String values[] = { translated ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8"), "1.0.4", shortRevision() };
    for (int row = 0; row < 3; ++row)
        g.drawText (values[row], bx + 210, y0 + row * rowH, 150, rowH, juce::Justification::centredRight, true);
}

void SettingsComponent::resized()
{
    const auto origin = panelOrigin();
    const int rowH = rowHeight();
    const int y0 = origin.y + titleHeight() + 60;
    // The right edge, 348 + 12 = 360, lines up with the value column's 210 + 150.
    openGlToggle.setBounds (origin.x + 348, y0 + 3 * rowH + (rowH - 12) / 2, 12, 12);
    const int nH = juce::jmin (rowsHeight(), 80);
    // With 172 pixels of rows the notes span 234 to 314 below the panel's top, inside its 354.
    releaseNotes.setBounds (origin.x + 60, y0 + rowsHeight() - nH + 20, 300, nH);
}

void SettingsComponent::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
