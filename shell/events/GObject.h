#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EventHandler;

// Objects that can name the event bus to post to (null when there is none).
class WithEventHandler
{
public:
    virtual ~WithEventHandler() = default;
    virtual EventHandler* getEventHandler() const = 0;
};

// A component of the shell window: it finds the bus by asking its parent, up to the
// first ancestor that answers for itself. A plain component ends the search (null).
class GObject : public juce::Component, public WithEventHandler
{
public:
    using juce::Component::Component;

    EventHandler* getEventHandler() const override;
};

// Passive container: ignores clicks itself, its children receive them; no focus.
class Panel : public GObject
{
public:
    Panel();
    explicit Panel (const juce::String& componentName);

private:
    void configure();
};

// Interactive widget: takes clicks and wants keyboard focus.
class Editor : public GObject
{
public:
    Editor();
    explicit Editor (const juce::String& componentName);

private:
    void configure();
};
