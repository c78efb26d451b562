/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples with channels
 * interleaved, and writes it in one go. The header needs the data size up front, so all sizes are
 * computed from the channel vectors before the first byte is appended.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace wavegen
{
namespace
{
void put (std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Low byte first, whatever the machine's own order. A negative sample keeps its two's
    // complement pattern, so its lowest three bytes are a valid 24-bit value.
    for (int i = 0; i < bytes; ++i)
        out.push_back ((uint8_t) (value >> (8 * i)));
}

void putTag (std::vector<uint8_t>& out, const char* tag)
{
    out.insert (out.end(), tag, tag + 4);
}

int32_t quantise (double x, int bits)
{
    // For 16 bits this is 32767, so -1 becomes -32767 and the scale is the same on both sides of
    // zero.
    const double full = (double) ((1 << (bits - 1)) - 1);
    return (int32_t) std::lround (std::clamp (x, -1.0, 1.0) * full);
}
} // namespace

bool writeWav (const std::string& path, const std::vector<std::vector<double>>& channels, const WavFormat& format)
{
    // The channel count comes from the data, not from format.channels.
    const uint32_t numChannels = (uint32_t) channels.size();
    const uint32_t numSamples = channels.empty() ? 0 : (uint32_t) channels[0].size();
    const uint32_t bytesPerSample = (uint32_t) format.bitsPerSample / 8;
    const uint32_t blockAlign = numChannels * bytesPerSample;
    const uint32_t dataBytes = numSamples * blockAlign;

    std::vector<uint8_t> out;
    out.reserve (44 + dataBytes);
    putTag (out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 - 8 = 36 header bytes.
    put (out, 36 + dataBytes, 4);
    putTag (out, "WAVE");
    putTag (out, "fmt ");
    put (out, 16, 4);
    // Format tag 3 means IEEE float, 1 means integer PCM.
    put (out, format.isFloat ? 3 : 1, 2);
    put (out, numChannels, 2);
    put (out, (uint32_t) format.sampleRate, 4);
    put (out, (uint32_t) format.sampleRate * blockAlign, 4);
    put (out, blockAlign, 2);
    put (out, (uint32_t) format.bitsPerSample, 2);
    putTag (out, "data");
    put (out, dataBytes, 4);

    for (uint32_t i = 0; i < numSamples; ++i)
        for (const auto& channel : channels)
        {
            if (format.isFloat)
            {
                // Float samples are stored as they come; only the integer path clamps.
                const float f = (float) channel[i];
                uint32_t bits;
                std::memcpy (&bits, &f, 4);
                put (out, bits, 4);
            }
            else
            {
                put (out, (uint32_t) quantise (channel[i], format.bitsPerSample), (int) bytesPerSample);
            }
        }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) out.size());
    return (bool) file;
}
} // namespace wavegen
