/*
 * Finds the event bus by walking up the component tree and sets the mouse and focus defaults of
 * containers and widgets.
 */
#include "shell/events/GObject.h"

EventHandler* GObject::getEventHandler() const
{
    // Each parent repeats this step until one overrides it; without a parent the cast gives null.
    if (auto* owner = dynamic_cast<WithEventHandler*> (getParentComponent()))
        return owner->getEventHandler();

    return nullptr;
}

Panel::Panel() { configure(); }
Panel::Panel (const juce::String& componentName) : GObject (componentName) { configure(); }

void Panel::configure()
{
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);
}

Editor::Editor() { configure(); }
Editor::Editor (const juce::String& componentName) : GObject (componentName) { configure(); }

void Editor::configure()
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
}
