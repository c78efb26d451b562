// Writes the embedded wave tables: every file named in the list, from its recipe.
//   wavegen <wave list> <output folder>
// The output is deterministic: the same sources give the same bytes.

#include "Recipes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

using namespace wavegen;

namespace
{
const std::string prefix = "Wavetable_";

// Scales a rendered cycle to a peak of 0.9. Frames and channels are scaled separately, so a quiet
// position of the sweep comes out at the same peak as a loud one.
std::vector<double> normalisedFrame (const Spectrum& spectrum)
{
    auto cycle = render (spectrum);
    double peak = 0.0;
    for (double v : cycle)
        peak = std::max (peak, std::abs (v));
    // Avoids dividing by a peak of almost zero; the empty result tells writeRecipe that the frame
    // is silent.
    if (peak < 1e-6)
        return {};
    for (auto& v : cycle)
        v *= 0.9 / peak;
    return cycle;
}

// The right channel of stereo files: the same partials with their phases turned.
Spectrum widened (Spectrum s)
{
    // The turn is 0.9 radians at harmonic 1 and 1.8 at harmonic 4. A turn proportional to h would
    // merely shift the cycle in time; the square root changes its shape while each partial keeps
    // its strength.
    for (int h = 1; h <= maxHarmonic; ++h)
        s[h] *= std::polar (1.0, 0.9 * std::sqrt ((double) h));
    return s;
}

bool writeRecipe (const Recipe& recipe, const std::string& path)
{
    // A fractional count is rendered in full frames and trimmed afterwards: 2.5 frames give 3
    // rendered frames and 5120 samples.
    const int numFrames = (int) std::ceil (recipe.frames);
    const size_t numSamples = (size_t) std::lround (recipe.frames * frameLength);
    std::vector<std::vector<double>> channels ((size_t) recipe.format.channels);

    for (int f = 0; f < numFrames; ++f)
    {
        // Runs from 0 to 1 with both ends included, so 16 frames step by 1/15; a single frame gets
        // 0.
        const double pos = numFrames > 1 ? (double) f / (numFrames - 1) : 0.0;
        const auto spectrum = recipe.frame (pos);
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            const auto cycle = normalisedFrame (ch == 0 ? spectrum : widened (spectrum));
            if (cycle.empty())
            {
                std::cerr << "wavegen: frame " << f << " of " << recipe.name << " is silent\n";
                return false;
            }
            channels[ch].insert (channels[ch].end(), cycle.begin(), cycle.end());
        }
    }
    // Cuts the surplus of a fractional last frame, here 6144 samples down to 5120 for 2.5 frames.
    for (auto& channel : channels)
        channel.resize (numSamples);

    return writeWav (path, channels, recipe.format);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: wavegen <wave list> <output folder>\n";
        return 2;
    }

    // Holds pointers into recipes, which must stay unchanged while the map is in use.
    std::map<std::string, const Recipe*> byFileName;
    const auto recipes = makeRecipes();
    for (const auto& recipe : recipes)
        byFileName[prefix + recipe.category + "_" + recipe.name + ".wav"] = &recipe;

    std::ifstream list (argv[1]);
    if (! list)
    {
        std::cerr << "wavegen: cannot read " << argv[1] << "\n";
        return 1;
    }

    std::set<std::string> written;
    std::string line;
    while (std::getline (list, line))
    {
        // Matches the prefix at the start of the line only; other lines in the list are ignored.
        if (line.rfind (prefix, 0) != 0)
            continue;
        const auto found = byFileName.find (line);
        if (found == byFileName.end())
        {
            std::cerr << "wavegen: no recipe for " << line << "\n";
            return 1;
        }
        if (! writeRecipe (*found->second, std::string (argv[2]) + "/" + line))
        {
            std::cerr << "wavegen: cannot write " << line << "\n";
            return 1;
        }
        written.insert (line);
    }

    // Checks the other direction: a recipe that the list never named also fails the run, so the
    // two cannot drift apart. Files written by then remain.
    for (const auto& [fileName, recipe] : byFileName)
        if (written.count (fileName) == 0)
        {
            std::cerr << "wavegen: " << fileName << " is missing from the list\n";
            return 1;
        }
    return 0;
}
