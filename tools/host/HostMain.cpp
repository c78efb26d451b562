// tavik_host: loads a VST3 bundle, prints its identity, renders MIDI through it into a WAV,
// and saves or restores its state.
//
//   tavik_host <bundle.vst3> [--midi file.mid] [--out out.wav] [--seconds s] [--rate hz]
//              [--block n] [--save-state file] [--restore-state file] [--check]
//
// --check also verifies the identity, that the render is finite and audible, and that a
// saved state restored into a fresh instance saves back the same bytes; it exits non-zero
// on any failure.
#include "tools/host/HostSession.h"

#include <cmath>
#include <iostream>

namespace
{
struct Options
{
    juce::File bundle, midi, out, saveState, restoreState;
    double seconds = -1.0, rate = 44100.0;
    int block = 512;
    bool check = false;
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

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

void printIdentity (const HostSession::Identity& id)
{
    std::cout << "name:       " << id.name << "\n"
              << "vendor:     " << id.vendor << "\n"
              << "version:    " << id.version << "\n"
              << "category:   " << id.category << (id.isInstrument ? " (instrument)" : "") << "\n"
              << "channels:   " << id.inputs << " in / " << id.outputs << " out\n"
              << "MIDI:       " << (id.acceptsMidi ? "in" : "no in") << ", " << (id.producesMidi ? "out" : "no out") << "\n";
}

int run (const Options& o)
{
    juce::String error;
    auto session = HostSession::load (o.bundle, o.rate, o.block, error);
    if (session == nullptr)
    {
        std::cerr << "cannot load " << o.bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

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

    juce::MidiMessageSequence midi = HostSession::builtInPhrase();
    if (o.midi != juce::File() && ! HostSession::readMidiFile (o.midi, midi))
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
        check.expect (allFinite (audio), "render is finite");
        check.expect (peak > 1.0e-4f, "render is audible");
    }

    if (o.out != juce::File())
    {
        if (! HostSession::writeWav (o.out, audio, o.rate))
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

    if (o.check)
    {
        session.reset();
        auto fresh = HostSession::load (o.bundle, o.rate, o.block, error);
        check.expect (fresh != nullptr, "a second instance loads");
        if (fresh != nullptr)
        {
            fresh->restoreState (state);
            check.expect (fresh->saveState() == state, "a restored state saves back unchanged");
            check.expect (allFinite (fresh->render (midi, 1.0)), "render after restore is finite");
        }
        fresh.reset();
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
                     "                  [--save-state file] [--restore-state file] [--check]\n";
        return 2;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (options);
    }
    return result;
}
