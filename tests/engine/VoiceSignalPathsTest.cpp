/*
 * Checks how a voice's blocks pass through its drive and filter stages when a stage is switched or
 * changes type. Each test feeds consecutive blocks of a continuous sine and looks at two things:
 * the samples, and the state the stage keeps between blocks (fadeState, previousType, wasActive).
 * That state decides whether the next block is dry, processed or crossfaded, so the blocks within
 * a test depend on each other and must run in this order.
 */
#include <gtest/gtest.h>

#include "synth/engine/VoiceSignalPaths.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
using Block = juce::dsp::AudioBlock<float>;

// The position is taken by reference and moves on by one block per call, so successive blocks join
// without a jump. A jump would excite the filters and spoil the level checks.
void fillSine (juce::AudioBuffer<float>& buffer, double hz, int& position)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * hz * position / rate));
}
} // namespace

TEST (VoiceSignalPaths, CrossfadeIsLinearOverTheBlockAndMayWriteIntoEitherInput)
{
    for (int into : { 0, 1 })
    {
        juce::AudioBuffer<float> from (2, 4), to (2, 4);
        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::fill (from.getWritePointer (ch), 1.0f, 4);
            juce::FloatVectorOperations::fill (to.getWritePointer (ch), -1.0f, 4);
        }
        Block a (from), b (to);
        // An AudioBlock only refers to its buffer's samples, so the output overwrites one of the
        // inputs as the fade is computed. Each input sample must therefore be read before its
        // place is written.
        const Block out = into == 0 ? a : b;
        VoiceSignalPaths::crossfadeBuffers (a, b, out);
        // The weight of the second input is i / 4, so sample 1 gives 0.75 * 1 + 0.25 * -1 = 0.5.
        // It never reaches 1 inside the block: the last sample still holds a quarter of the first
        // input.
        const float expected[] = { 1.0f, 0.5f, 0.0f, -0.5f };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ (out.getSample (ch, i), expected[i]) << "into " << into;
    }
}

TEST (VoiceSignalPaths, DriveFadesInOver44SamplesThenRunsInPlaceAndFadesOut)
{
    Drive<float> drive, reference;
    const juce::dsp::ProcessSpec spec { rate, 16, 2 };
    drive.prepare (spec);
    reference.prepare (spec);
    juce::SmoothedValue<float> fade;
    fade.reset (44);

    juce::AudioBuffer<float> buffer (2, 16), wet (2, 16), expected (2, 16);
    int position = 0;

    fillSine (buffer, 440, position); // off and dry: untouched
    expected.makeCopyOf (buffer);
    VoiceSignalPaths::processDrive (drive, fade, Block (buffer), Block (wet));
    EXPECT_EQ (buffer.getSample (0, 7), expected.getSample (0, 7));

    drive.enabled = true;
    for (int block = 0; block < 3; ++block)
    {
        // Checked before the block runs: at the third pass 32 samples have been faded, still short
        // of 44, so the state must not have flipped yet.
        EXPECT_EQ (drive.fadeState, 0) << block;
        fillSine (buffer, 440, position);
        VoiceSignalPaths::processDrive (drive, fade, Block (buffer), Block (wet));
    }
    EXPECT_EQ (drive.fadeState, 1); // 48 samples reach the end of the 44-sample fade

    // Once wet, the block goes through the chain unchanged by any fade.
    drive.reset();
    // The drive has already processed three blocks and the reference none. Both are cleared so
    // that they start from equal state, without which the exact comparison below could not hold.
    reference.reset();
    fillSine (buffer, 440, position);
    expected.makeCopyOf (buffer);
    VoiceSignalPaths::processDrive (drive, fade, Block (buffer), Block (wet));
    reference.process (Block (expected));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (buffer.getSample (1, i), expected.getSample (1, i));

    drive.enabled = false;
    for (int block = 0; block < 3; ++block)
    {
        // Until the fade out has ended the drive still counts as wet, although it is already
        // disabled; the third block takes it past sample 44.
        EXPECT_EQ (drive.fadeState, 1) << block;
        fillSine (buffer, 440, position);
        VoiceSignalPaths::processDrive (drive, fade, Block (buffer), Block (wet));
    }
    EXPECT_EQ (drive.fadeState, 0);
}

TEST (VoiceSignalPaths, FilterTypeChangeCrossfadesOverExactlyOneBlock)
{
    KvFilter filter, lowPassReference;
    filter.prepare ({ rate, 256, 2 });
    lowPassReference.prepare ({ rate, 256, 2 });
    juce::AudioBuffer<float> buffer (2, 256), scratch (2, 256), reference;
    int position = 0;

    // The first block after construction crossfades from the present mode to the chosen one.
    for (int block = 0; block < 20; ++block) // settle the low-pass on a 50 Hz tone
    {
        fillSine (buffer, 50, position);
        // Copied before filtering, because processFilter writes its result over the input.
        reference.makeCopyOf (buffer);
        VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
        lowPassReference.process (Block (reference));
    }
    EXPECT_EQ (filter.previousType, (int) lowPass);

    filter._filterType = highPass;
    fillSine (buffer, 50, position);
    reference.makeCopyOf (buffer);
    VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
    // The reference must also run through this block: its filter memory has to match the old
    // response up to the moment of the change.
    lowPassReference.process (Block (reference));
    EXPECT_EQ (filter.previousType, (int) highPass);
    EXPECT_EQ (filter.getMode(), (int) highPass);
    // Sample 0 is the old response alone; later samples blend towards the new one.
    EXPECT_EQ (buffer.getSample (0, 0), reference.getSample (0, 0));
    // Halfway through the block the high-pass has about half the weight, so the two must differ.
    EXPECT_NE (buffer.getSample (0, 128), reference.getSample (0, 128));

    fillSine (buffer, 50, position); // next block: high-pass alone, the 50 Hz tone is gone
    VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
    // Only the second half is measured, leaving the high-pass time to settle. It covers samples
    // 5504 to 5631 of the tone, which include a full trough at 5520, so a low level there really
    // means the tone was removed.
    EXPECT_LT (buffer.getMagnitude (0, 128, 128), 0.01f);
}

TEST (VoiceSignalPaths, FilterSwitchesOnAndOffWithCrossfades)
{
    KvFilter filter;
    filter.prepare ({ rate, 256, 2 });
    filter._filterType = highPass;
    // Chosen type, previous type and mode all agree from the start, so no type crossfade mixes
    // with the on and off fades tested here.
    filter.previousType = highPass;
    filter.setMode (highPass);
    juce::AudioBuffer<float> buffer (2, 256), scratch (2, 256), dry;
    int position = 0;

    filter._active = false; // on -> off while the oscillator fades out: still filtered
    fillSine (buffer, 50, position);
    VoiceSignalPaths::processFilter (filter, Block (buffer), true, Block (scratch));
    // Staying true is what postpones the fade to dry: the next block, called with false, still
    // finds a filter to fade from.
    EXPECT_TRUE (filter.wasActive);
    EXPECT_LT (buffer.getMagnitude (0, 128, 128), 0.05f);

    fillSine (buffer, 50, position); // on -> off: from filtered to dry over the block
    dry.makeCopyOf (buffer);
    VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
    EXPECT_FALSE (filter.wasActive);
    // With a linear fade the last sample still has 1/256 of the filtered signal in it, hence a
    // tolerance and not equality.
    EXPECT_NEAR (buffer.getSample (0, 255), dry.getSample (0, 255), 0.02f);

    fillSine (buffer, 50, position); // off: dry
    dry.makeCopyOf (buffer);
    VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
    EXPECT_EQ (buffer.getSample (1, 100), dry.getSample (1, 100));

    filter._active = true; // off -> on: from dry to filtered
    fillSine (buffer, 50, position);
    dry.makeCopyOf (buffer);
    VoiceSignalPaths::processFilter (filter, Block (buffer), false, Block (scratch));
    EXPECT_TRUE (filter.wasActive);
    // The fade in starts with weight 0 for the filter, so the first sample equals the dry one
    // exactly and switching on makes no step.
    EXPECT_EQ (buffer.getSample (0, 0), dry.getSample (0, 0));
}
