#pragma once

#include "Models.h"
#include "WavWriter.h"

namespace wavegen
{
// One shipped wave table: its name, how many 2048-sample frames it holds (a fraction ends
// the file inside a frame), how each frame sounds, and the file format it is stored in.
struct Recipe
{
    std::string category;
    std::string name;
    double frames = 16.0;
    FrameFunction frame;
    WavFormat format {};
};

std::vector<Recipe> makeRecipes();
} // namespace wavegen
