// Wave tables in the oscillators: loading the catalogue, choosing a wave, selecting its 32
// frames and handing the built tables to every voice.
//
// A wave's tables are built once (the spectral work) outside stateLock; under the lock
// every oscillator and unison copy only takes a reference to the shared, immutable set,
// so the audio thread waits for microseconds, not for the build.
#include "synth/StateLoadLock.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/WaveLoading.h"

#include "synth/engine/WaveUtils.h"

#include <cmath>

namespace
{
constexpr int selectedFrames = 32;
} // namespace

SharedWaveTables TavikSynthAudioProcessor::getClassicTables (int length)
{
    // The program's length is built once per process and shared by every oscillator.
    return length == waveTableLength ? classicWaveTables() : makeClassicWaveTables (length);
}

int TavikSynthAudioProcessor::readAndStoreWaves()
{
    waveLibrary = WaveLibrary::getShared();
    wavePresets = waveLibrary->getPresets();
    const auto& geometry = waveLibrary->getGeometry();
    tableLength = geometry.tableLength;
    fileFrameLength = geometry.fileFrameLength;
    numFileFrames = geometry.numFileFrames;
    return waveLibrary->getNumWaveSlots();
}

std::vector<float> TavikSynthAudioProcessor::selectWaveFrames (const float* s, int numFrames, int length,
                                                             bool keepFirstFrames)
{
    const int g = WaveLoader::countPlayingFrames (s, numFrames, length);
    std::vector<float> f ((size_t) selectedFrames * (size_t) length);
    auto frameOf = [&] (int j) { return f.data() + (size_t) j * (size_t) length; };
    auto sourceFrame = [&] (int i) { return s + (size_t) i * (size_t) length; };

    if (g > selectedFrames)
    {
        // Acoustic waves keep their first frames (the attack); others spread over the wave.
        const int step = keepFirstFrames ? 1 : g / selectedFrames;
        for (int j = 0; j < selectedFrames; ++j)
            std::copy (sourceFrame (j * step), sourceFrame (j * step) + length, frameOf (j));
        return f;
    }

    // 32 frames or fewer: interpolate between neighbouring playing frames.
    for (int j = 0; j < selectedFrames; ++j)
    {
        const float x = (float) j * 0.03125f * (float) (g - 1);
        const int i = (int) x;
        const float t = x - (float) i;
        const float* a = sourceFrame (i);
        const float* b = sourceFrame (juce::jmin (i + 1, numFrames - 1));
        float* out = frameOf (j);
        for (int k = 0; k < length; ++k)
            out[k] = a[k] * (1.0f - t) + b[k] * t;
    }
    return f;
}

SharedWaveTables TavikSynthAudioProcessor::buildWaveTables (const WaveData& wave) const
{
    const auto* source = numWaveSlots > 0 && waveLibrary != nullptr ? waveLibrary->findWaveBuffer (wave.id) : nullptr;
    const int length = tableLength;
    const int frames = numFileFrames;
    // A wave without samples (unknown id, unreadable file) plays "Classic" rather than garbage.
    if (source == nullptr || source->getNumChannels() < 1 || source->getNumSamples() < frames * length
        || frames < 2)
        return getClassicTables (length);

    int acousticId = 0;
    for (const auto& category : wavePresets.categories)
        if (category.name == "Acoustic")
        {
            acousticId = category.id;
            break;
        }
    const bool acoustic = acousticId != 0 && wavePresets.getCategoryId (wave.id) == acousticId;

    const auto f = selectWaveFrames (source->getReadPointer (0), frames, length, acoustic);
    return makeArbitraryWaveTables (f.data(), length);
}

void TavikSynthAudioProcessor::setOsc1WaveFile (WaveData wave)
{
    editedByUser();
    auto tables = wave.name == "Classic" ? getClassicTables (tableLength) : buildWaveTables (wave);
    RetiredTables replaced; // freed after the lock
    const juce::ScopedLock sl (stateLock);
    std::swap (osc1Wave, wave);
    distributeTables (1, std::move (tables), &replaced);
}

void TavikSynthAudioProcessor::setOsc2WaveFile (WaveData wave)
{
    editedByUser();
    auto tables = wave.name == "Classic" ? getClassicTables (tableLength) : buildWaveTables (wave);
    RetiredTables replaced; // freed after the lock
    const juce::ScopedLock sl (stateLock);
    std::swap (osc2Wave, wave);
    distributeTables (2, std::move (tables), &replaced);
}

void TavikSynthAudioProcessor::procFillBasicTables (int oscillator)
{
    distributeTables (oscillator, getClassicTables (tableLength));
}

void TavikSynthAudioProcessor::procFillTables (WaveData wave, int oscillator)
{
    distributeTables (oscillator, numWaveSlots == 0 ? getClassicTables (tableLength) : buildWaveTables (wave));
}

void TavikSynthAudioProcessor::distributeTables (int oscillator, SharedWaveTables tables, RetiredTables* replaced)
{
    if (oscillator != 1 && oscillator != 2)
        return;
    const juce::ScopedLock sl (stateLock);
    auto retire = [replaced] (const KvOsc& osc) {
        if (replaced != nullptr)
            replaced->keep (osc.getTables());
    };
    forEachVoice ([&] (WavetableVoice& v) {
        auto& osc = oscillator == 1 ? v.osc1 : v.osc2;
        retire (osc);
        osc.setTables (tables);
        // Copies in use follow the oscillator as a whole; pending copies (a new unison
        // count waiting to be taken over) get the new tables too, or they would bring
        // back the old wave.
        for (auto& copy : oscillator == 1 ? v.unisonOsc1 : v.unisonOsc2)
        {
            retire (copy);
            copy = osc;
        }
        for (auto& copy : oscillator == 1 ? v.pendingUnisonOsc1 : v.pendingUnisonOsc2)
        {
            retire (copy);
            copy.setTables (tables);
        }
        if (oscillator == 1)
            v.setUnisonOsc1Pan (osc.pan);
        else
            v.setUnisonOsc2Pan (osc.pan);
    });
}
