/*
 * Shows the current preset's name in the tool bar and turns clicks on the strip into preset
 * requests. The selection in the plugin model is the source: updateFromModel() reads it to set the
 * name and the rename and delete buttons, and the actions read it again when clicked. Previous,
 * next and delete locate it in a fresh scan, because preset numbers can change between scans.
 * Rename and delete take two steps, one that opens an editor or a question and one that sends the
 * request once it is answered.
 */
#include "shell/editor/PresetSelector.h"

#include "ui/Translated.h"
#include "shell/events/Events.h"
#include "shell/presets/Presets.h"

#include <cmath>

namespace
{
// Counted in characters, not bytes, so a Chinese name may have 16 characters as well.
constexpr int maxNameLength = 16;
} // namespace

PresetSelector::PresetSelector (const model::Plugin& p) : plugin (p)
{
    captionLabel.setText (translated ("\xe5\xa3\xb0\xe9\x83\xa8\xe6\x95\xb0\xe9\x87\x8f\xe9\xa2\x84\xe7\xbd\xae\xef\xbc\x9a"), juce::dontSendNotification);
    presetNameLabel.setText (juce::translate (""), juce::dontSendNotification);

    setTooltip (translated ("\xe4\xbb\x8e\xe5\x87\xba\xe5\x8e\x82\xe9\xa2\x84\xe7\xbd\xae\xe4\xb8\xad\xe9\x80\x89\xe6\x8b\xa9\xe5\xa3\xb0\xe9\x83\xa8"
                    "\xe6\x95\xb0\xe9\x87\x8f\xe6\x88\x96\xe5\x88\x9b\xe5\xbb\xba\xe8\x87\xaa\xe5\xb7\xb1\xe7\x9a\x84\xe5\x90\x88\xe6\x88\x90"
                    "\xe5\x99\xa8\xe7\x94\xa8\xe6\x88\xb7\xe9\xa2\x84\xe7\xbd\xae"));
    saveButton.setTooltip (translated ("\xe5\x9c\xa8\xe7\x94\xa8\xe6\x88\xb7\xe7\xb1\xbb\xe5\x88\xab\xe4\xb8\xad\xe4\xbf\x9d\xe5\xad\x98"
                               "\xe5\xbd\x93\xe5\x89\x8d\xe9\xa2\x84\xe7\xbd\xae\xe7\x9a\x84\xe6\x96\xb0\xe5\x89\xaf\xe6\x9c\xac"));
    renameButton.setTooltip (translated ("\xe9\x87\x8d\xe5\x91\xbd\xe5\x90\x8d\xe9\xa2\x84\xe7\xbd\xae\xef\xbc\x88\xe8\xaf\xb7\xe6\xb3\xa8"
                                 "\xe6\x84\x8f\xef\xbc\x8c\xe8\xbf\x99\xe4\xbb\x85\xe9\x80\x82\xe7\x94\xa8\xe4\xba\x8e\xe7\x94\xa8"
                                 "\xe6\x88\xb7\xe9\xa2\x84\xe7\xbd\xae\xef\xbc\x89"));
    // Sets isUserPreset, which the button visibility at the end of the constructor depends on.
    updateFromModel();

    captionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff6d6f7a));
    presetNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffcfcfd2));
    // Both labels let the mouse through, so that moves and clicks over the name reach the strip's
    // own mouseMove and mouseUp.
    captionLabel.setInterceptsMouseClicks (false, false);
    presetNameLabel.setInterceptsMouseClicks (false, false);
    captionLabel.setJustificationType (juce::Justification::centred);
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);

    toggleButton.setName ("Toggle button");
    toggleButton.setToggleState (false, juce::dontSendNotification);
    toggleButton.setClickingTogglesState (false);
    toggleButton.onClick = [this]
    {
        if (onToggle)
            onToggle();
    };
    presetNameLabel.onEditorHide = [this] { renameEditorClosed(); };
    previousButton.onClick = [this] { previous(); };
    nextButton.onClick = [this] { next(); };
    saveButton.onClick = [this] { saveCopy(); };
    renameButton.onClick = [this] { rename(); };
    deleteButton.onClick = [this] { askToDelete(); };

    const auto captionFont = captionLabel.getFont();
    // Measured from the caption's text, so the text has to be set before this. The name label has
    // a fixed width instead.
    captionLabel.setSize ((int) std::ceil (captionFont.getStringWidthFloat (captionLabel.getText())), (int) captionFont.getHeight() + 2);
    presetNameLabel.setSize (100, (int) presetNameLabel.getFont().getHeight() + 2);
    toggleButton.setSize (25, 25);
    previousButton.setSize (20, 25);
    nextButton.setSize (20, 25);
    for (auto* button : { &saveButton, &renameButton, &deleteButton })
        button->setSize (25, 25);

    for (juce::Component* child : { (juce::Component*) &captionLabel, (juce::Component*) &presetNameLabel,
                                     (juce::Component*) &toggleButton, (juce::Component*) &previousButton, (juce::Component*) &nextButton,
                                     (juce::Component*) &saveButton, (juce::Component*) &renameButton,
                                     (juce::Component*) &deleteButton })
        addAndMakeVisible (child);
    // addAndMakeVisible has just shown every child, so the buttons that must stay hidden are
    // hidden again here.
    renameButton.setVisible (isUserPreset);
    deleteButton.setVisible (isUserPreset);
    toggleButton.setVisible (false);
    setSize (450, 27);
    resized();
}

int PresetSelector::currentIn (const Presets& catalogue) const
{
    const auto selection = plugin.getSelection();
    // Without both names there is nothing to search by. The stored number is returned unchecked
    // and may lie outside the catalogue.
    if (selection.name.isEmpty() || selection.category.isEmpty())
        return selection.program;
    return catalogue.getPresetIndex (selection.program, selection.name, selection.category, selection.folder);
}

// Showing or hiding the rename button also moves the right edge of getNameArea(), and so the area
// that opens the browser.
void PresetSelector::showPreset (const juce::String& name, bool userPreset)
{
    presetNameLabel.setText (name, juce::dontSendNotification);
    isUserPreset = userPreset;
    renameButton.setVisible (userPreset);
    deleteButton.setVisible (userPreset);
}

void PresetSelector::updateFromModel()
{
    // Every request ends here: a preset named with its category, and its folder when it is a
    // user preset, is shown without a scan of what may be thousands of user presets. A factory
    // preset is built in; a user preset can be renamed and deleted while its file is there.
    const auto selection = plugin.getSelection();
    const bool named = selection.name.isNotEmpty() && selection.category.isNotEmpty();
    if (named && selection.folder.isNotEmpty())
    {
        const auto file = Presets (false).userPresetFile (selection.folder, selection.name);
        // A folder that happens to have the preset's file name does not count as the preset.
        return showPreset (selection.name, file.exists() && ! file.isDirectory());
    }
    // A "User" selection without a folder does not say which file it means, so it goes on to the
    // full scan below.
    if (named && selection.category != "User")
        return showPreset (selection.name, false);

    const Presets catalogue (true);
    const int i = currentIn (catalogue);
    if (i < 0 || i >= (int) catalogue.presets.size())
    {
        // A preset gone since it was chosen (or since the project was saved) still names the
        // sound that plays; there is no file left to rename or delete.
        if (named)
            showPreset (selection.name, false);
        // A selection with no names and a number outside the catalogue leaves the strip as it was.
        return;
    }

    const auto& preset = catalogue.presets[(size_t) i];
    if (preset.category != nullptr)
        showPreset (preset.name, preset.category->name == "User");
    else
        presetNameLabel.setText (preset.name, juce::dontSendNotification);
}

void PresetSelector::selectNamed (const Presets& catalogue, int program)
{
    const auto target = catalogue.identityOf (program);
    // The names go along with the number, so the request still identifies the preset if the
    // numbering changes before it is handled.
    if (auto* bus = getEventHandler())
        bus->triggerEvent<PresetEvent> ((int) selectPreset, program, juce::String(), target.name, target.category, target.folder);
}

void PresetSelector::previous()
{
    const Presets catalogue (true);
    const int i = currentIn (catalogue);
    // Stops at the first preset instead of wrapping round; -1, for a preset that is gone, also
    // does nothing.
    if (i > 0)
        selectNamed (catalogue, i - 1);
}

void PresetSelector::next()
{
    const Presets catalogue (true);
    const int i = currentIn (catalogue);
    // The lower bound matters: a missing preset gives -1, which would otherwise select preset 0.
    // With 10 presets, 8 moves on to 9 and 9 stays. The cast comes before the subtraction, so an
    // empty catalogue gives -1 and not a huge unsigned value.
    if (i >= 0 && i < (int) catalogue.presets.size() - 1)
        selectNamed (catalogue, i + 1);
}

void PresetSelector::saveCopy()
{
    // The request carries no number and no name, only the wish to save a copy.
    if (auto* bus = getEventHandler())
        bus->triggerEvent<PresetEvent> ((int) saveUserPreset, -1, juce::String());
}

juce::String PresetSelector::legalPresetName (const juce::String& typed)
{
    // Illegal characters go first and the cut comes second, so they do not use up the 16 places. A
    // name that has been through here comes out unchanged a second time, which
    // renameEditorClosed() relies on to recognise a legal name.
    auto name = juce::File::createLegalFileName (typed);
    return name.length() > maxNameLength ? name.substring (0, maxNameLength) : name;
}

void PresetSelector::rename()
{
    // Kept before the editor opens, both to detect an unchanged name and to put the old one back.
    nameBeforeRename = presetNameLabel.getText();
    presetNameLabel.showEditor();
    auto* editor = presetNameLabel.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    renameEditor = editor;
    editor->selectAll();
    // The editor owns this callback, so the raw pointer it captures cannot outlive the editor. The
    // corrected text is set without a change message, or the callback would call itself.
    editor->onTextChange = [editor]
    {
        const auto legal = legalPresetName (editor->getText());
        if (legal != editor->getText())
            editor->setText (legal, false);
    };
}

void PresetSelector::renameEditorClosed()
{
    // Called as the editor closes, before the label takes its text: Escape has put the old
    // name back into it, Return or a click elsewhere leave the typed one.
    auto* editor = renameEditor.getComponent();
    // Cleared at once, so that each opened editor is handled a single time.
    renameEditor = nullptr;
    if (editor == nullptr)
        return;

    // Only a changed, non-empty, legal name is worth a request; any other keeps the old name.
    const auto typed = editor->getText();
    if (typed == nameBeforeRename || typed.trim().isEmpty() || typed != legalPresetName (typed))
    {
        // The label takes its text from the editor after this returns, so restoring the editor's
        // text is what keeps the old name on the strip.
        editor->setText (nameBeforeRename, false);
        return;
    }

    // The controller finds the preset by its names again: another instance may have
    // renumbered the user presets meanwhile.
    const auto selection = plugin.getSelection();
    // The typed text is the new name; the other names identify the preset by its old one.
    if (auto* bus = getEventHandler())
        bus->triggerEvent<PresetEvent> ((int) renamePreset, selection.program, typed, selection.name, selection.category, selection.folder);
}

void PresetSelector::askToDelete()
{
    const Presets catalogue (true);
    const int i = currentIn (catalogue);
    if (i < 0 || i >= (int) catalogue.presets.size())
        return;

    // Copied now and carried by the question, so the OK deletes the preset that was asked about
    // even if another has been selected meanwhile.
    const auto preset = catalogue.identityOf (i);

    // The confirmation shows in this instance's window only.
    auto* bus = getEventHandler();
    if (bus == nullptr)
        return;

    // The OK may be clicked after this selector is gone: it reaches the selector only through
    // a weak reference.
    juce::Component::SafePointer<PresetSelector> self (this);
    NotificationEvent (translated ("\xe5\x88\xa0\xe9\x99\xa4\xe9\xa2\x84\xe8\xae\xbe"),
                       translated ("\xe6\x98\xaf\xe5\x90\xa6\xe7\xa1\xae\xe5\xae\x9e\xe8\xa6\x81\xe5\x88\xa0\xe9\x99\xa4\xe9\xa2\x84\xe8\xae\xbe\xef\xbc\x9f"),
                       true, [self, preset] { confirmDelete (self, preset); })
        .send (bus);
}

void PresetSelector::confirmDelete (juce::Component::SafePointer<PresetSelector> selector, const Presets::Identity& preset)
{
    if (auto* s = selector.getComponent())
        if (auto* bus = s->getEventHandler())
            bus->triggerEvent<PresetEvent> ((int) deletePreset, preset.index, preset.name + ";;" + preset.category,
                                            juce::String(), juce::String(), preset.folder);
}

juce::Rectangle<int> PresetSelector::getNameArea() const
{
    // At the initial width of 450 the edge is 315 with the rename button showing (it sits at 325)
    // and 365 without it (save sits at 375).
    const int b = (renameButton.isVisible() ? renameButton.getX() : saveButton.getX()) - 10;
    const int x = presetNameLabel.getX();
    return { x, presetNameLabel.getY(), juce::jmax (0, b - x), presetNameLabel.getHeight() };
}

void PresetSelector::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (getNameArea().contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                              : juce::MouseCursor::ParentCursor);
}

void PresetSelector::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::ParentCursor);
}

// On a mouse-up, JUCE's modifiers still include the button that was released, so the left-button
// test holds here.
void PresetSelector::mouseUp (const juce::MouseEvent& e)
{
    // Opens the browser of this instance's window, not those of other instances.
    if (e.mods.isLeftButtonDown() && getNameArea().contains (e.getPosition()))
        if (auto* bus = getEventHandler())
            PresetEvent ((int) showPresetBrowser, -1, {}).send (bus);
}

void PresetSelector::resized()
{
    const int H = getHeight();
    auto centre = [H] (juce::Component& c, int x) { c.setTopLeftPosition (x, (H - c.getHeight()) / 2); };
    centre (captionLabel, 0);
    centre (presetNameLabel, captionLabel.getWidth() + 3);
    // The buttons are chained from the right, each placed from the one before, so this order must
    // stay. The steps equal the widths set in the constructor. At width 450, next is at 420,
    // previous at 400, save at 375, delete at 350 and rename at 325.
    centre (nextButton, getWidth() - 20 - 10);
    centre (previousButton, nextButton.getX() - 20);
    centre (saveButton, previousButton.getX() - 25);
    centre (deleteButton, saveButton.getX() - 25);
    centre (renameButton, deleteButton.getX() - 25);
}

void PresetSelector::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int c = juce::jmin (captionLabel.getWidth(), W);
    g.setColour (juce::Colour (0xff141625));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) c, (float) H, 3.0f);
    g.setColour (juce::Colour (0xff0d0f1d));
    g.fillRoundedRectangle ((float) c, 0.0f, (float) (W - c), (float) H, 3.0f);
    g.setColour (juce::Colour (0xff26293c));
    // The outline is 2 pixels thick and centred on its path, so the inset of 1 keeps it inside the
    // strip.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, W - 2), (float) juce::jmax (0, H - 2), 3.0f, 2.0f);
}
