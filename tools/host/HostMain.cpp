// tavik_host: loads a VST3 bundle, prints its identity, renders MIDI through it into a WAV,
// and saves or restores its state.
//
//   tavik_host <bundle.vst3> [--midi file.mid] [--out out.wav] [--seconds s] [--rate hz]
//              [--block n] [--save-state file] [--restore-state file] [--check]
//              [--damaged-states n] [--editor-png out.png] [--settle ms] [--idle-cpu s]
//              [--check-notices] [--check-tooltip-trace] [--check-no-display]
//
// --check also verifies the identity, that the render is finite and audible, that a
// saved state restored into a fresh instance renders the same, and that every program the
// edit controller lists for the host has a name; it exits non-zero on any failure.
//
// --damaged-states n restores n damaged forms of the plug-in's saved state (the wrapper's
// private-data size field corrupted, the block truncated, random bytes) into one instance,
// rendering a block after each; it fails if a render is not finite (a crash fails anyway).
// The forms include synth states nested deep enough to overflow a recursive XML parser.
//
// --editor-png out.png opens the plug-in's window through the host interface in a real
// desktop window (an X display is needed: run under xvfb-run on a headless machine), waits
// until its tool bar shows, lets it settle for --settle ms more (default 1500), saves a
// screenshot of it, then closes it and checks that the plug-in gives a window again; it fails
// when either window is refused or the first is not drawn. Without a first window the checks
// that need one are reported as not run.
// With --restore-state the state is restored before the window opens, as when a project is
// reopened.
//
// --check-notices checks when the plug-in tells the host that its state changed (what a DAW
// shows as an unsaved project): not for a restored state nor for a played track, with or
// without its window, nor for the host resizing the window as an embedding host does; once the
// window is open, for turning the volume knob, and once each for choosing the next preset and
// for a drag of the resize corner, with real pointer input (an X display with XTest is needed).
// It does nothing else.
//
// --check-tooltip-trace rests the pointer on a control of the window until its tooltip shows,
// then moves it to an empty spot and keeps it still: what the tooltip covered must be painted
// anew within 5 s, with no further input (an X display with XTest is needed). It does nothing
// else.
//
// --check-no-display drops DISPLAY and checks that nothing connects to an X server: loading,
// rendering, saving and restoring, the plug-in building its editor, and asking for a window, which
// must fail with a message while the host goes on. Display :0 (where JUCE's X11 layer used to go
// when no display was named) is taken by a listener that counts its connections, in a network
// namespace of the process's own where the system allows one. It does nothing else.
//
// --idle-cpu s measures what the plug-in costs while idle, s seconds per phase: the process's
// CPU time and wake-ups with the host's message loop waiting for events, net of the same loop
// before the plug-in was loaded; loaded, window open and window closed again (the window
// phases need an X display); then silent audio blocks against real time. It does nothing else.
// While no window shows, the plug-in's figure is its own threads; the host's loop and helper
// threads are shown apart (JUCE's hosting drives a 60 Hz parameter timer for each instance,
// which costs the same with a plug-in that does nothing).
#include "tools/common/HostileXmlShapes.h"
#include "tools/common/OfflineRender.h"
#include "tools/host/EditorScreenshot.h"
#include "tools/host/HostNotices.h"
#include "tools/host/HostSession.h"
#include "tools/host/IdleCost.h"
#include "tools/host/NoDisplayCheck.h"
#include "tools/host/ProgramLists.h"
#include "tools/host/TooltipTrace.h"

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
struct Options
{
    juce::File bundle, midi, out, saveState, restoreState, editorPng;
    int settleMs = 1500;
    double seconds = -1.0, rate = 44100.0;
    int block = 512;
    bool check = false;
    bool checkNotices = false;
    bool checkTooltipTrace = false;
    bool checkNoDisplay = false;
    int damagedStates = 0;
    double idleSeconds = 0.0;
};

juce::File absoluteFile (const juce::String& path)
{
    // Hosts find a bundle only by an absolute, canonical path.
    auto f = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return f.isSymbolicLink() ? f.getLinkedTarget() : f;
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (a == "--midi") o.midi = absoluteFile (next());
        else if (a == "--out") o.out = absoluteFile (next());
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a == "--rate") o.rate = next().getDoubleValue();
        else if (a == "--block") o.block = next().getIntValue();
        else if (a == "--save-state") o.saveState = absoluteFile (next());
        else if (a == "--restore-state") o.restoreState = absoluteFile (next());
        else if (a == "--check") o.check = true;
        else if (a == "--check-notices") o.checkNotices = true;
        else if (a == "--check-tooltip-trace") o.checkTooltipTrace = true;
        else if (a == "--check-no-display") o.checkNoDisplay = true;
        else if (a == "--damaged-states") o.damagedStates = next().getIntValue();
        else if (a == "--editor-png") o.editorPng = absoluteFile (next());
        else if (a == "--settle") o.settleMs = juce::jlimit (0, 60000, next().getIntValue());
        else if (a == "--idle-cpu") o.idleSeconds = juce::jlimit (0.1, 600.0, next().getDoubleValue());
        else if (! a.startsWith ("--") && o.bundle == juce::File()) o.bundle = absoluteFile (a);
        else return false;
    }
    return o.bundle != juce::File() && o.rate >= 8000.0 && o.rate <= 384000.0 && o.block > 0 && o.block <= 8192;
}

struct Checker
{
    void expect (bool ok, const juce::String& what)
    {
        if (! ok)
        {
            std::cerr << "CHECK FAILED: " << what << "\n";
            failed = true;
        }
    }
    bool failed = false;
};

void printIdentity (const HostSession::Identity& id)
{
    std::cout << "name:       " << id.name << "\n"
              << "vendor:     " << id.vendor << "\n"
              << "version:    " << id.version << "\n"
              << "category:   " << id.category << (id.isInstrument ? " (instrument)" : "") << "\n"
              << "channels:   " << id.inputs << " in / " << id.outputs << " out\n"
              << "MIDI:       " << (id.acceptsMidi ? "in" : "no in") << ", " << (id.producesMidi ? "out" : "no out") << "\n";
}

// Hosts show every exported program list by its programs' names, and conformance tests
// require each program to have one.
void checkProgramLists (const juce::File& bundle, Checker& check)
{
    const auto lists = ProgramLists::read (bundle);
    check.expect (lists.read, "the edit controller gives its unit information: " + lists.error);
    std::cout << "programs:   " << (int) lists.lists.size() << " program list(s)\n";
    for (const auto& list : lists.lists)
    {
        std::cout << "            list " << list.id << " \"" << list.name << "\": " << list.programs.joinIntoString (", ") << "\n";
        check.expect (list.unreadNames == 0 && list.programs.size() == list.declaredCount,
                      "every program of list \"" + list.name + "\" gives its name");
        for (int i = 0; i < list.programs.size(); ++i)
            check.expect (list.programs[i].trim().isNotEmpty(),
                          "program " + juce::String (i) + " of list \"" + list.name + "\" has a name");
    }
    bool rootListExported = lists.rootUnitProgramList == -1;
    for (const auto& list : lists.lists)
        rootListExported = rootListExported || list.id == lists.rootUnitProgramList;
    check.expect (rootListExported, "the root unit's program list is one of the exported lists");
}

std::vector<juce::MemoryBlock> damagedForms (const juce::MemoryBlock& good, int count)
{
    std::vector<juce::MemoryBlock> forms;
    juce::Random random (0x7a51c);
    static const char identifier[] = "JUCEPrivateData";
    const size_t idLength = sizeof (identifier) - 1;
    const auto* bytes = static_cast<const juce::uint8*> (good.getData());

    // The trailer's size field (just before the identifier) set to values that do not fit.
    if (good.getSize() >= idLength + 8)
    {
        const auto sizeAt = good.getSize() - idLength - 8;
        for (juce::uint64 bad : { (juce::uint64) good.getSize(), (juce::uint64) good.getSize() + 1, (juce::uint64) 1 << 31,
                                  (juce::uint64) 1 << 63, ~(juce::uint64) 0, (juce::uint64) sizeAt + 1 })
        {
            juce::MemoryBlock b (good);
            bad = juce::ByteOrder::swapIfBigEndian (bad); // the field is little-endian
            std::memcpy (static_cast<char*> (b.getData()) + sizeAt, &bad, 8);
            forms.push_back (b);
        }
    }

    // Cut at every length (the short ones keep a valid identifier at their end too).
    for (size_t len = 0; len < good.getSize(); ++len)
    {
        forms.emplace_back (bytes, len);
        if (len >= 8)
        {
            juce::MemoryBlock withTrailer (bytes, len - 8);
            juce::uint64 size = random.nextInt64();
            withTrailer.append (&size, 8);
            withTrailer.append (identifier, idLength);
            forms.push_back (withTrailer);
        }
    }

    // Random blobs, half of them ending in the identifier with a random size field, and
    // blobs whose private data is random bytes of a size that fits.
    for (int i = 0; i < count; ++i)
    {
        juce::MemoryBlock b ((size_t) random.nextInt (2048));
        random.fillBitsRandomly (b.getData(), b.getSize());
        if (i % 2 == 0)
        {
            juce::uint64 size = (i % 4 == 0) ? (juce::uint64) random.nextInt ((int) b.getSize() + 1) : (juce::uint64) random.nextInt64();
            b.append (&size, 8);
            b.append (identifier, idLength);
        }
        forms.push_back (b);
    }

    // Synth states nested deep enough to overflow a recursive parser, the nesting hidden
    // behind other markup: as an older project's bare synth state and in the two-part form.
    for (const auto& shape : hostilexml::shapes())
    {
        const auto synthState = hostilexml::stateBlock (shape.text);
        forms.push_back (synthState);
        juce::MemoryBlock project;
        const auto synthSize = juce::ByteOrder::swapIfBigEndian ((juce::uint64) synthState.getSize());
        const juce::uint64 noModel = 0;
        project.append (&synthSize, 8);
        project.append (synthState.getData(), synthState.getSize());
        project.append (&noModel, 8);
        forms.push_back (project);
    }
    return forms;
}

int checkNotices (HostSession& session)
{
    Checker check;
    juce::String error;
    for (const auto& step : HostNotices::run (session, error))
    {
        std::cout << "notices:    " << step.notices << " for " << step.what << "\n";
        const auto* told = step.wanted == HostNotices::Wanted::none ? " tells the host nothing"
                         : step.wanted == HostNotices::Wanted::once ? " tells the host once"
                                                                     : " tells the host";
        check.expect (step.met(), step.what + told);
    }
    check.expect (error.isEmpty(), error);
    std::cout << (check.failed ? "notices: FAILED\n" : "notices: OK\n");
    return check.failed ? 1 : 0;
}

int run (const Options& o, NoDisplayCheck::DisplayZeroTrap& trap)
{
    juce::String error;
    if (o.checkNoDisplay || o.idleSeconds > 0.0)
    {
        const auto load = [&] {
            auto session = HostSession::load (o.bundle, o.rate, o.block, error);
            if (session == nullptr)
                std::cerr << "cannot load " << o.bundle.getFullPathName() << ": " << error << "\n";
            return session;
        };
        if (o.checkNoDisplay)
            return NoDisplayCheck::run (trap, load);
        return IdleCost::measure (load, o.idleSeconds, juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty());
    }

    auto session = HostSession::load (o.bundle, o.rate, o.block, error);
    if (session == nullptr)
    {
        std::cerr << "cannot load " << o.bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    if (o.checkNotices)
        return checkNotices (*session);
    if (o.checkTooltipTrace)
        return TooltipTrace::check (*session);

    Checker check;
    const auto id = session->getIdentity();
    printIdentity (id);
    if (o.check)
    {
        check.expect (id.name == "Tavik Synth", "name");
        check.expect (id.vendor == "Korvane", "vendor");
        check.expect (id.version == "1.0.4", "version");
        check.expect (id.category.contains ("Instrument") && id.category.contains ("Synth"), "category");
        check.expect (id.isInstrument, "is an instrument");
        check.expect (id.inputs == 0 && id.outputs == 2, "0 inputs, 2 outputs");
        check.expect (id.acceptsMidi && ! id.producesMidi, "MIDI in, no MIDI out");
    }

    if (o.restoreState != juce::File())
    {
        juce::MemoryBlock state;
        if (! o.restoreState.loadFileAsData (state))
        {
            std::cerr << "cannot read state file " << o.restoreState.getFullPathName() << "\n";
            return 1;
        }
        session->restoreState (state);
        std::cout << "restored:   " << (int) state.getSize() << " bytes from " << o.restoreState.getFullPathName() << "\n";
    }

    if (o.editorPng != juce::File())
    {
        const auto shot = EditorScreenshot::capture (session->getInstance(), o.editorPng, o.settleMs);
        check.expect (shot.opened, "the plug-in's window opens: " + shot.error);
        if (shot.opened)
        {
            check.expect (shot.drawn, "the window shows its tool bar within " + juce::String (EditorScreenshot::drawnWithinMs / 1000) + " s");
            check.expect (shot.saved, "the screenshot is saved: " + shot.error);
            check.expect (shot.reopened, "the plug-in gives an editor view again after it was closed");
        }
        else
        {
            // Without a first window there is nothing to draw, save or close and open again.
            std::cout << "editor:     not run: the drawing, the screenshot and the reopening (no window)\n";
        }
        if (shot.saved)
            std::cout << "editor:     " << shot.size.getWidth() << " x " << shot.size.getHeight() << ", screenshot "
                      << o.editorPng.getFullPathName() << "\n";
        if (! shot.opened || ! shot.drawn || ! shot.saved || ! shot.reopened)
            std::cout << "editor: FAILED\n";
    }

    juce::MidiMessageSequence midi = offline::builtInPhrase();
    if (o.midi != juce::File() && ! offline::readMidiFile (o.midi, midi))
    {
        std::cerr << "cannot read MIDI file " << o.midi.getFullPathName() << "\n";
        return 1;
    }
    const double seconds = o.seconds > 0.0 ? o.seconds : midi.getEndTime() + 1.0;
    const auto audio = session->render (midi, seconds);
    const float peak = audio.getMagnitude (0, audio.getNumSamples());
    std::cout << "rendered:   " << seconds << " s, peak " << peak << "\n";
    if (o.check)
    {
        check.expect (offline::allFinite (audio), "render is finite");
        check.expect (peak > 1.0e-4f, "render is audible");
    }

    if (o.out != juce::File())
    {
        if (! offline::writeWav (o.out, audio, o.rate))
        {
            std::cerr << "cannot write " << o.out.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "wrote:      " << o.out.getFullPathName() << "\n";
    }

    const auto state = session->saveState();
    if (o.saveState != juce::File())
    {
        if (! o.saveState.replaceWithData (state.getData(), state.getSize()))
        {
            std::cerr << "cannot write " << o.saveState.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "saved:      " << (int) state.getSize() << " bytes to " << o.saveState.getFullPathName() << "\n";
    }

    if (o.damagedStates > 0)
    {
        int restored = 0;
        juce::MidiMessageSequence oneNote;
        oneNote.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f));
        for (const auto& form : damagedForms (HostSession::componentStateOf (state), o.damagedStates))
        {
            session->restoreState (HostSession::withComponentState (state, form));
            const auto audio = session->render (oneNote, 0.02);
            check.expect (offline::allFinite (audio), "finite render after a damaged state of " + juce::String ((int) form.getSize()) + " bytes");
            ++restored;
        }
        session->restoreState (state);
        check.expect (offline::allFinite (session->render (midi, 0.5)), "finite render after restoring the good state again");
        std::cout << "damaged:    " << restored << " damaged states restored without a crash\n";
        std::cout << (check.failed ? "damaged states: FAILED\n" : "damaged states: OK\n");
    }

    if (o.check)
    {
        session.reset();
        auto fresh = HostSession::load (o.bundle, o.rate, o.block, error);
        check.expect (fresh != nullptr, "a second instance loads");
        if (fresh != nullptr)
        {
            fresh->restoreState (state);
            const auto again = fresh->render (midi, seconds);
            check.expect (offline::allFinite (again), "render after restore is finite");
            // The synthesizer starts its oscillators at random phases, so compare levels, not samples.
            const float before = audio.getRMSLevel (0, 0, audio.getNumSamples());
            const float after = again.getRMSLevel (0, 0, again.getNumSamples());
            std::cout << "restored:   RMS " << after << " (saved instance " << before << ")\n";
            check.expect (std::abs (after - before) <= 0.05f * before, "the restored instance plays at the same level");
        }
        fresh.reset();
        checkProgramLists (o.bundle, check);
        std::cout << (check.failed ? "check: FAILED\n" : "check: OK\n");
    }
    return check.failed ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: tavik_host <bundle.vst3> [--midi file.mid] [--out out.wav] [--seconds s] [--rate hz] [--block n]\n"
                     "                  [--save-state file] [--restore-state file] [--check] [--damaged-states n]\n"
                     "                  [--editor-png out.png] [--settle ms] [--idle-cpu s] [--check-notices]\n"
                     "                  [--check-tooltip-trace] [--check-no-display]\n";
        return 2;
    }

    // Set before JUCE starts: the trap's namespace is taken by the threads started after it.
    NoDisplayCheck::DisplayZeroTrap trap;
    if (options.checkNoDisplay)
    {
        juce::String error;
        if (! trap.open (error))
        {
            std::cerr << "no display: cannot check: " << error << "\n";
            return 1;
        }
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (options, trap);
    }
    return result;
}
