// Cost of one repaint of each live display at the size the editor gives it, and of one poll
// that finds a change (the filter curve is recomputed then).
#include "synth/editor/sections/ADSRCurveComp.h"
#include "synth/editor/sections/FiltRespComp.h"
#include "synth/editor/sections/LFOWaveComp.h"
#include "synth/editor/sections/WavetableComp.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct Position : WavetableComp<float>::PosGetter
{
    double position = 0.4;
    double getPosition (int) override { return position; }
};

struct Filter : FiltRespComp::Getter
{
    double cutoff = 1000.0;
    double getCutoff (int) override { return cutoff; }
    double getRes (int) override { return 2.0; }
    FilterType getType (int) override { return lowPass; }
};

struct Envelope : ADSRCurveComp::ADSRGetter
{
    float getAttack (int) override { return 0.01f; }
    float getDecay (int) override { return 0.3f; }
    float getSustain (int) override { return 0.6f; }
    float getRelease (int) override { return 0.5f; }
};

struct Lfo : LFOWaveComp::Getter
{
    float freq = 1.0f;
    double getPosition (int) override { return 0.0; }
    float getLFOFreq (int) override { return freq; }
    float getLFOBeatRate (int) override { return 0.25f; }
    float getBPM() override { return 120.0f; }
    float getLFOAttack (int) override { return 0.5f; }
};

WavetableComp<float>::Frame waveFrame (float harmonic)
{
    WavetableComp<float>::Frame f;
    for (size_t k = 0; k < f.size(); ++k)
    {
        const float ph = juce::MathConstants<float>::twoPi * (float) k / (float) f.size();
        f[k] = 0.7f * std::sin (ph) + 0.3f * std::sin (harmonic * ph);
    }
    return f;
}

void fillFrames (WavetableComp<float>& t, int frames)
{
    t.frames.clear();
    for (int i = 0; i < frames; ++i)
        t.frames.push_back (waveFrame (2.0f + (float) i));
    t.needsRepaint = true;
    t.timerCallback();
}

struct EditorLook
{
    EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    TsLookAndFeel lf;
};

// One repaint: the component's paint into an image of its size, as the window would ask for.
void repaintLoop (benchmark::State& state, juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
} // namespace

// Sizes are those the editor gives the displays at 1040 x 600.
static void BM_DisplayRepaint_WaveTableSingleFrame (benchmark::State& state)
{
    EditorLook look;
    Position pos;
    WavetableComp<float> d (pos, 0);
    d.setBounds (0, 0, 165, 99);
    fillFrames (d, 16);
    repaintLoop (state, d);
}
BENCHMARK (BM_DisplayRepaint_WaveTableSingleFrame);

static void BM_DisplayRepaint_WaveTableOverview16 (benchmark::State& state)
{
    EditorLook look;
    Position pos;
    WavetableComp<float> d (pos, 0);
    d.setBounds (0, 0, 165, 99);
    d.showAllFrames = true;
    fillFrames (d, 16);
    repaintLoop (state, d);
}
BENCHMARK (BM_DisplayRepaint_WaveTableOverview16);

static void BM_DisplayRepaint_FilterResponse (benchmark::State& state)
{
    EditorLook look;
    Filter filter;
    FiltRespComp d (filter, 0);
    d.setBounds (0, 0, 153, 99);
    d.timerCallback();
    repaintLoop (state, d);
}
BENCHMARK (BM_DisplayRepaint_FilterResponse);

static void BM_DisplayRepaint_EnvelopeCurve (benchmark::State& state)
{
    EditorLook look;
    Envelope env;
    ADSRCurveComp d (env, 0);
    d.setBounds (0, 0, 144, 101);
    d.timerCallback();
    repaintLoop (state, d);
}
BENCHMARK (BM_DisplayRepaint_EnvelopeCurve);

// 1 Hz draws 149 points; 60 Hz and above the full 1536.
static void BM_DisplayRepaint_LfoWave (benchmark::State& state)
{
    EditorLook look;
    Lfo lfo;
    lfo.freq = (float) state.range (0);
    LFOWaveComp d (lfo, 2);
    d.setBounds (0, 0, 92, 90);
    fillFrames (d, 4);
    repaintLoop (state, d);
}
BENCHMARK (BM_DisplayRepaint_LfoWave)->Arg (1)->Arg (60);

// A poll that finds a new cutoff recomputes the 256-point curve.
static void BM_DisplayPoll_FilterResponseChanged (benchmark::State& state)
{
    Filter filter;
    FiltRespComp d (filter, 0);
    for (auto _ : state)
    {
        filter.cutoff = filter.cutoff == 1000.0 ? 1001.0 : 1000.0;
        d.timerCallback();
        benchmark::DoNotOptimize (d.magnitudes.data());
    }
}
BENCHMARK (BM_DisplayPoll_FilterResponseChanged);

// A poll that finds nothing new: what every display costs almost all of the time.
static void BM_DisplayPoll_WaveTableUnchanged (benchmark::State& state)
{
    Position pos;
    WavetableComp<float> d (pos, 0);
    fillFrames (d, 16);
    for (auto _ : state)
        d.timerCallback();
}
BENCHMARK (BM_DisplayPoll_WaveTableUnchanged);
