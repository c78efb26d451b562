/*
 * Runs a text console over the plug-in, with a log, a command line and a strip of MIDI note lamps.
 * Text and MIDI reported through add are handed to asyncEvents, gathered in queuedText and written
 * by one flush, while command output goes straight to log. Both paths end in log, which keeps the
 * last maxLogChars characters. Commands read or change the processor's sequencer, and script lines
 * run in an engine created on first use. Visibility, enablement and the Escape poll are switched
 * together by show.
 */
#include "shell/editor/DebugerComponent.h"

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"

#include <cmath>
#include <new>
#include <utility>

namespace
{
// The leading number of the text after the line's last space (of the whole line without one).
double numberAfterLastSpace (const juce::String& line)
{
    return line.fromLastOccurrenceOf (" ", false, false).getDoubleValue();
}

// Whole numbers printed as integers; beyond what a 64-bit integer holds they are cut to it.
juce::String truncated (double value)
{
    // NaN and infinities must be caught here, since converting them to an integer is undefined.
    // The limit below stays just inside the 64-bit range, and the fraction is cut toward zero:
    // -2.7 prints as -2.
    if (! std::isfinite (value))
        return "0";
    return juce::String ((juce::int64) juce::jlimit (-9.0e18, 9.0e18, std::trunc (value)));
}

juce::String withThreeDecimals (double value)
{
    return juce::String (value, 3);
}

// The "alert" object scripts see: alert.log (text) writes a line to the console.
class AlertObject : public juce::DynamicObject
{
public:
    // A first argument that is not a string is ignored, so alert.log (5) writes nothing. The call
    // gives undefined back to the script.
    explicit AlertObject (std::function<void (const juce::String&)> logLine)
    {
        setMethod ("log", [logLine] (const juce::var::NativeFunctionArgs& args) -> juce::var
        {
            if (args.numArguments > 0 && args.arguments[0].isString())
                logLine (args.arguments[0].toString());
            return juce::var::undefined();
        });
    }
};
} // namespace

DebugerComponent::DebugerComponent (TavikStudioAudioProcessor& p)
    : midiStates (std::make_unique<MidiStatesComponent>()),
      escapeListener (std::make_unique<KeyPressListener> (juce::KeyPress (juce::KeyPress::escapeKey), this)),
      processor (p)
{
    outputEditor.setReadOnly (true);
    outputEditor.setMultiLine (true, true);
    outputEditor.setFont (juce::Font (18.0f));
    outputEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    outputEditor.setScrollToShowCursor (true);
    outputEditor.setInterceptsMouseClicks (false, true);

    inputEditor.setMultiLine (false);
    inputEditor.setColour (juce::TextEditor::textColourId, juce::Colours::greenyellow);
    inputEditor.onReturnKey = [this] { executeCommand(); };
    setBackgrounds();

    midiStates->setSize (640, 5);
    // The listener ignores keys while a text editor has the focus, so Escape closes the console
    // only when the focus is elsewhere in the window.
    escapeListener->onKeyDown = [this] { show (false); };

    addAndMakeVisible (outputEditor);
    addAndMakeVisible (inputEditor);
    addAndMakeVisible (*midiStates);

    // Goes through the queue, so the text appears once the async events run, not during
    // construction.
    add ("DebugerComponent v1.0");
    // The console starts disabled and show (true) enables it. The next line then copies the state
    // into writable.
    setEnabled (false);
    writable = isEnabled();
}

DebugerComponent::~DebugerComponent()
{
    // The listener points back at this component, so its polling has to end before the members go.
    escapeListener->stopTimer();
}

void DebugerComponent::enablementChanged()
{
    writable = isEnabled();
}

// isEnabled also depends on the parents, so a move to another parent can change the answer without
// a call to setEnabled here.
void DebugerComponent::parentHierarchyChanged()
{
    writable = isEnabled();
}

void DebugerComponent::setBackgrounds()
{
    // An opacity of 0.8 gives an alpha of 204. The colours are copied into both editors, so this
    // must run again after each change of opacity.
    const auto background = juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (opacity * 255.0f));
    outputEditor.setColour (juce::TextEditor::backgroundColourId, background);
    inputEditor.setColour (juce::TextEditor::backgroundColourId, background);
}

void DebugerComponent::show (bool shouldShow)
{
    if (shouldShow)
    {
        setVisible (true);
        setEnabled (true);
        toFront (false);
        // Focus can only be taken by a component that is on screen; making this one visible is not
        // enough while a parent is hidden.
        if (inputEditor.isShowing())
            inputEditor.grabKeyboardFocus();
        inputEditor.clear();
        log ("\nenabled");
        escapeListener->startTimer (25);
    }
    else
    {
        setVisible (false);
        setEnabled (false);
        escapeListener->stopTimer();
    }
}

void DebugerComponent::log (const juce::String& text)
{
    // Rewrites the whole text at each call, which is costly for a long log; this is why frequent
    // sources go through appendQueued. It touches the editor and so belongs on the message thread.
    auto t = outputEditor.getText() + text;
    if (t.length() > maxLogChars)
        t = t.getLastCharacters (maxLogChars);
    outputEditor.setText (t, false);
    outputEditor.moveCaretToEnd();
}

void DebugerComponent::add (const juce::String& text)
{
    // The text is captured by value and nothing else is touched here. The queue itself is used
    // only inside async callbacks.
    asyncEvents.triggerEvent ([this, text] (long long) { appendQueued ("\n" + text); });
}

void DebugerComponent::appendQueued (const juce::String& text)
{
    // The first text after a flush schedules the next one and later texts join it: three lines
    // queued before the flush cost one call of log. The queue is trimmed as well, so a long wait
    // can't let it grow.
    queuedText << text;
    if (queuedText.length() > maxLogChars)
        queuedText = queuedText.getLastCharacters (maxLogChars);
    if (! flushPending)
    {
        flushPending = true;
        asyncEvents.triggerEvent ([this] (long long) { flushQueued(); });
    }
}

void DebugerComponent::flushQueued()
{
    // The flag is lowered and the queue emptied before writing, so text that comes later schedules
    // a flush of its own.
    flushPending = false;
    const auto text = queuedText;
    queuedText.clear();
    log (text);
}

void DebugerComponent::add (long long timeInSamples, std::shared_ptr<juce::MidiBuffer> buffer)
{
    if (buffer == nullptr || buffer->isEmpty())
        return;

    // The closure shares ownership of the buffer, which keeps it alive until the event has run.
    asyncEvents.triggerEvent ([this, timeInSamples, buffer] (long long) { appendMidi (timeInSamples, *buffer); });
}

juce::String DebugerComponent::describeMidi (long long timeInSamples, const juce::MidiBuffer& buffer)
{
    const int numEvents = buffer.getNumEvents();
    // Only the newest maxMidiLines events are listed. With three events more than that, firstShown
    // is 3 and the list begins at the fourth.
    const int firstShown = juce::jmax (0, numEvents - maxMidiLines);

    // The empty first entry puts a blank line before each block of events.
    juce::StringArray lines { juce::String() };
    if (firstShown > 0)
        lines.add ("(" + juce::String (firstShown) + " earlier MIDI events not shown)");

    int index = 0;
    // Positions are relative to the block: an event at 64 in a block that starts at 1000 is listed
    // as 1064.
    for (const auto meta : buffer)
        if (index++ >= firstShown)
            lines.add (juce::String (timeInSamples + meta.samplePosition) + " " + meta.getMessage().getDescription());

    return "\n" + lines.joinIntoString ("\n");
}

void DebugerComponent::appendMidi (long long timeInSamples, const juce::MidiBuffer& buffer)
{
    // The lamps follow all events, including those the text leaves out. Channels are not told
    // apart, and a note-on with velocity 0 counts as a note-off.
    for (const auto meta : buffer)
    {
        const auto message = meta.getMessage();
        if (message.isNoteOn())
            midiStates->notes[(size_t) message.getNoteNumber()] = true;
        else if (message.isNoteOff())
            midiStates->notes[(size_t) message.getNoteNumber()] = false;
        else if (message.isAllNotesOff())
            midiStates->notes.fill (false);
    }

    // Trimmed as every log line is, so that a stream of MIDI alone cannot grow it without bound.
    appendQueued (describeMidi (timeInSamples, buffer));
    midiStates->repaint();
}

void DebugerComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int lineHeight = juce::jmin (h, 20);
    outputEditor.setBounds (0, 0, w, h - lineHeight);
    inputEditor.setBounds (0, h - lineHeight, w, lineHeight);
    midiStates->setTopLeftPosition (w - 640 - 10, 10);
}

void DebugerComponent::MidiStatesComponent::paint (juce::Graphics& g)
{
    for (int i = 0; i < 128; ++i)
    {
        // Lamps are 5 pixels wide with a gap of 1, so note 60 starts at x 360.
        g.setColour (notes[(size_t) i] ? juce::Colours::greenyellow : juce::Colours::grey);
        g.fillRect (6 * i, 0, 5, 5);
    }
}

// Polls the key state and reports changes only, so a key held down over many ticks calls onKeyDown
// once.
void DebugerComponent::KeyPressListener::timerCallback()
{
    if (key.getKeyCode() == 0 || component == nullptr)
        return;

    auto* top = component->getTopLevelComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // The key state is global to the keyboard. Without this test a key pressed for another window
    // would act here too.
    if (focused == nullptr || (focused != top && ! top->isParentOf (focused)))
        return;

    // Keys typed into text fields are not commands.
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;

    const bool down = key.isCurrentlyDown();
    if (down != wasDown)
    {
        // Stored before the callbacks, since onKeyDown may stop this timer, as the Escape handler
        // does.
        wasDown = down;
        if (down && onKeyDown)
            onKeyDown();
        else if (! down && onKeyUp)
            onKeyUp();
    }
}

void DebugerComponent::executeCommand()
{
    const auto line = inputEditor.getText();
    log ("\n\n>>> " + line);

    // Keywords are matched without case against the start of the line, and the first match wins.
    // Arguments are taken from the line as typed. An empty line matches nothing and gets the hint
    // at the end.
    const auto command = line.trim().toLowerCase();
    auto is = [&command] (const char* keyword) { return command.startsWith (juce::String (keyword).toLowerCase()); };

    if (is ("clear"))
    {
        outputEditor.clear();
    }
    else if (is ("hide"))
    {
        // Hides the console but leaves it enabled with the Escape poll running; close goes through
        // show and ends both.
        setVisible (false);
    }
    else if (is ("close"))
    {
        show (false);
    }
    else if (is ("setEnabled"))
    {
        // The argument is compared with case and without trimming, so "setEnabled TRUE" prints the
        // usage line.
        if (line.endsWith ("true"))
        {
            setEnabled (true);
            log ("\nenabled");
        }
        else if (line.endsWith ("false"))
        {
            setEnabled (false);
            log ("\ndisabled");
        }
        else
        {
            log ("\nsetEnabled <true|false>");
        }
    }
    else if (is ("isEnabled"))
    {
        log ("\nenabled = " + juce::String (isEnabled() ? "true" : "false"));
    }
    else if (is ("updateFromModel"))
    {
        if (auto controller = processor.mainController)
        {
            // The pointer is loaded once, so the test and the call use the same listener.
            if (auto* listener = controller->listener.load())
                listener->updateFromModel (true, false, true);
        }
        else
        {
            log ("\nError : mainCtl == nullptr");
        }
    }
    else if (is ("getTimeInfo"))
    {
        printTimeInfo();
    }
    else if (is ("setBpm"))
    {
        setBpm (line);
    }
    else if (is ("setOpacity"))
    {
        // Text that is no number reads as 0 and makes the backgrounds fully transparent; 2 is cut
        // to 1.
        opacity = (float) juce::jlimit (0.0, 1.0, numberAfterLastSpace (line));
        setBackgrounds();
        repaint();
    }
    else if (is ("copy"))
    {
        juce::SystemClipboard::copyTextToClipboard (outputEditor.getText());
    }
    else if (is ("convertTime"))
    {
        convertTime (line);
    }
    else if (is ("js"))
    {
        runJavaScript (line);
    }
    else if (is ("help") || is ("?") || is ("man"))
    {
        log ("\n\nclear\nhide\nclose\nsetEnabled <true|false>\nisEnabled\ngetTimeInfo\nsetOpacity <float>\ncopy\nconvertTime\nhelp | ? | man");
    }
    else
    {
        log ("\nUnkown command (type 'help' to see available commands)");
    }

    inputEditor.setText ({}, false);
}

void DebugerComponent::printTimeInfo()
{
    const auto engineRef = processor.sequencer;
    if (engineRef == nullptr)
    {
        log ("\nError : sequencer == nullptr");
        return;
    }

    const auto& time = *engineRef->timeManager;
    const auto rateAndBlock = time.getRateAndBlock();
    const double r = rateAndBlock.sampleRate;
    const bool hasRate = r > 0.0 && std::isfinite (r); // before the host prepares, there is none
    const auto now = time.player->getTime();
    const double v = now.value;

    // The player's time comes in one unit and the other two are derived from it. At 48000 Hz and a
    // steady 120 BPM, 24000 samples become 500 ms and 1 quarter note. A unit not handled below
    // leaves all three at 0.
    double ms = 0.0, smp = 0.0, qn = 0.0;
    switch (now.unit)
    {
        case sequencer::ATime::samples:
            ms = hasRate ? 1000.0 * v / r : 0.0;
            smp = v;
            qn = time.millisToQNTime (ms);
            break;
        case sequencer::ATime::milliseconds:
            ms = v;
            smp = v / 1000.0 * r;
            qn = time.millisToQNTime (v);
            break;
        case sequencer::ATime::quarterNotes:
            ms = time.qntimeToMillis (v);
            smp = ms / 1000.0 * r;
            qn = v;
            break;
        default:
            break;
    }

    log ("\nCurrent time = " + truncated (ms) + " millis");
    log ("\nCurrent time = " + truncated (smp) + " samples");
    log ("\nCurrent time = " + withThreeDecimals (qn) + " quarter notes");
    log ("\nTempo = " + withThreeDecimals (engineRef->getTempoTrack().getGeneralTempo()));
    log ("\nBuffersize Max = " + juce::String (rateAndBlock.blockSize));
    log ("\nSamplerate = " + withThreeDecimals (r));
    log ("\nIsPlaying = " + juce::String (time.player->playing.load() ? "true" : "false"));
}

void DebugerComponent::setBpm (const juce::String& line)
{
    const auto engineRef = processor.sequencer;
    if (engineRef == nullptr)
    {
        log ("\nError : sequencer == nullptr");
        return;
    }

    // A missing or unreadable number reads as 0 and so ends at 30, while 500 ends at 300.
    const auto x = (float) numberAfterLastSpace (line);
    const double bpm = juce::jmin (juce::jmax ((double) x, 30.0), 300.0); // NaN ends at 30
    engineRef->getTempoTrack().replaceTempos (bpm, 0.0);
    log ("\nSet to " + juce::String (bpm));
}

void DebugerComponent::convertTime (const juce::String& line)
{
    const auto engineRef = processor.sequencer;
    if (engineRef == nullptr)
        return;

    const auto& time = *engineRef->timeManager;
    const double r = time.getSampleRate();
    const bool hasRate = r > 0.0 && std::isfinite (r);

    // For "convertTime 500 ms" the rest is "500 ms", the number is what stands before its last
    // space and the unit what follows. A line that ends in a space has an empty unit, which counts
    // as samples.
    const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
    const double x = rest.upToLastOccurrenceOf (" ", false, false).getDoubleValue();
    const auto unit = line.fromLastOccurrenceOf (" ", false, false).toLowerCase();
    // Fractions are dropped for seconds, milliseconds and samples, so 1.5 sec counts as 1 sec;
    // quarter notes use the unrounded x. The limit stays within the range where a double holds
    // whole numbers exactly.
    const double whole = std::isfinite (x) ? std::trunc (juce::jlimit (-9.0e15, 9.0e15, x)) : 0.0;

    // All answers are derived from this value, so rounding shows in them: 100 spl at 44100 Hz
    // becomes 2 ms and is printed back as 88 spl. An unknown unit leaves it at 0.
    double ms = 0.0;
    if (unit == "sec" || unit == "s" || unit == "seconds")
        ms = whole * 1000.0;
    else if (unit == "millis" || unit == "ms" || unit == "milliseconds")
        ms = whole;
    else if (unit == "spl" || unit == "samples" || unit.isEmpty())
        ms = hasRate ? std::trunc (whole * 1000.0 / r) : 0.0;
    else if (unit == "qnt" || unit == "qn" || unit == "qntime" || unit == "quarternote")
        ms = std::trunc (time.qntimeToMillis (x));

    log ("\n" + truncated (ms) + " ms"
         + "\n" + juce::String (ms / 1000.0) + " sec"
         + "\n" + truncated (ms / 1000.0 * (hasRate ? r : 0.0)) + " spl"
         + "\n" + juce::String (time.millisToQNTime (ms)) + " qn");
}

juce::JavascriptEngine& DebugerComponent::getEngine()
{
    if (engine == nullptr)
    {
        // The engine is kept for later calls, so values a script leaves in its global scope are
        // still there for the next line. Each evaluation may run for 5 seconds at most.
        engine = std::make_unique<juce::JavascriptEngine>();
        engine->maximumExecutionTime = juce::RelativeTime::seconds (5.0);
        // The only way a script reaches the plug-in: it can write lines to this console.
        engine->registerNativeObject ("alert", new AlertObject ([this] (const juce::String& text) { appendScriptOutput ("\n" + text); }));
    }
    return *engine;
}

void DebugerComponent::appendScriptOutput (const juce::String& text)
{
    // Script lines are collected here and not logged one by one, so a loop that logs does not
    // rewrite the editor at each pass.
    scriptOutput << text;
    if (scriptOutput.length() > maxLogChars)
        scriptOutput = scriptOutput.getLastCharacters (maxLogChars);
}

juce::String DebugerComponent::evaluateScript (const juce::String& code)
{
    // The returned text holds the script's own lines first and its result last: alert.log ("hi")
    // gives "hi" and then "Undefined", the value of the call.
    scriptOutput.clear();
    auto result = juce::Result::ok();

    // The interpreter refuses values over its size limits, but a script may still ask for more
    // memory than there is: the script ends, the host does not.
    try
    {
        const auto value = getEngine().evaluate (code, &result);

        // By type: 0, false and "undefined" compare equal to the undefined value. A truth
        // value prints as a script writes it (the framework's text is 1 or 0).
        if (result.failed())
            appendScriptOutput ("\nError" + result.getErrorMessage());
        else if (value.isUndefined() || value.isVoid())
            appendScriptOutput ("\nUndefined");
        else if (value.isBool())
            appendScriptOutput (value ? "\ntrue" : "\nfalse");
        else
            appendScriptOutput ("\n" + value.toString());
    }
    catch (const std::bad_alloc&)
    {
        appendScriptOutput ("\nError : Out of memory");
    }

    // Hands the text over and leaves the member empty, so a long output is not kept until the next
    // script.
    return std::exchange (scriptOutput, {});
}

void DebugerComponent::runJavaScript (const juce::String& line)
{
    // For "js 1 + 2" the engine gets "1 + 2" and the log shows 3.
    log (evaluateScript (line.fromFirstOccurrenceOf ("js ", false, false)));
}
