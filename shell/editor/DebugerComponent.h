#pragma once

#include "shell/AsyncEventManager.h"
#include "shell/events/GObject.h"
#include "ui/WhileShowing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class TavikStudioAudioProcessor;

// The shell window's hidden developer console: a log of text lines and incoming MIDI, a
// strip of lamps for the held notes, and an input line for inspection commands and
// JavaScript. Lines may come from the audio thread: they are queued and appended on the
// message thread. It starts disabled, and the processor writes to it only while enabled,
// so the audio thread builds no lines nobody reads.
class DebugerComponent : public Panel
{
public:
    explicit DebugerComponent (TavikStudioAudioProcessor& processor);
    ~DebugerComponent() override;

    void show (bool shouldShow);

    // Any thread.
    void add (const juce::String& text);
    void add (long long timeInSamples, std::shared_ptr<juce::MidiBuffer> buffer);

    // Message thread: appends to the output, keeping its last maxLogChars characters.
    void log (const juce::String& text);

    // Runs the input line as a command.
    void executeCommand();

    // The interpreter behind "js", built by the first script.
    juce::JavascriptEngine& getEngine();

    // Runs a script and returns what the console prints for it: the lines it wrote with
    // alert.log, then its value or its error. The lines are gathered and logged once when the
    // script ends (the window cannot show them sooner), so a script writing many lines costs
    // one layout of the output, not one per line.
    juce::String evaluateScript (const juce::String& code);

    // Any thread: whether the console and all its parents are enabled.
    bool isWritable() const { return writable.load(); }

    juce::String getLogText() const { return outputEditor.getText(); }
    bool isNoteLit (int note) const { return midiStates->notes[(size_t) juce::jlimit (0, 127, note)]; }
    float getOpacity() const { return opacity; }

    void resized() override;
    void paint (juce::Graphics&) override {}
    void enablementChanged() override;
    void parentHierarchyChanged() override;

    static constexpr int maxLogChars = 3000;

    // The log keeps its last maxLogChars characters, so of one MIDI buffer only the newest
    // events can show: only they are described, and one line counts those left out. Building
    // a buffer's text then costs the same however many events it holds.
    static constexpr int maxMidiLines = 100;
    static juce::String describeMidi (long long timeInSamples, const juce::MidiBuffer& buffer);

    class MidiStatesComponent : public Editor
    {
    public:
        void paint (juce::Graphics&) override;
        std::array<bool, 128> notes {};
    };

    // Watches one key while the watched component's window has the focus outside a text
    // field (the console's Escape).
    class KeyPressListener : public juce::Timer
    {
    public:
        KeyPressListener (juce::KeyPress keyToWatch, juce::Component* componentToWatch)
            : key (keyToWatch), component (componentToWatch) {}

        void timerCallback() override;

        juce::KeyPress key;
        juce::Component* component = nullptr;
        std::function<void()> onKeyDown, onKeyUp;
        bool wasDown = false;
    };

    juce::TextEditor outputEditor, inputEditor;

private:
    void setBackgrounds();
    void appendMidi (long long timeInSamples, const juce::MidiBuffer& buffer);
    // Queued lines are gathered and written to the output once per delivery, so that a fast
    // stream of lines costs one layout of the output, not one per line.
    void appendQueued (const juce::String& text);
    void flushQueued();
    void printTimeInfo();
    void setBpm (const juce::String& line);
    void convertTime (const juce::String& line);
    void runJavaScript (const juce::String& line);
    void appendScriptOutput (const juce::String& text);

    std::unique_ptr<MidiStatesComponent> midiStates;
    AsyncEventManager asyncEvents { 10, false };
    std::unique_ptr<KeyPressListener> escapeListener;
    TavikStudioAudioProcessor& processor;
    float opacity = 0.35f;
    std::unique_ptr<juce::JavascriptEngine> engine; // built by the first script
    std::atomic<bool> writable { false };
    juce::String queuedText;
    juce::String scriptOutput; // the running script's lines, its last maxLogChars characters
    bool flushPending = false;
    // Escape is watched only while the console shows (show (true) starts the watch).
    WhileShowing escapeWatch { *this, [this] (bool showing) { if (! showing && escapeListener != nullptr) escapeListener->stopTimer(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugerComponent)
};
