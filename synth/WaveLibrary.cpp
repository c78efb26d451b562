#include "synth/WaveLibrary.h"

#include <cstdlib>
#include <new>

std::shared_ptr<const WaveLibrary> WaveLibrary::load (const std::vector<EmbeddedResource>& resources,
                                                      const std::string& key,
                                                      const WaveGeometry& geometry)
{
    std::shared_ptr<WaveLibrary> library (new WaveLibrary());
    library->geometry = geometry;
    library->numWaveSlots = WaveLoader::buildCatalogue (resources, library->presets);
    library->waveBuffers.resize ((size_t) library->numWaveSlots);

    const size_t samplesPerWave = (size_t) geometry.numFileFrames * (size_t) geometry.tableLength;

    // One zeroed block for all slots: large enough that the system hands out fresh zero pages,
    // so the silent frames past a wave's end take no memory until something writes them.
    library->samples.reset (static_cast<float*> (std::calloc ((size_t) library->numWaveSlots * samplesPerWave, sizeof (float))));
    if (library->samples == nullptr)
        throw std::bad_alloc();

    // Decode and reduce one wave at a time: only one decoded buffer is alive at once.
    for (const auto& category : library->presets.categories)
        for (const auto& wave : category.waves)
        {
            if (wave.name == WavePresets::classicName
                || wave.id <= 0 || wave.id >= library->numWaveSlots)
                continue;

            const auto decoded = WaveLoader::decodeWave (wave.data, wave.size, key, geometry);
            if (decoded.getNumChannels() == 0)
                continue; // unreadable: the slot stays empty

            float* slot = library->samples.get() + (size_t) wave.id * samplesPerWave;
            WaveLoader::reduceWave (decoded, slot, geometry);
            float* channels[] = { slot };
            library->waveBuffers[(size_t) wave.id] = juce::AudioBuffer<float> (channels, 1, (int) samplesPerWave);
        }

    return library;
}

std::shared_ptr<const WaveLibrary> WaveLibrary::getShared()
{
    // A function-local static is initialised exactly once, and concurrent callers wait.
    static const std::shared_ptr<const WaveLibrary> shared = load (getEmbeddedResources());
    return shared;
}

const juce::AudioBuffer<float>* WaveLibrary::findWaveBuffer (int id) const
{
    if (id <= 0 || id >= (int) waveBuffers.size())
        return nullptr;

    const auto& buffer = waveBuffers[(size_t) id];
    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return nullptr;
    return &buffer;
}

void WaveLibrary::FreeSamples::operator() (float* p) const
{
    std::free (p);
}
