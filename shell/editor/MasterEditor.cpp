/*
 * Places the synthesizer's editor under a tool bar and passes changes between the controller and
 * these parts. The constructor only joins the controller's bus; buildContent() makes the parts and
 * takes the controller's listener slot, through which model updates then arrive. The synthesizer's
 * editor is never stored: each use asks the synthesizer for its active one, so deleting it leaves
 * no stale pointer here. The destructor gives up the slot and the bus before it takes the parts
 * down.
 */
#include "shell/editor/MasterEditor.h"

#include "shell/PluginProcessor.h"

MasterEditor::MasterEditor (TavikStudioAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), mainController (p.mainController)
{
    jassert (mainController != nullptr);
    if (auto* bus = getEventHandler())
        bus->addCaller<MasterEditor, NotificationEvent> (this, &MasterEditor::dispatch);
}

MasterEditor::~MasterEditor()
{
    // First of all, so that no queued call can show the editor again during the teardown.
    cancelPendingUpdate();
    if (mainController != nullptr)
    {
        MainController::Listener* self = this;
        // Clears the slot only if it still holds this body; a listener that has since taken its
        // place stays.
        mainController->listener.compare_exchange_strong (self, nullptr);
        if (auto* bus = getEventHandler())
            bus->removeCaller<MasterEditor, NotificationEvent> (this, &MasterEditor::dispatch);
    }
    // The synthesizer's editor goes before its processor, which outlives this body.
    showTavikSynth (-1, false, true);
    pendingCalls.clear();
    settingsComponent.reset();
    toolBar.reset();
    // After the components, which may use the look and feel until they are gone.
    scopedLookAndFeel.reset();
}

void MasterEditor::buildContent()
{
    if (contentBuilt || mainController == nullptr)
        return;
    // Set before the work starts, so a call that comes in while the content is being built returns
    // at once.
    contentBuilt = true;

    // In place before the components are made, so they start out with it.
    scopedLookAndFeel.emplace (ScopedLookAndFeel::processDefault());
    toolBar = std::make_unique<ToolBar> (mainController->plugin);
    settingsComponent = std::make_unique<SettingsComponent>();

    mainController->listener = this;
    onMasterOpened();
    setWantsKeyboardFocus (true);
    settingsComponent->onOpenGlToggled = [this] { openGlToggled(); };
    addAndMakeVisible (*toolBar);

    // The first call creates the editor and makes it a child, the second hides it, and the queued
    // one shows it again from the message loop.
    showTavikSynth (1, true, false);
    showTavikSynth (-1, true, false);
    pendingCalls.push_back ([this] { showTavikSynth (1, true, false); });
    triggerAsyncUpdate();

    // Added hidden, and after the synthesizer's editor, so it lies in front of it once
    // showSettingsWindow() makes it visible.
    addChildComponent (*settingsComponent);
    updatePlayingState();
}

EventHandler* MasterEditor::getEventHandler() const
{
    return mainController != nullptr ? mainController->getEventHandler() : nullptr;
}

void MasterEditor::dispatch (const NotificationEvent& event)
{
    // A notification queued on this instance's bus shows in this instance's window only.
    event.send (getEventHandler());
}

void MasterEditor::handleAsyncUpdate()
{
    // The list is taken out before it is run, so a call that queues another adds to a fresh list
    // and not to the one being walked.
    auto calls = std::move (pendingCalls);
    pendingCalls.clear();
    for (auto& call : calls)
        call();
}

void MasterEditor::mouseUp (const juce::MouseEvent& e)
{
    // The window's console gesture may be made on the body's margins.
    if (auto* parent = getParentComponent())
        parent->mouseUp (e.getEventRelativeTo (parent));
}

void MasterEditor::updateFromModel (bool notes, bool notesAll, bool master)
{
    updateToolBarFromModel (false);
    updateMasterFromModel (master);
    updateNotesFromModel (notes, notesAll);
    updateParametersFromModel();
}

void MasterEditor::updatePlayingState()
{
    if (toolBar != nullptr)
        toolBar->updateFromModel (false);
}

void MasterEditor::updateToolBarFromModel (bool flag)
{
    // The settings component exists only if buildContent() found a controller, so this check
    // covers mainController as well.
    if (settingsComponent != nullptr)
        settingsComponent->openGlToggle.setToggleState (mainController->plugin.settings.useOpenGl, juce::sendNotificationSync);
    if (toolBar != nullptr)
        toolBar->updateFromModel (flag);
}

void MasterEditor::showSettingsWindow()
{
    if (settingsComponent != nullptr)
        settingsComponent->setVisible (true);
}

void MasterEditor::openGlToggled()
{
    const bool on = settingsComponent->openGlToggle.getToggleState();
    // When updateToolBarFromModel() sets the toggle, it already equals the setting and nothing is
    // posted; only a real difference becomes an event, with 1.0 for on and 0.0 for off.
    if (on == mainController->plugin.settings.useOpenGl)
        return;
    if (auto* bus = getEventHandler())
        bus->triggerEvent<TransportBarEvent> ((int) openGL, on ? 1.0 : 0.0, juce::String());
}

juce::AudioProcessor* MasterEditor::findSynthProcessor() const
{
    return mainController != nullptr ? mainController->getAudioProcessor() : nullptr;
}

juce::AudioProcessorEditor* MasterEditor::getSynthEditor() const
{
    if (auto* synth = findSynthProcessor())
        return synth->getActiveEditor();
    return nullptr;
}

// Relies on the areas last set by resized(). At height 620 the editor reaches from 39 to 610, so
// it is 571 high; `centred` adds (620 - 600) / 2 = 10 to its y and keeps the height.
juce::Rectangle<int> MasterEditor::synthEditorBounds (bool centred) const
{
    const int h = getHeight();
    const int W = juce::jmax (0, getWidth() - 20);
    const int H = juce::jmax (0, h);
    const int top = juce::jmin (upperArea.getY(), H);
    const int height = juce::jmax (0, lowerArea.getBottom() - top);
    return { 10, top + (centred ? (h - 600) / 2 : 0), W, height };
}

void MasterEditor::showTavikSynth (int mode, bool create, bool destroy)
{
    auto* synth = findSynthProcessor();
    if (synth == nullptr)
        return;

    // Without `create` this only looks, so hiding or destroying never builds an editor first.
    auto* editor = create ? synth->createEditorIfNeeded() : synth->getActiveEditor();
    if (editor == nullptr)
        return;

    // An editor that is visible but has another parent counts as not shown, so mode 0 brings it
    // into this body.
    const bool shown = editor->getParentComponent() == this && editor->isVisible();
    const bool want = mode != 0 ? mode == 1 : ! shown;

    if (! shown && want)
    {
        editor->setBounds (synthEditorBounds (false));
        editor->setVisible (true);
        if (editor->getParentComponent() != this)
            addChildComponent (editor);
        // Now that the editor is a child, the layout reaches it and replaces the bounds above with
        // the centred ones.
        resized();
    }
    else if ((shown && ! want) || destroy)
    {
        // Also reached for an editor that is already hidden, so mode -1 with `destroy` deletes it
        // either way.
        if (destroy)
        {
            removeChildComponent (editor);
            delete editor; // its destructor clears the synthesizer's active editor
        }
        else
        {
            editor->setVisible (false);
        }
    }
}

// At 800 by 620 the tool bar takes 39, upperArea 197 and a gap 10; lowerArea starts at 246 and is
// 364 high, which leaves 10 free at the bottom.
void MasterEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int W = juce::jmax (0, w - 20);
    const int H = juce::jmax (0, h);

    const int t = juce::jmin (H, 39);
    const int a = juce::jmin (H - t, 197);
    upperArea = { 10, t, W, a };
    const int g = juce::jmin (H - t - a, 10);
    const int r = H - t - a - g;
    lowerArea = { 10, t + a + g, W, juce::jmax (0, r - 10) };

    if (toolBar != nullptr)
        toolBar->setBounds (10, 0, W, t);
    if (settingsComponent != nullptr)
        settingsComponent->setBounds (0, 0, w, h);

    // Found by type, hidden or not, and placed last because synthEditorBounds() reads the two
    // areas set above.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::AudioProcessorEditor*> (child) != nullptr)
            child->setBounds (synthEditorBounds (true));
}
