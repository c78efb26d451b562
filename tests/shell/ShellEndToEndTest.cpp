#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"

#include <cmath>
#include <thread>

using shelltest::Controller;

namespace
{
// Plays one note through the shell into the synthesizer and measures the output level.
float playNote (TavikStudioAudioProcessor& p, int blocks = 40)
{
    juce::AudioBuffer<float> audio (2, 256);
    float rms = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        // A new buffer per block: the note starts in block 0 and is never released, so it sounds
        // through the whole measurement.
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.9f), 0);
        p.processBlock (audio, midi);
        EXPECT_TRUE (midi.isEmpty());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                EXPECT_TRUE (std::isfinite (audio.getSample (ch, i)));
        // Takes the loudest block of the second half, blocks 20 to 39 by default, so the attack
        // does not affect the result.
        if (b >= blocks / 2)
            rms = juce::jmax (rms, audio.getRMSLevel (0, 0, audio.getNumSamples()));
    }
    return rms;
}
} // namespace

TEST (ShellEndToEnd, TheSynthesizerSoundsThroughTheShellAtTheModelsVolume)
{
    // Separate instances, so no tail of one note leaks into the next measurement.
    Controller loud, quiet, silent;
    quiet.post<TransportBarEvent> (masterVolume, 0.5);
    silent.post<TransportBarEvent> (masterVolume, 0.0);

    const float atDefault = playNote (loud.processor);
    const float atHalf = playNote (quiet.processor);
    EXPECT_GT (atDefault, 1.0e-3f);
    // 0.7 and 0.5 of the -40..+6 dB range are 9.2 dB apart.
    EXPECT_NEAR (20.0f * std::log10 (atDefault / atHalf), 9.2f, 1.0f);
    // Volume 0 is gain 0; only the delay's echo of the first 50 ms ramp is left.
    EXPECT_LT (playNote (silent.processor), atDefault * 0.02f);
}

TEST (ShellEndToEndStress, StateRestoresOnAHostThreadWhileBlocksRun)
{
    Controller c;
    juce::MemoryBlock state;
    c.processor.getStateInformation (state);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        int n = 0;
        while (! stop)
        {
            juce::MidiBuffer midi;
            if (++n % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + n % 12, 0.8f), 0);
            c.processor.processBlock (buffer, midi);
        }
    });

    std::thread host ([&]
    {
        for (int i = 0; i < 50; ++i)
        {
            c.processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock again;
            c.processor.getStateInformation (again);
        }
    });

    // The host thread is joined first, so blocks keep running during all 50 restores. Both threads
    // use locals by reference and must end before these go.
    host.join();
    stop = true;
    audio.join();
    shelltest::pump();
}
