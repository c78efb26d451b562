#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/PluginProcessor.h"
#include "shell/editor/DebugerComponent.h"

#if defined (__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

namespace
{
void settle (int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A console over a real shell processor, its banner already printed.
struct Console : testing::Test
{
    Console()
    {
        console.setSize (1060, 600);
        settle();
        console.outputEditor.clear();
    }

    // Runs a line and returns what it printed.
    juce::String run (const juce::String& line)
    {
        const auto before = console.getLogText();
        console.inputEditor.setText (line, false);
        console.executeCommand();
        EXPECT_TRUE (console.inputEditor.getText().isEmpty());
        const auto after = console.getLogText();
        return after.startsWith (before) ? after.substring (before.length()) : "<cleared>" + after;
    }

    // Runs a line that must end in an error line naming the cause; the console still answers.
    juce::String expectError (const juce::String& line, const juce::String& message)
    {
        const auto printed = run (line);
        const auto error = printed.fromLastOccurrenceOf ("\nError", false, false);
        EXPECT_TRUE (printed.contains ("\nError") && error.contains (message))
            << line.substring (0, 100) << " printed " << printed.getLastCharacters (300);
        EXPECT_TRUE (run ("js 2*3").endsWith ("\n6")) << "after " << line.substring (0, 100);
        return printed;
    }

    TavikStudioAudioProcessor processor;
    DebugerComponent console { processor };
};

// Reference counting never frees a cyclic value a script builds (the interpreter's own way):
// the leak checker is not to report them.
struct IgnoreLeakedCycles
{
#if defined (__SANITIZE_ADDRESS__)
    IgnoreLeakedCycles() { __lsan_disable(); }
    ~IgnoreLeakedCycles() { __lsan_enable(); }
#endif
};

std::vector<std::pair<double, double>> tempos (TavikStudioAudioProcessor& p)
{
    return p.sequencer->getTempoTrack().getTemposList();
}

// The interpreter's native functions as the engine holds them: "name" for the root's own,
// "object.name" for those of each object registered on the root.
juce::StringArray nativeMethods (juce::JavascriptEngine& engine)
{
    juce::StringArray names;
    for (const auto& property : engine.getRootObjectProperties())
    {
        if (property.value.isMethod())
            names.add (property.name.toString());
        else if (auto* object = property.value.getDynamicObject())
            for (const auto& member : object->getProperties())
                if (member.value.isMethod())
                    names.add (property.name.toString() + "." + member.name.toString());
    }
    return names;
}

// Runs scripts in child processes through the console's evaluation, each followed by "2*3".
// The scripts of one batch run one after another in one child (starting a process costs more
// than most scripts); when one of them crashes its child or gives no answer, the rest of the
// batch goes on in a new child, so a crash hides no other script. A few batches run at once.
// Returns one line per script that did not print a line within `limitMs`, crashed, or after
// which the console no longer answered "2*3".
juce::StringArray scriptsFailingInChildren (DebugerComponent& console, const std::vector<juce::StringArray>& batches, double limitMs)
{
    constexpr char endOfField = '\x1f', endOfScript = '\x1e';
    struct Child
    {
        pid_t pid;
        int fd;
        const juce::StringArray* batch;
        int next; // the script whose report comes next
        double lastReport;
        std::string received;
        juce::File errors; // the child's standard error: the end of it goes with a failure
    };

    juce::StringArray failures;
    std::vector<std::pair<const juce::StringArray*, int>> waiting; // batches, and where each goes on
    for (const auto& batch : batches)
        waiting.emplace_back (&batch, 0);
    std::vector<Child> running;
    const double killAfterMs = limitMs + 5000.0;
    auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    auto start = [&] (const juce::StringArray& batch, int first)
    {
        int pipeEnds[2];
        if (pipe (pipeEnds) != 0)
            return failures.add ("no pipe for " + batch[first]);
        const auto errors = juce::File::createTempFile (".log");
        const auto errorPath = errors.getFullPathName().toStdString();
        const pid_t pid = fork();
        if (pid == 0)
        {
            close (pipeEnds[0]);
            const int errorFile = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (errorFile >= 0)
                dup2 (errorFile, STDERR_FILENO);
            for (int i = first; i < batch.size(); ++i)
            {
                const auto started = juce::Time::getMillisecondCounterHiRes();
                const auto printed = console.evaluateScript (batch[i]);
                const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;
                const auto report = (juce::String (elapsedMs) + endOfField + console.evaluateScript ("2*3") + endOfField
                                     + printed.getLastCharacters (200).removeCharacters ("\x1e\x1f") + endOfScript).toStdString();
                for (size_t written = 0; written < report.size();)
                {
                    const auto n = write (pipeEnds[1], report.data() + written, report.size() - written);
                    if (n <= 0)
                        _exit (2);
                    written += (size_t) n;
                }
            }
            _exit (0);
        }
        close (pipeEnds[1]);
        if (pid < 0)
        {
            close (pipeEnds[0]);
            return failures.add ("no child process for " + batch[first]);
        }
        running.push_back ({ pid, pipeEnds[0], &batch, first, now(), {}, errors });
    };

    auto check = [&] (const juce::String& script, const juce::String& report)
    {
        const auto fields = juce::StringArray::fromTokens (report, juce::String::charToString (endOfField), {});
        const auto printed = fields[2];
        juce::String fault;
        if (fields[0].getDoubleValue() > limitMs)
            fault = "answered after " + juce::String (fields[0].getDoubleValue() / 1000.0, 1) + " s";
        else if (printed.isEmpty())
            fault = "printed nothing";
        else if (fields[1] != "\n6")
            fault = "then answered 2*3 with " + fields[1].quoted();
        if (fault.isNotEmpty())
            failures.add (script.substring (0, 80) + ": " + fault + " (printed " + printed.getLastCharacters (80).quoted() + ")");
    };

    // The child ended, or is killed: the script it was running failed, the rest go on elsewhere.
    auto end = [&] (Child& child, bool killed)
    {
        if (killed)
            kill (child.pid, SIGKILL);
        close (child.fd);
        int status = 0;
        waitpid (child.pid, &status, 0);
        const auto errors = child.errors.loadFileAsString().getLastCharacters (600);
        child.errors.deleteFile();
        if (child.next >= child.batch->size())
            return;
        const auto& script = (*child.batch)[child.next];
        const auto fault = killed ? "no answer within " + juce::String (killAfterMs / 1000.0) + " s"
                                  : WIFSIGNALED (status) ? "crashed (signal " + juce::String (WTERMSIG (status)) + ")"
                                                         : juce::String ("ended its process without an answer");
        failures.add (script.substring (0, 80) + ": " + fault + (errors.isEmpty() ? "" : ", after writing:\n" + errors));
        if (child.next + 1 < child.batch->size())
            waiting.emplace_back (child.batch, child.next + 1);
    };

    while (! waiting.empty() || ! running.empty())
    {
        while (! waiting.empty() && running.size() < 4)
        {
            const auto [batch, first] = waiting.back();
            waiting.pop_back();
            start (*batch, first);
        }

        std::vector<pollfd> fds;
        for (const auto& child : running)
            fds.push_back ({ child.fd, POLLIN, 0 });
        poll (fds.data(), (nfds_t) fds.size(), 50);

        for (size_t i = running.size(); i-- > 0;)
        {
            auto& child = running[i];
            bool ended = false;
            if (fds[i].revents != 0)
            {
                char buffer[4096];
                const auto n = read (child.fd, buffer, sizeof (buffer));
                if (n > 0)
                    child.received.append (buffer, (size_t) n);
                else
                    ended = true;
            }
            for (auto at = child.received.find (endOfScript); at != std::string::npos; at = child.received.find (endOfScript))
            {
                check ((*child.batch)[child.next++], juce::String::fromUTF8 (child.received.data(), (int) at));
                child.received.erase (0, at + 1);
                child.lastReport = now();
            }
            const bool late = ! ended && now() - child.lastReport > killAfterMs;
            if (ended || late)
            {
                end (child, late);
                running.erase (running.begin() + (long) i);
            }
        }
    }
    return failures;
}
} // namespace

TEST_F (Console, CommandsAnswerAsTyped)
{
    processor.prepareToPlay (48000.0, 256);
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "\n\n>>> \nUnkown command (type 'help' to see available commands)" },
        { "cl", "\n\n>>> cl\nUnkown command (type 'help' to see available commands)" },
        { "setEnabled TRUE", "\n\n>>> setEnabled TRUE\nsetEnabled <true|false>" },
        { "setEnabled true", "\n\n>>> setEnabled true\nenabled" },
        { "isEnabled", "\n\n>>> isEnabled\nenabled = true" },
        { "setEnabled false", "\n\n>>> setEnabled false\ndisabled" },
        { "isEnabled", "\n\n>>> isEnabled\nenabled = false" },
        { "SetBpm 500", "\n\n>>> SetBpm 500\nSet to 300" },
        { "setBpm 10", "\n\n>>> setBpm 10\nSet to 30" },
        { "setBpm", "\n\n>>> setBpm\nSet to 30" },
        { "setBpm 140.5", "\n\n>>> setBpm 140.5\nSet to 140.5" },
        { "convertTime 2 sec", "\n\n>>> convertTime 2 sec\n2000 ms\n2 sec\n96000 spl\n" + juce::String (4.0 * 140.5 / 120.0) + " qn" },
        { "convertTime 1.9 sec", "\n\n>>> convertTime 1.9 sec\n1000 ms\n1 sec\n48000 spl\n" + juce::String (2.0 * 140.5 / 120.0) + " qn" },
        { "convertTime 100", "\n\n>>> convertTime 100\n0 ms\n0 sec\n0 spl\n0 qn" },
        { "convertTime 48000 spl", "\n\n>>> convertTime 48000 spl\n1000 ms\n1 sec\n48000 spl\n" + juce::String (2.0 * 140.5 / 120.0) + " qn" },
        { "js 1+1", "\n\n>>> js 1+1\n2" },
        { "js alert.log('hi')", "\n\n>>> js alert.log('hi')\nhi\nUndefined" },
        { "help", "\n\n>>> help\n\nclear\nhide\nclose\nsetEnabled <true|false>\nisEnabled\ngetTimeInfo\nsetOpacity <float>\ncopy\nconvertTime\nhelp | ? | man" },
        { "clear all", "<cleared>" },
    };

    for (const auto& [line, expected] : cases)
        EXPECT_EQ (run (line), expected) << line;

    // The tempo map holds the one tempo set last.
    ASSERT_EQ (tempos (processor).size(), 1u);
    EXPECT_EQ (tempos (processor)[0].first, 140.5);
}

TEST_F (Console, ScriptErrorsAndTheScriptSurface)
{
    EXPECT_TRUE (run ("js foo(").startsWith ("\n\n>>> js foo(\nError"));
    // Scripts reach nothing but alert.log: no file, process or network objects.
    for (const char* name : { "File", "process", "require", "XMLHttpRequest", "console" })
        EXPECT_EQ (run (juce::String ("js typeof ") + name), "\n\n>>> js typeof " + juce::String (name) + "\nundefined") << name;
    EXPECT_EQ (run ("js typeof alert.log"), "\n\n>>> js typeof alert.log\nfunction");
    EXPECT_EQ (run ("js 2*3"), "\n\n>>> js 2*3\n6"); // still usable

    // "JS" matches the keyword, but no "js " starts the script: an empty one runs, yielding nothing.
    const auto upper = run ("JS 1+1");
    EXPECT_TRUE (upper == "\n\n>>> JS 1+1\nUndefined" || upper.startsWith ("\n\n>>> JS 1+1\nError")) << upper;
}

// Scripts that would overflow the interpreter's stack or grow without bound end in an error
// line; the console, and the host with it, carries on.
TEST_F (Console, RunawayScriptsEndInAnErrorAndTheConsoleCarriesOn)
{
    const juce::String deep = juce::String::repeatedString ("(", 20000);
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "js (function(){ function f(){ return f(); } return f(); })()", "Too much recursion" },
        { "js (function(){ function f(n){ return 1 + (2 * (3 - f(n + 1))); } return f(0); })()", "Too much recursion" },
        { "js " + deep, "Nesting too deep" },
        { "js " + deep + "1" + juce::String::repeatedString (")", 20000), "Nesting too deep" },
        { "js " + juce::String::repeatedString ("!", 20000) + "1", "Nesting too deep" },
        { "js 1" + juce::String::repeatedString ("+1", 100000), "Nesting too deep" },
        { "js (function(){ var o = {}; return o" + juce::String::repeatedString (".p", 20000) + "; })()", "Nesting too deep" },
        { "js (function(){ var a=[]; a[2000000000]=1; })()", "Array too large" },
        { "js (function(){ var a=[]; a[-1]=1; })()", "Array index out of range" },
        { "js (function(){ var a=[]; a[1048575]=0; a.splice(0, 0, 1); })()", "Array too large" },
        { "js (function(){ var s='ab'; for (var i=0; i<20; i++) s = s + s; })()", "String too long" },
    };
    for (const auto& [line, message] : cases)
        expectError (line, message);

    // One assignment may fill an array to the limit; one element more is refused.
    console.outputEditor.clear();
    const auto atTheLimit = expectError ("js (function(){ var a=[]; a[1048575]=0; alert.log('length ' + a.length); a.push(1); })()", "Array too large");
    EXPECT_TRUE (atTheLimit.contains ("\nlength 1048576\nError")) << atTheLimit;

    // Within the limits, recursion, nesting and arrays work as before.
    const std::vector<std::pair<juce::String, juce::String>> fine {
        { "js (function(){ function f(n){ return n < 2 ? 1 : n * f(n - 1); } return f(12); })()", "479001600" },
        { "js " + juce::String::repeatedString ("(", 40) + "7" + juce::String::repeatedString (")", 40), "7" },
        { "js (function(){ var a=[]; a[1000]=5; return a.length; })()", "1001" },
        { "js 2*3", "6" },
    };
    for (const auto& [line, value] : fine)
        EXPECT_TRUE (run (line).endsWith ("\n" + value)) << line;
}

TEST_F (Console, OpacityHideAndClose)
{
    auto alpha = [this] { return console.outputEditor.findColour (juce::TextEditor::backgroundColourId).getAlpha(); };
    EXPECT_EQ (alpha(), 0x59);
    run ("setOpacity 2");
    EXPECT_EQ (alpha(), 0xff);
    EXPECT_EQ (console.inputEditor.findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0xff);
    run ("setOpacity");
    EXPECT_EQ (alpha(), 0);

    console.show (true);
    EXPECT_TRUE (console.isVisible());
    EXPECT_TRUE (console.isWritable());
    run ("hide");
    EXPECT_FALSE (console.isVisible());
    EXPECT_TRUE (console.isWritable()); // still collects
    console.show (true);
    run ("close");
    EXPECT_FALSE (console.isVisible());
    EXPECT_FALSE (console.isWritable());
}

// Before the host prepares the plug-in there is no sample rate: nothing divides by it.
TEST_F (Console, TimeCommandsWithoutASampleRate)
{
    processor.sequencer->timeManager->player->timeUnit = sequencer::ATime::samples;
    processor.sequencer->timeManager->player->timeValue = 96000.0;
    const auto info = run ("getTimeInfo");
    EXPECT_TRUE (info.contains ("\nCurrent time = 0 millis\nCurrent time = 96000 samples\nCurrent time = 0.000 quarter notes")) << info;
    EXPECT_TRUE (info.contains ("\nTempo = 120.000\nBuffersize Max = 0\nSamplerate = 0.000\nIsPlaying = false")) << info;

    EXPECT_EQ (run ("convertTime 480 spl"), "\n\n>>> convertTime 480 spl\n0 ms\n0 sec\n0 spl\n0 qn");
    EXPECT_EQ (run ("convertTime 2 sec"), "\n\n>>> convertTime 2 sec\n2000 ms\n2 sec\n0 spl\n4 qn");
}

TEST_F (Console, TempoChangesInOneStepWhileBlocksRun)
{
    processor.prepareToPlay (48000.0, 64);
    std::atomic<bool> stop { false }, sawEmptyMap { false };
    // The reader gives way to other work between looks, so it does not starve the console (and
    // other tests running beside this one) of a core while still looking thousands of times.
    std::thread reader ([&]
    {
        while (! stop)
        {
            if (processor.sequencer->getTempoTrack().getGeneralTempo() == 0.0)
                sawEmptyMap = true;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; ++i)
        run ("setBpm " + juce::String (60 + i % 100));
    stop = true;
    reader.join();
    EXPECT_FALSE (sawEmptyMap);
    EXPECT_EQ (tempos (processor).size(), 1u);
}

TEST_F (Console, LogKeepsItsLast3000Characters)
{
    const auto chunk = juce::String::repeatedString ("a", 999) + "b";
    for (int i = 0; i < 4; ++i)
        console.log (chunk);
    EXPECT_EQ (console.getLogText().length(), 3000);
    EXPECT_TRUE (console.getLogText().endsWith ("b"));

    console.add ("queued from any thread");
    settle();
    EXPECT_TRUE (console.getLogText().endsWith ("\nqueued from any thread"));
    EXPECT_EQ (console.getLogText().length(), 3000);
}

TEST_F (Console, MidiLinesLightLampsAndStayBounded)
{
    auto buffer = std::make_shared<juce::MidiBuffer>();
    buffer->addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    buffer->addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 90), 7);
    console.add (1000, buffer);
    console.add (1000, std::make_shared<juce::MidiBuffer>()); // empty: nothing
    console.add (1000, nullptr);
    settle();
    EXPECT_EQ (console.getLogText(), "\n\n1003 Note on C3 Velocity 100 Channel 1\n1007 Note on D3 Velocity 90 Channel 2");
    EXPECT_TRUE (console.isNoteLit (60));
    EXPECT_TRUE (console.isNoteLit (62));

    auto off = std::make_shared<juce::MidiBuffer>();
    off->addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    off->addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0), 1); // velocity 0 is an off
    console.add (2000, off);
    settle();
    EXPECT_FALSE (console.isNoteLit (60));
    EXPECT_TRUE (console.isNoteLit (62));

    auto allOff = std::make_shared<juce::MidiBuffer>();
    allOff->addEvent (juce::MidiMessage::allNotesOff (2), 0);
    console.add (3000, allOff);
    settle();
    EXPECT_FALSE (console.isNoteLit (62));

    // A stream of MIDI alone, with nothing logged, stays within the log's size.
    for (int i = 0; i < 200; ++i)
        console.add (i, buffer);
    settle (50);
    EXPECT_LE (console.getLogText().length(), DebugerComponent::maxLogChars);
    EXPECT_TRUE (console.getLogText().endsWith ("Note on D3 Velocity 90 Channel 2"));
}

// However many events a buffer holds, its text is the newest few and a count of the rest; the
// lamps still see every event.
TEST_F (Console, AHugeMidiBufferIsDescribedByItsNewestEvents)
{
    const int numEvents = 10000;
    auto many = std::make_shared<juce::MidiBuffer>();
    for (int i = 0; i < numEvents; ++i)
        many->addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 100), i);

    const auto text = DebugerComponent::describeMidi (1000, *many);
    EXPECT_LE (text.length(), DebugerComponent::maxMidiLines * 60);
    EXPECT_TRUE (text.startsWith ("\n\n(" + juce::String (numEvents - DebugerComponent::maxMidiLines) + " earlier MIDI events not shown)\n"));
    const auto last = juce::MidiMessage::noteOn (1, (numEvents - 1) % 128, (juce::uint8) 100).getDescription();
    EXPECT_TRUE (text.endsWith ("\n" + juce::String (1000 + numEvents - 1) + " " + last));

    for (int i = 0; i < 20; ++i)
        console.add (i * numEvents, many);
    settle (200);
    EXPECT_LE (console.getLogText().length(), DebugerComponent::maxLogChars);
    EXPECT_TRUE (console.getLogText().endsWith (last));
    for (int note = 0; note < 128; ++note)
        EXPECT_TRUE (console.isNoteLit (note)) << note;
}

// The interpreter's native code walks a script's values when it compares arrays, writes JSON,
// clones or looks up a prototype: a cyclic, too deep or widely shared value ends in an error
// line, as does a result over the size limits, and the console carries on.
TEST_F (Console, CyclicDeepOrHugeValuesEndInAnError)
{
    const IgnoreLeakedCycles cyclesLeak;
    const juce::String cyclicArrays = "var a=[]; a.push(a); var b=[]; b.push(b); ";
    const juce::String cyclesTwoDeep = "var a=[]; a.push([a]); var b=[]; b.push([b]); ";
    const juce::String mixedCycle = "var o={}; var a=[o]; o.list=[a]; ";
    const juce::String deepChain = "var a=[]; var b=a; for (var i=0; i<200000; i++) { var c=[]; b.push(c); b=c; } ";
    const juce::String sharedPaths = "var a=[1]; for (var i=0; i<21; i++) a=[a, a]; "; // 2^21 paths to 1
    const juce::String megabyte = "var s='x'; for (var i=0; i<20; i++) s=s+s; ";
    const juce::String cyclic = "cyclic or nested more than 256 levels deep";

    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "var a=[]; a.push(a); return JSON.stringify(a);", cyclic },
        { "var o={}; o.self=o; return JSON.stringify(o);", cyclic },
        { mixedCycle + "return JSON.stringify(o);", cyclic },
        { deepChain + "return JSON.stringify(a).length;", cyclic },
        { cyclicArrays + "return a == b;", cyclic },
        { cyclicArrays + "return a != b;", cyclic },
        { cyclicArrays + "return a === b;", cyclic },
        { cyclesTwoDeep + "return a == b;", cyclic },
        { cyclicArrays + "return a.indexOf(b);", cyclic },
        { cyclesTwoDeep + "return a.contains(b);", cyclic },
        { cyclicArrays + "a.remove(b); return 0;", cyclic },
        { "var o={}; o.self=o; return o.clone();", cyclic },
        { mixedCycle + "return a.clone();", cyclic },
        { "var o={}; var p={}; o.prototype=p; p.prototype=o; return o.missing();", "Prototype chain cyclic" },
        { sharedPaths + "return JSON.stringify(a).length;", "String too long" },
        { sharedPaths + "return a.clone().length;", "more than 1048576 values" },
        { megabyte + "var a=[]; a[1000000]=1; return a.join(s).length;", "String too long" },
        { megabyte + "return [s, s].join('').length;", "String too long" },
    };
    for (const auto& [body, message] : cases)
        expectError ("js (function(){ " + body + " })()", message);

    // Within the limits the answers are JUCE's own.
    const std::vector<std::pair<juce::String, juce::String>> fine {
        { "JSON.stringify([1, {\"a\": [2]}])", "[\n  1,\n  {\n    \"a\": [\n      2\n    ]\n  }\n]" },
        { "[1, [2, [3]]] == [1, [2, [3]]]", "true" },
        { "[1, [2, [3]]] != [1, [2, [4]]]", "true" },
        { "[[1], [2, [3]]].indexOf([2, [3]])", "1" },
        { "(function(){ var a=[], b=[]; for (var i=0; i<200; i++) { a=[a]; b=[b]; } return a == b; })()", "true" },
        { "(function(){ var a=[[1]]; var c=a.clone(); c[0].push(2); return a[0].length + c[0].length; })()", "3" },
        // Setting a property or variable compares the old value with the new one.
        { "(function(){ " + cyclicArrays + "var o={}; o.x=a; o.x=b; o['y']=a; o['y']=b; var v=a; var v=b; return v.length; })()", "1" },
    };
    for (const auto& [script, value] : fine)
    {
        console.outputEditor.clear();
        EXPECT_EQ (run ("js " + script), "\n\n>>> js " + script + "\n" + value);
    }
}

// Freeing a value frees what it holds, one level after another: a long chain must not take a
// level of the stack per link.
TEST_F (Console, ALongChainIsFreedWithoutOverflowingTheStack)
{
    const juce::String script = "js (function(){ var a={}; var b=a; for (var i=0; i<250000; i++) { var c={}; b.next=c; b=c; } return 'freed'; })()";
    EXPECT_TRUE (run (script).endsWith ("\nfreed"));
    EXPECT_TRUE (run ("js 2*3").endsWith ("\n6"));
}

// Memory running out inside a script ends the script, not the host.
TEST_F (Console, AnAllocationFailureEndsOnlyTheScript)
{
    auto* memory = new juce::DynamicObject();
    memory->setMethod ("exhaust", [] (const juce::var::NativeFunctionArgs&) -> juce::var { throw std::bad_alloc(); });
    console.getEngine().registerNativeObject ("memory", memory);

    EXPECT_EQ (run ("js memory.exhaust()"), "\n\n>>> js memory.exhaust()\nError : Out of memory");
    EXPECT_TRUE (run ("js 2*3").endsWith ("\n6"));
}

// A falsy value prints as itself: only the undefined value prints "Undefined".
TEST_F (Console, FalsyValuesPrintAsThemselves)
{
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "0", "0" }, { "1 == 2", "false" }, { "false", "0" }, // the interpreter reads the word false as 0
        { "1-1", "0" }, { "[5].indexOf(5)", "0" }, { "''", "" },
        { "typeof File", "undefined" }, { "undefined", "Undefined" }, { "(function(){})()", "Undefined" },
    };
    for (const auto& [script, printed] : cases)
        EXPECT_EQ (run ("js " + script), "\n\n>>> js " + script + "\n" + printed);
}

// Every native function the interpreter registers (found in the engine, so one added later
// joins the table), called on small and large values with hostile index, start and count
// arguments, in child processes so that a crash hides no other call: each ends in a value or
// an error line within the script time limit, and the console still answers afterwards. The
// large values make a quadratic loop show as a call past the limit.
TEST_F (Console, EveryNativeMethodTakesHostileArguments)
{
    auto& engine = console.getEngine();
    const auto methods = nativeMethods (engine);
    for (const char* name : { "charToInt", "Array.remove", "String.charCodeAt", "Math.randInt", "JSON.stringify", "alert.log" })
        EXPECT_TRUE (methods.contains (name)) << name << " not found among " << methods.joinIntoString (" ");

    // 524,288 alternating "0" and "1", as text (just under the length limit) and as an array,
    // and a text that matches the large text's first half but for its last character.
    ASSERT_TRUE (engine.execute ("var bigString = '0,1'; for (var i = 0; i < 18; i++) bigString = bigString + ',' + bigString;"
                                 "var bigArray = bigString.split(',');"
                                 "var nearMiss = bigString.substring(0, 524288) + 'x';"
                                 "var smallObject = { a: [1, 2] };").wasOk());
    ASSERT_TRUE (console.evaluateScript ("bigArray.length").endsWith ("\n524288"));

    // What the methods of String, Array and Object are called on (the others are called on
    // their own object): a small value with each hostile argument as the first, the second
    // and both arguments, and a large one with arguments that make a quadratic loop show.
    struct Receivers { juce::String small, large; };
    const std::map<juce::String, Receivers> receivers {
        { "String", { "'ab'", "bigString" } }, { "Array", { "[1, 'a', [2]]", "bigArray" } }, { "Object", { "smallObject", {} } },
    };
    const juce::StringArray hostile { "-1", "-2147483649", "2147483647", "2147483648", "99999999999999999999", "-1e300",
                                      "Math.sqrt(-1)", "1/0", "Math.log(0)", "undefined", "null", "'0'", "nearMiss", "[]" };

    // The calls that share no changing value run in four batches; each call on the large
    // array (which a call may change) has a child of its own.
    std::vector<juce::StringArray> batches (4);
    int count = 0;
    for (const auto& method : methods)
    {
        const auto owner = method.upToFirstOccurrenceOf (".", false, false);
        const auto name = method.fromFirstOccurrenceOf (".", false, false);
        const auto found = receivers.find (owner);
        const auto callee = found == receivers.end() ? method : found->second.small + "." + name;

        for (const auto& argument : hostile)
            for (const auto& arguments : { argument, "1, " + argument, argument + ", " + argument })
                batches[(size_t) (count++ % 4)].add (callee + "(" + arguments + ")");
        if (found != receivers.end() && found->second.large.isNotEmpty())
            for (const auto& argument : { "'0'", "nearMiss" })
                batches.push_back ({ found->second.large + "." + name + "(" + argument + ")" });
    }

    const auto failures = scriptsFailingInChildren (console, batches, (double) engine.maximumExecutionTime.inMilliseconds());
    size_t calls = 0;
    for (const auto& batch : batches)
        calls += (size_t) batch.size();
    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " of " << calls << " calls failed:\n"
                                     << failures.joinIntoString ("\n");
    EXPECT_TRUE (run ("js 2*3").endsWith ("\n6"));
}

// Index, start and count arguments outside a value give JavaScript's answers.
TEST_F (Console, IndexArgumentsGiveJavaScriptsAnswers)
{
    const juce::String splice = "(function(){ var a=[1,2,3,4]; var r=a.splice(%); return r.join(',') + '|' + a.join(','); })()";
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "'ab'.charCodeAt(100000000)", juce::String (std::numeric_limits<double>::quiet_NaN()) },
        { "'ab'.charCodeAt(-1)", juce::String (std::numeric_limits<double>::quiet_NaN()) },
        { "'ab'.charCodeAt(1)", "98" },
        { "'ab'.charCodeAt(Math.sqrt(-1))", "97" },
        { "'abc'.charAt(-1) + '|' + 'abc'.charAt(3) + '|' + 'abc'.charAt(1/0) + '|' + 'abc'.charAt(1)", "|||b" },
        { "'abc'.substring(2)", "c" },
        { "'abc'.substring(2, 0)", "ab" },
        { "'abc'.substring(-5, 1e300)", "abc" },
        { "'abc'.substring(1, Math.sqrt(-1))", "a" },
        { "'abcabc'.indexOf('c', 3)", "5" },
        { "'abc'.indexOf('', 10)", "3" },
        { "'abc'.indexOf('a', Math.log(0))", "0" },
        { "'aab'.indexOf('ab')", "1" },
        { "'abababc'.indexOf('ababc')", "2" },
        { "'a,b,,c'.split(',').join('|')", "a|b||c" },
        { "'a--b--c'.split('--').join('|')", "a|b|c" },
        { "'a--b--c'.split('--', 2).join('|')", "a|b" },
        { "'a,b'.split(',', -1).length", "2" },
        { "'a,b'.split(',', Math.sqrt(-1)).length", "0" },
        { "'abc'.split('').join('|')", "a|b|c" },
        { "'abc'.split().length", "1" },
        { "''.split('').length", "0" },
        { "[1,2,3,1].indexOf(1, -1)", "3" },
        { "[1,2,3,1].indexOf(1, -1e300)", "0" },
        { "[1,2,3].indexOf(1, 1/0)", "-1" },
        { "[1,2,3].indexOf(1, Math.sqrt(-1))", "0" },
        { "(function(){ var a=[0,1,0,1,2]; a.remove(0); return a.join(','); })()", "1,1,2" },
        { splice.replace ("%", "Math.log(0), 2"), "1,2|3,4" },
        { splice.replace ("%", "1/0, 2"), "|1,2,3,4" },
        { splice.replace ("%", "-1"), "4|1,2,3" },
        { splice.replace ("%", "1, 1e300"), "2,3,4|1" },
        { splice.replace ("%", "1, -5, 8, 9"), "|1,8,9,2,3,4" },
        { splice.replace ("%", ""), "|1,2,3,4" },
        { "String.fromCharCode(72, 105, 65536 + 33)", "Hi!" },
        { "String.fromCharCode(55357, 56832)", juce::String::charToString (0x1f600) },
        { "String.fromCharCode(55357) + String.fromCharCode(-1).length", juce::String::charToString (0xfffd) + "1" },
        { "Math.abs(-2147483648)", "2147483648" },
        { "Math.max(4294967296, 1)", "4294967296" },
        { "Math.sign(-4294967296)", "-1" },
        { "Math.round(1e20) == 1e20", "true" },
        { "Math.randInt(-2147483648, 2147483647) < 2147483647", "true" },
        { "Math.randInt(5, 1)", "5" },
        { "99999999999999999999 > 9e18", "true" },
    };
    for (const auto& [script, answer] : cases)
        EXPECT_EQ (console.evaluateScript (script), "\n" + answer) << script;
}
