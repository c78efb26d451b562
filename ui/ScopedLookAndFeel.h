#pragma once

#include "ui/TsLookAndFeel.h"

#include <memory>

// Puts a TsLookAndFeel in force for an editor's lifetime and takes it out of use before it
// is deleted: either an instance of its own installed on one component, or the process-wide
// shared instance made the default look and feel (shared by every plug-in window of the
// process; the default is reset when the last holder goes).
class ScopedLookAndFeel
{
public:
    // A new instance installed on target (font size 12).
    static ScopedLookAndFeel installedOn (juce::Component& target);
    // A reference to the shared instance, made the process default (font size 12).
    static ScopedLookAndFeel processDefault();

    ScopedLookAndFeel (ScopedLookAndFeel&&) noexcept;
    ScopedLookAndFeel& operator= (ScopedLookAndFeel&&) = delete;
    ~ScopedLookAndFeel();

    TsLookAndFeel& get() const;

private:
    ScopedLookAndFeel() = default;

    struct Owned
    {
        juce::Component::SafePointer<juce::Component> target;
        std::unique_ptr<TsLookAndFeel> lookAndFeel;
    };

    std::unique_ptr<Owned> owned;
    std::unique_ptr<juce::SharedResourcePointer<TsLookAndFeel>> shared;
};
