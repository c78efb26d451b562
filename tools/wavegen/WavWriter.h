#pragma once

#include <string>
#include <vector>

namespace wavegen
{
struct WavFormat
{
    int channels = 1;
    int bitsPerSample = 16; // 16 or 24 integer, or 32 with isFloat
    bool isFloat = false;
    int sampleRate = 44100;
};

// Writes interleaved-free channel data (one vector per channel, equal lengths, -1 .. 1)
// as a canonical RIFF/WAVE file. Returns false when the file cannot be written.
bool writeWav (const std::string& path, const std::vector<std::vector<double>>& channels, const WavFormat& format);
} // namespace wavegen
