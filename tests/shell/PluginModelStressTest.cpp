// A restore on the host's thread while the message and audio threads read the model.
#include <gtest/gtest.h>

#include "PresetFixtures.h"
#include "shell/PluginProcessor.h"
#include "shell/model/Plugin.h"

#include <atomic>
#include <thread>

TEST (PluginModelStress, RestoreWhileOtherThreadsReadGivesWholeSelections)
{
    TavikStudioAudioProcessor processor;
    model::Plugin model (std::weak_ptr<sequencer::Sequencer>(), processor);
    FakeResources resources (acousticThenBassNames());
    const auto catalogue = fakeCatalogue (resources);

    juce::MemoryBlock aero, apocalypse;
    model.select (33, "Aero", "Bass");
    model.serialize (aero);
    // Besides filling the second block, this leaves the model on a valid pair, so a read before
    // the first restore already counts as whole.
    model.select (34, "Apocalypse", "Bass");
    model.serialize (apocalypse);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };

    std::thread host ([&]
    {
        // Alternating the two blocks changes number and name on each pass, so a selection read
        // halfway would pair 33 with "Apocalypse" or 34 with "Aero".
        for (int i = 0; i < 2000; ++i)
        {
            model.unserialize (i % 2 == 0 ? aero : apocalypse, 0, catalogue);
            model.mute = (i % 3) == 0;
        }
        // Ends both reading loops; without it the joins below would never be reached.
        done = true;
    });

    std::thread audio ([&]
    {
        float sum = 0;
        while (! done)
            sum += model.mute.load() ? model.masterVolume.load() : 0.0f;
        juce::ignoreUnused (sum);
    });

    while (! done)
    {
        // Number and name must come from one call, since two calls could straddle a restore.
        const auto s = model.getSelection();
        const bool whole = (s.program == 33 && s.name == "Aero") || (s.program == 34 && s.name == "Apocalypse");
        if (! whole)
            ++torn;
    }

    host.join();
    audio.join();
    EXPECT_EQ (torn.load(), 0);
}
