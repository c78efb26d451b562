// tavik_synthrender: renders MIDI through the synthesizer processor directly, headless.
//
//   tavik_synthrender [--midi file.mid] [--out out.wav] [--seconds s] [--rate hz] [--block n]
//                     [--bpm tempo] [--wave1 name] [--wave2 name] [--preset n] [--bits 16|24|32]
//                     [--seed n] [--check]
//
// --preset plays factory preset n; --bits 32 writes float samples and --seed fixes the
// voices' randomness, for exact comparisons between builds.
// --check exits non-zero unless the render is finite and audible.
#include "shell/presets/Presets.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "tools/common/OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
// Values left at -1 mean not given: the length then follows the MIDI, no preset is loaded and the
// voices are not seeded. An empty file or wave name likewise means that the option was absent.
struct Options
{
    juce::File midi, out;
    double seconds = -1.0, rate = 48000.0, bpm = 120.0;
    int block = 512, preset = -1, bits = 24;
    juce::int64 seed = -1;
    juce::String wave1, wave2;
    bool check = false;
};

// False stands for an unknown option or a rate, block size or bit depth out of range. The preset
// number is checked later, when the catalogue is loaded.
bool parse (int argc, char** argv, Options& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        // Takes the following argument and moves i past it. At the end of the line it gives an
        // empty string, so a final "--rate" reads as 0 and fails the range test.
        auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (a == "--midi") o.midi = cwd.getChildFile (next());
        else if (a == "--out") o.out = cwd.getChildFile (next());
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a == "--rate") o.rate = next().getDoubleValue();
        else if (a == "--block") o.block = next().getIntValue();
        else if (a == "--bpm") o.bpm = next().getDoubleValue();
        else if (a == "--wave1") o.wave1 = next();
        else if (a == "--wave2") o.wave2 = next();
        else if (a == "--preset") o.preset = next().getIntValue();
        else if (a == "--bits") o.bits = next().getIntValue();
        else if (a == "--seed") o.seed = next().getLargeIntValue();
        else if (a == "--check") o.check = true;
        else return false;
    }
    return o.rate >= 8000.0 && o.rate <= 384000.0 && o.block > 0 && o.block <= 8192
           && (o.bits == 16 || o.bits == 24 || o.bits == 32);
}

// Stands in for a host's transport and reports nothing but the tempo.
struct FixedTempo final : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

int run (const Options& o)
{
    auto synth = std::make_unique<TavikSynthAudioProcessor>();
    FixedTempo tempo;
    tempo.bpm = o.bpm;
    // The synthesizer keeps a pointer to this local object, so tempo has to stay alive while
    // rendering.
    synth->setPlayHead (&tempo);
    synth->prepareToPlay (o.rate, o.block);
    // Voices are visited until getVoice returns null. Each gets its own seed: --seed 5 gives 5,
    // 15, 25 and so on.
    if (o.seed >= 0)
        for (int i = 0; auto* voice = synth->getVoice (i); ++i)
            voice->seedRandom (o.seed + 10 * i);
    if (o.preset >= 0)
    {
        // Must live until the state is loaded, because preset below refers into it.
        const Presets catalogue (true);
        if (o.preset >= (int) catalogue.presets.size())
        {
            std::cerr << "no preset " << o.preset << " (there are " << catalogue.presets.size() << ")\n";
            return 1;
        }
        const auto& preset = catalogue.presets[(size_t) o.preset];
        juce::MemoryBlock data (preset.data, (size_t) preset.dataSize);
        // A size of 0 marks a preset kept in a file instead of in memory. If reading it fails the
        // block is emptied, leaving the decision to setState.
        if (preset.dataSize == 0 && ! preset.presetFile.loadFileAsData (data))
            data.reset();
        if (! synth->setState (data.getData(), (int) data.getSize(), false))
        {
            std::cerr << "cannot load preset " << o.preset << "\n";
            return 1;
        }
        std::cout << "preset:   " << o.preset << " " << preset.name << "\n";
    }
    // Applied after the preset so that waves named on the command line replace the preset's own.
    if (o.wave1.isNotEmpty())
        synth->setOsc1WaveFile (synth->wavePresets.getWave (o.wave1));
    if (o.wave2.isNotEmpty())
        synth->setOsc2WaveFile (synth->wavePresets.getWave (o.wave2));
    std::cout << "waves:    " << synth->osc1Wave.name << ", " << synth->osc2Wave.name << "\n";

    // The built-in phrase plays unless --midi names a file.
    auto midi = offline::builtInPhrase();
    if (o.midi != juce::File() && ! offline::readMidiFile (o.midi, midi))
    {
        std::cerr << "cannot read MIDI file " << o.midi.getFullPathName() << "\n";
        return 1;
    }
    // The extra second leaves room for the last notes to fade: a phrase of 4 s renders as 5 s.
    const double seconds = o.seconds > 0.0 ? o.seconds : midi.getEndTime() + 1.0;
    const auto audio = offline::render (*synth, midi, seconds, o.rate, o.block);
    // tempo is destroyed before synth, as locals go in reverse order, so the pointer is dropped
    // first.
    synth->setPlayHead (nullptr);

    const bool finite = offline::allFinite (audio);
    // Reads channels 0 and 1, so the render must have at least two.
    const float peak = juce::jmax (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
    std::cout << "rendered: " << seconds << " s at " << o.rate << " Hz, peak " << peak << (finite ? "" : ", NOT FINITE") << "\n";

    // Written before the check, so a render that fails it can still be examined.
    if (o.out != juce::File())
    {
        if (! offline::writeWav (o.out, audio, o.rate, o.bits))
        {
            std::cerr << "cannot write " << o.out.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "wrote:    " << o.out.getFullPathName() << "\n";
    }
    // The limit of 0.0001 is 80 dB below full scale. Finiteness is tested separately because
    // comparisons with NaN are false.
    if (o.check && (! finite || peak < 1.0e-4f))
    {
        std::cout << "check: FAILED\n";
        return 1;
    }
    if (o.check)
        std::cout << "check: OK\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: tavik_synthrender [--midi file.mid] [--out out.wav] [--seconds s] [--rate hz] [--block n]\n"
                     "                         [--bpm tempo] [--wave1 name] [--wave2 name] [--preset n] [--bits 16|24|32]\n"
                     "                         [--seed n] [--check]\n";
        return 2;
    }
    int result = 0;
    {
        // This scope makes JUCE shut down only after run has returned and destroyed its
        // synthesizer and buffers.
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (options);
    }
    return result;
}
