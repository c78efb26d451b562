#pragma once

#include "shell/events/GObject.h"

#include <memory>
#include <vector>

// Shows one child turned by quarter turns (and optionally mirrored): the child gets the
// transformer's own size and a transform that maps its corners onto the transformer's.
// A transformer that is not square stretches the turned child.
template <typename ComponentType>
class ComponentTransformer : public Panel
{
public:
    explicit ComponentTransformer (std::unique_ptr<ComponentType> held) : component (std::move (held))
    {
        if (component != nullptr)
            addAndMakeVisible (*component);
    }

    ~ComponentTransformer() override = default;

    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    void resized() override
    {
        if (component != nullptr)
            component->setBounds (getLocalBounds());
        updateTransform();
    }

    // Maps the child's top-left, top-right and bottom-left corners onto the transformer's
    // corners quarterTurns, quarterTurns + 1 and quarterTurns + 3 (clockwise from top left).
    void updateTransform()
    {
        if (component == nullptr)
            return;

        const auto corner = [this] (int k)
        {
            auto p = corners[(size_t) (((k % 4) + 4) % 4)];
            if (flipHorizontally)
                p.x = 1 - p.x;
            if (flipVertically)
                p.y = 1 - p.y;
            return juce::Point<float> (p.x != 0 ? (float) getWidth() : 0.0f, p.y != 0 ? (float) getHeight() : 0.0f);
        };

        const auto p0 = corner (quarterTurns), p1 = corner (quarterTurns + 1), p3 = corner (quarterTurns + 3);
        if (p0 == p1 || p1 == p3 || p0 == p3)
            return;

        const auto cw = (float) component->getWidth(), ch = (float) component->getHeight();
        component->setTransform (juce::AffineTransform::fromTargetPoints (0.0f, 0.0f, p0.x, p0.y,
                                                                          cw, 0.0f, p1.x, p1.y,
                                                                          0.0f, ch, p3.x, p3.y));
    }

    std::unique_ptr<ComponentType> component;
    std::vector<juce::Point<int>> corners { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    int quarterTurns = 0;
    bool flipHorizontally = false;
    bool flipVertically = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentTransformer)
};
