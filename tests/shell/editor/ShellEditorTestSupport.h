#pragma once

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/editor/MasterEditor.h"
#include "shell/editor/PluginEditor.h"
#include "tools/common/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>
#include <memory>

namespace shelleditortest
{
inline void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Runs the message loop until `done` holds, at most timeoutMs (generous: a busy machine is
// slow); says whether it held.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    return MessageLoop::pumpUntil (done, timeoutMs);
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1,
                                 juce::Point<int> downAt = { -1, -1 })
{
    const auto pos = at.toFloat();
    const auto down = downAt.x < 0 ? pos : downAt.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, clicks, false);
}

// A plug-in instance with its window open the way a host opens it, the deferred part done.
struct OpenWindow
{
    // The body is built one turn of the message loop after the window: waits for it.
    OpenWindow()
    {
        editor.reset (processor.createEditorIfNeeded());
        if (! pumpUntil ([this] { return window().getMasterEditor() != nullptr; }))
            throw std::runtime_error ("the window did not build its body");
        pump();
    }

    ~OpenWindow() { editor.reset(); }

    TavikStudioAudioProcessorEditor& window() { return dynamic_cast<TavikStudioAudioProcessorEditor&> (*editor); }
    MasterEditor& body() { return dynamic_cast<MasterEditor&> (*window().getMasterEditor()); }
    MainController& controller() { return *processor.mainController; }

    TavikStudioAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace shelleditortest
