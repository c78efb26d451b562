#pragma once

#include "shell/AsyncEventManager.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

// The shell window's hidden developer console. Lines may come from the audio thread:
// they are queued and appended on the message thread. It starts disabled, so that the
// audio thread does not build log lines nobody reads.
class DebugerComponent : public juce::Component
{
public:
    DebugerComponent();
    ~DebugerComponent() override;

    // Any thread.
    void add (const juce::String& text);
    void add (long long time, std::shared_ptr<juce::MidiBuffer> midi);

    // Any thread: whether the console and all its parents are enabled.
    bool isWritable() const { return writable.load(); }

    juce::String getLogText() const { return logText; }

    void paint (juce::Graphics&) override;
    void enablementChanged() override;

    // The log keeps its most recent text only, so that a busy audio thread cannot make it
    // grow without bound.
    static constexpr int maxLogChars = 64 * 1024;

private:
    void append (const juce::String& line);

    std::atomic<bool> writable { false };
    juce::String logText;
    AsyncEventManager asyncEventManager { 10, false };
};
