// Test entry point: every test runs with HOME pointed at a fresh temporary folder, so
// presets and settings written by the code under test never touch a real user's files,
// and with the main thread as JUCE's message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
std::string makeTemporaryHome()
{
    std::string pattern = "/tmp/tavik-test-home-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    if (home.empty())
        return 2;
    setenv ("HOME", home.c_str(), 1);

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
