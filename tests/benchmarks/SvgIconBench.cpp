// Icons: what drawing one costs, and what the shared drawing saves over parsing per widget.
#include <benchmark/benchmark.h>

#include "ui/Kv_SvgImage.h"
#include "ui/SvgImage.h"

#include <BinaryData.h>

namespace
{
// One tool-bar settings icon (a 32 px button, the icon in its centred 40 %), drawn into an
// image the way a repaint draws it.
void BM_SvgIconDraw (benchmark::State& state)
{
    SvgImage icon ("settings_svg", 0.4);
    icon.setBounds (0, 0, 32, 32);
    icon.setVisible (true);
    juce::Image target (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (target);
    for (auto _ : state)
    {
        icon.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SvgIconDraw);

// The same at a section's choice-button size (22 px, whole box), the largest icons drawn often.
void BM_SvgChoiceIconDraw (benchmark::State& state)
{
    SvgImage icon ("sine_active_svg", 1.0);
    icon.setBounds (0, 0, 22, 22);
    icon.setVisible (true);
    juce::Image target (juce::Image::ARGB, 22, 22, true);
    juce::Graphics g (target);
    for (auto _ : state)
    {
        icon.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SvgChoiceIconDraw);

// Building an icon widget once the drawing is cached: what every further widget pays.
void BM_SvgImageBuildShared (benchmark::State& state)
{
    SvgImage warm ("settings_svg", 0.4);
    for (auto _ : state)
    {
        SvgImage icon ("settings_svg", 0.4);
        benchmark::DoNotOptimize (icon.getDrawable());
    }
}
BENCHMARK (BM_SvgImageBuildShared);

// Parsing the SVG, as a widget without the cache would pay for each instance.
void BM_SvgParse (benchmark::State& state)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("settings_svg", size);
    for (auto _ : state)
    {
        auto drawing = juce::Drawable::createFromImageData (data, (size_t) size);
        benchmark::DoNotOptimize (drawing.get());
    }
}
BENCHMARK (BM_SvgParse);

// A section recolouring one of its icon images (a private copy of the shared drawing).
void BM_SvgRecolour (benchmark::State& state)
{
    for (auto _ : state)
    {
        SvgImage icon ("lp_active_svg", 1.0);
        icon.replaceColour (juce::Colour (0xffbc87ff), juce::Colour (0xfffabb42));
        benchmark::DoNotOptimize (icon.getDrawable());
    }
}
BENCHMARK (BM_SvgRecolour);
} // namespace
