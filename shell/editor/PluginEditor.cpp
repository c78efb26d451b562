#include "shell/editor/PluginEditor.h"

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/editor/MasterEditor.h"
#include "shell/editor/PresetBrowserContents.h"
#include "shell/presets/Presets.h"
#include "shell/events/Broadcast.h"
#include "ui/TsLookAndFeel.h"

TavikStudioAudioProcessorEditor::TavikStudioAudioProcessorEditor (TavikStudioAudioProcessor& p, std::shared_ptr<juce::AudioProcessorEditor> keptBody)
    : juce::AudioProcessorEditor (p),
      debugerComponent (p),
      processor (p),
      masterEditor (std::move (keptBody)),
      controllerRef (p.mainController)
{
    sizeLimits.setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    sizeLimits.onDragStart = [this] { keptSizeBeforeDrag = keptSize(); };
    sizeLimits.onDragEnd = [this] { endCornerDrag (true); };
    addAndMakeVisible (resizeCorner);
    resizeCorner.setAlpha (0.5f);

    if (auto controller = lockController())
    {
        // This window takes the broadcasts of its own instance and the shared ones.
        ProcessBroadcast::addListener (this, controller->getEventHandler());
        if (auto* bus = controller->getEventHandler())
            bus->addCaller<TavikStudioAudioProcessorEditor, ToolTipEvent> (this, &TavikStudioAudioProcessorEditor::dispatch);
        setOpenGl (controller->plugin.settings.useOpenGl);
        const auto size = clampedSize (controller->plugin.editorWidth.load(), controller->plugin.editorHeight.load());
        keepSize (size);
        setSize (size.x, size.y);
    }
    else
    {
        setSize (minWidth, minHeight);
    }
    repaint();

    init();

    loadingLabel.setText (juce::translate (juce::CharPointer_UTF8 ("\xe6\xad\xa3\xe5\x9c\xa8\xe5\x8a\xa0\xe8\xbd\xbd\xe8\xaf\xb7\xe7\xa8\x8d\xe5\x80\x99...")),
                          juce::dontSendNotification);
    loadingLabel.setJustificationType (juce::Justification::centred);
    if (ownLookAndFeel.regularTypeface != nullptr)
        loadingLabel.setFont (juce::Font (ownLookAndFeel.regularTypeface).withHeight (14.0f));
    addAndMakeVisible (loadingLabel, 0);
    repaint();

    processor.attachConsole (&debugerComponent);
    processor.notifyUpdate();
}

TavikStudioAudioProcessorEditor::~TavikStudioAudioProcessorEditor()
{
    // A host may close the window while the corner is held: what the drag chose is still told.
    if (sizeLimits.isDragging())
        endCornerDrag (false);

    ProcessBroadcast::removeListener (this);
    processor.detachConsole (&debugerComponent);

    if (auto controller = lockController())
        if (auto* bus = controller->getEventHandler())
            bus->removeCaller<TavikStudioAudioProcessorEditor, ToolTipEvent> (this, &TavikStudioAudioProcessorEditor::dispatch);

    openGLContext.detach();

    // The body outlives the window: the next window shows it again.
    if (masterEditor != nullptr)
        removeChildComponent (masterEditor.get());
    processor.keptEditor = masterEditor;
}

juce::Point<int> TavikStudioAudioProcessorEditor::clampedSize (int width, int height)
{
    return { juce::jlimit (minWidth, maxWidth, width), juce::jlimit (minHeight, maxHeight, height) };
}

std::shared_ptr<MainController> TavikStudioAudioProcessorEditor::lockController() const
{
    return controllerRef.lock();
}

juce::Point<int> TavikStudioAudioProcessorEditor::keptSize() const
{
    if (auto controller = lockController())
        return { controller->plugin.editorWidth.load(), controller->plugin.editorHeight.load() };
    return {};
}

void TavikStudioAudioProcessorEditor::keepSize (juce::Point<int> size)
{
    if (auto controller = lockController())
    {
        controller->plugin.editorWidth = size.x;
        controller->plugin.editorHeight = size.y;
    }
}

void TavikStudioAudioProcessorEditor::endCornerDrag (bool windowStays)
{
    const auto chosen = sizeLimits.getChosenSize();
    if (chosen.isOrigin())
        return; // a click on the corner that moved nothing

    keepSize (chosen);
    // A host that follows the window may have sent an older size back during the drag: the
    // window ends at the size the user dragged it to, the size the project keeps.
    if (windowStays && getLocalBounds().getBottomRight() != chosen)
        setSize (chosen.x, chosen.y);

    // A drag back where it started is no edit.
    if (keptSize() != keptSizeBeforeDrag)
        if (auto controller = lockController())
            controller->notifyStateChanged();
}

void TavikStudioAudioProcessorEditor::setOpenGl (bool on)
{
    if (on)
        openGLContext.attachTo (*this);
    else
        openGLContext.detach();
}

void TavikStudioAudioProcessorEditor::init()
{
    asyncEventManager.triggerEvent ([this] (long long) { initialise(); });
}

void TavikStudioAudioProcessorEditor::initialise()
{
    if (masterEditor == nullptr)
        masterEditor = std::make_shared<MasterEditor> (processor);
    if (auto* body = dynamic_cast<MasterEditor*> (masterEditor.get()))
        body->buildContent();

    addAndMakeVisible (masterEditor.get());
    addChildComponent (presetBrowser);
    addAndMakeVisible (notificationPanel);
    addChildComponent (debugerComponent);
    resizeCorner.toFront (false);
    resized();
}

void TavikStudioAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    // What the host sizes the window to is not kept: an embedding host first gives it its
    // socket's size (1 x 1), then the size it had, and a host that follows the window may echo
    // an older size during a drag. The project follows the corner; the host is told once the
    // drag ends.
    if (sizeLimits.isDragging() && ! sizeLimits.getChosenSize().isOrigin())
        keepSize (sizeLimits.getChosenSize());

    if (masterEditor != nullptr && masterEditor->getParentComponent() == this)
        masterEditor->setBounds (0, 0, w, h);
    presetBrowser.setBounds (0, 0, w, h);
    notificationPanel.setBounds (0, 0, w, h);
    debugerComponent.setBounds (0, 0, w, h);
    loadingLabel.setBounds ((w - 200) / 2, (h - 20) / 2, 200, 20);
    resizeCorner.setBounds (w - 20, h - 20, 20, 20);
}

void TavikStudioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (TsLookAndFeel::color_background);
}

void TavikStudioAudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isCommandDown() && e.mods.isRightButtonDown() && e.getNumberOfClicks() == 3)
        debugerComponent.show (true);
}

void TavikStudioAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    const auto tree = [&message]
    {
        if (auto xml = juce::parseXML (message))
            return juce::ValueTree::fromXml (*xml);
        return juce::ValueTree();
    }();

    if (tree.hasType ("NotificationEvent"))
    {
        const auto id = (juce::int64) tree.getProperty ("on-ok-clicked", (juce::int64) 0);
        auto onOk = NotificationEvent::takeFunction (id);
        notificationPanel.sendNotification (tree.getProperty ("title").toString(), tree.getProperty ("message").toString(),
                                            (bool) tree.getProperty ("has-ok-button", false), std::move (onOk));
    }
    else if (tree.hasType ("PresetEvent"))
    {
        // Whatever the request's fields, a preset message opens the browser.
        showPresets();
    }
}

void TavikStudioAudioProcessorEditor::showPresets()
{
    auto controller = lockController();
    if (controller == nullptr)
        return;

    // The clicks name the presets as this listing shows them: other instances may change the
    // user presets while the browser is open.
    const auto catalogue = std::make_shared<const Presets> (true);
    const auto& model = controller->plugin;
    const auto selection = model.getSelection();
    const int current = catalogue->getPresetIndex (selection.program, selection.name, selection.category, selection.folder);

    // Each handler reaches the controller through the processor, so a click after unload asks nothing.
    presetBrowser.onObjectSelected = [this, catalogue] (int category, int row)
    {
        if (auto c = lockController())
            PresetBrowserContents::rowChosen (*c, *catalogue, presetBrowser.categories, category, row);
    };
    presetBrowser.onSelectedObjectClicked = [] (int, int) {};
    presetBrowser.onFavouriteToggled = [this, catalogue] (int category, int row)
    {
        if (auto c = lockController())
            PresetBrowserContents::favouriteToggled (*c, *catalogue, presetBrowser.categories, category, row);
    };
    presetBrowser.onClose = [] {};

    // Other instances may have changed the favourites since this one read the file.
    controller->plugin.settings.refreshFavourites();
    PresetBrowserContents::show (presetBrowser, PresetBrowserContents::build (*catalogue, model.settings.favoritesPresets, current));
}

void TavikStudioAudioProcessorEditor::dispatch (const ToolTipEvent& event)
{
    tooltipWindow->displayTip (event.position, event.text);
}

void TavikStudioAudioProcessorEditor::timerCallback()
{
    // Only checks that the controller can still be reached; nothing changes.
    lockController();
}
