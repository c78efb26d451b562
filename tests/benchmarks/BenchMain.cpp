// Benchmark entry point: JUCE initialised, HOME pointed at a temporary folder.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    std::string home = "/tmp/tavik-bench-home-XXXXXX";
    if (mkdtemp (home.data()) != nullptr)
        setenv ("HOME", home.c_str(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::File (juce::String (home)).deleteRecursively();
    return 0;
}
