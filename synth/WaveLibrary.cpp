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

            std::unique_ptr<float, FreeSamples> block (static_cast<float*> (std::calloc (samplesPerWave, sizeof (float))));
            if (block == nullptr)
                throw std::bad_alloc();
            WaveLoader::reduceWave (decoded, block.get(), geometry);

            float* channels[] = { block.get() };
            library->waveBuffers[(size_t) wave.id] = juce::AudioBuffer<float> (channels, 1, (int) samplesPerWave);
            library->sampleBlocks.push_back (std::move (block));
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
