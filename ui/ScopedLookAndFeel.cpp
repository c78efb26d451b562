/*
 * Hands out a movable handle that holds either its own look and feel or a reference to the shared
 * one; the destructor undoes the matching installation before letting go of the instance.
 */
#include "ui/ScopedLookAndFeel.h"

ScopedLookAndFeel ScopedLookAndFeel::installedOn (juce::Component& target)
{
    ScopedLookAndFeel scoped;
    scoped.owned = std::make_unique<Owned>();
    scoped.owned->target = &target;
    scoped.owned->lookAndFeel = std::make_unique<TsLookAndFeel>();
    scoped.owned->lookAndFeel->fontSize = TsLookAndFeel::defaultFontSize;
    // setLookAndFeel takes no ownership; the instance sits on the heap, so moving the handle
    // leaves this pointer valid.
    target.setLookAndFeel (scoped.owned->lookAndFeel.get());
    return scoped;
}

ScopedLookAndFeel ScopedLookAndFeel::processDefault()
{
    ScopedLookAndFeel scoped;
    scoped.shared = std::make_unique<juce::SharedResourcePointer<TsLookAndFeel>>();
    auto& instance = scoped.shared->get();
    instance.fontSize = TsLookAndFeel::defaultFontSize;
    juce::LookAndFeel::setDefaultLookAndFeel (&instance);
    return scoped;
}

ScopedLookAndFeel::ScopedLookAndFeel (ScopedLookAndFeel&& other) noexcept
    : owned (std::move (other.owned)), shared (std::move (other.shared))
{
}

ScopedLookAndFeel::~ScopedLookAndFeel()
{
    if (shared != nullptr)
    {
        // Counted before this handle lets go: of two holders the first sees 2 and leaves the
        // default alone.
        if (shared->getReferenceCount() == 1)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        shared.reset();
    }
    if (owned != nullptr)
    {
        // Null once the component has been deleted.
        if (owned->target != nullptr)
            owned->target->setLookAndFeel (nullptr);
        owned.reset();
    }
}

TsLookAndFeel& ScopedLookAndFeel::get() const
{
    if (owned != nullptr)
        return *owned->lookAndFeel;
    jassert (shared != nullptr);
    return shared->get();
}
