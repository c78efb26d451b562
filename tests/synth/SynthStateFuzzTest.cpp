// Damaged and hostile states: a load never crashes, never hangs and never makes the
// following blocks produce anything but finite samples. Bounded in time for CI.
#include "shell/presets/Presets.h"
#include "synth/SynthTestSupport.h"

#include <gtest/gtest.h>

using namespace synthtest;

namespace
{
// Chosen to upset number parsing and what follows it: non-finite values, 1e308, which overflows a
// float, 1e-320, which is denormal even as a double, -2147483649, one below the smallest int, and
// text that is no number.
const char* const hostileValues[] = { "nan", "inf", "-inf", "1e308", "-1e308", "1e-320", "99999999999999999999",
                                      "-2147483649", "", "x", "0", "-1", "0.5", "true" };

// Picks a random position and replaces what lies between the next two quotes. If the first one
// found closes an attribute, the text up to the following attribute is replaced instead, so some
// results are no longer valid XML.
juce::String mutateText (juce::String text, juce::Random& rng)
{
    // Replace the value of a few attributes.
    for (int n = rng.nextInt ({ 1, 8 }); --n >= 0;)
    {
        auto quote = text.indexOfChar (rng.nextInt (juce::jmax (1, text.length())), '"');
        if (quote < 0)
            break;
        auto end = text.indexOfChar (quote + 1, '"');
        if (end < 0)
            break;
        text = text.substring (0, quote + 1) + hostileValues[rng.nextInt ((int) std::size (hostileValues))] + text.substring (end);
    }
    return text;
}

// Elements put in front of any tag: repeated or unknown children, hostile values, and
// runs of empty elements.
juce::String mutateStructure (juce::String text, juce::Random& rng)
{
    static const char* const elements[] = { "<osc1 _oscLevel=\"nan\" _semitone_tune=\"-99999\"/>", "<CCMap><CCPair cc=\"inf\"/></CCMap>",
                                            "<lfo2 _beatRate=\"1e-320\" _isHzMode=\"0\"/>", "<filter2/>", "<noiseGen _noiseType=\"x\"/>",
                                            "<_revParams/>", "<subOsc><subOsc/></subOsc>", "<CCPair cc=\"7\"/>" };
    for (int n = rng.nextInt ({ 1, 6 }); --n >= 0;)
    {
        // A closing tag matches as well, so insertions land at different depths, among the
        // children or as the last one. What is inserted is complete in itself and leaves the
        // nesting around it intact.
        const auto at = text.indexOfChar (rng.nextInt (juce::jmax (1, text.length())), '<');
        if (at < 0)
            break;
        juce::String inserted;
        // One time in four a run of up to 499 empty elements goes in, using five names in turn.
        if (rng.nextInt (4) == 0)
            for (int k = rng.nextInt ({ 1, 500 }); --k >= 0;)
                inserted << "<e" << k % 5 << "/>";
        else
            inserted = elements[rng.nextInt ((int) std::size (elements))];
        text = text.substring (0, at) + inserted + text.substring (at);
    }
    return text;
}

juce::MemoryBlock mutateBytes (juce::MemoryBlock block, juce::Random& rng)
{
    // Points into the block's own storage, so it must not be used after a branch has resized or
    // replaced the block.
    auto* bytes = static_cast<char*> (block.getData());
    switch (rng.nextInt (4))
    {
        case 0: // flip bytes anywhere, header included
            for (int n = rng.nextInt ({ 1, 16 }); --n >= 0;)
                bytes[rng.nextInt ((int) block.getSize())] = (char) rng.nextInt (256);
            break;
        case 1: // cut short
            // The new size is at least one byte short of the old one and may be 0, which also
            // tests an empty state.
            block.setSize ((size_t) rng.nextInt ((int) block.getSize()));
            break;
        case 2: // a chunk removed from the middle
        {
            const auto from = (size_t) rng.nextInt ((int) block.getSize());
            // The + 1 allows removal right up to the end, but not past it: with 100 bytes and from
            // = 90, it takes 0 to 10.
            block.removeSection (from, (size_t) rng.nextInt ((int) (block.getSize() - from) + 1));
            break;
        }
        default: // random bytes behind a valid header
        {
            juce::MemoryBlock noise (9 + (size_t) rng.nextInt (200));
            for (size_t i = 0; i < noise.getSize(); ++i)
                noise[i] = (char) rng.nextInt (256);
            // Keeps the eight header bytes, so the noise gets past the check of the first four and
            // reaches the parser, mostly with a length that does not fit.
            std::memcpy (noise.getData(), bytes, std::min<size_t> (8, block.getSize()));
            block = noise;
            break;
        }
    }
    return block;
}
} // namespace

TEST (SynthStateFuzz, DamagedStatesLeaveAPlayableSound)
{
    auto synth = makeSynth (44100.0, 256);
    synth->midiCCManager.addControlPair (74, SynthParameter::filter1Cutoff);

    std::vector<juce::MemoryBlock> seeds;
    {
        juce::MemoryBlock fresh;
        synth->getState (fresh, true);
        seeds.push_back (fresh);
        const Presets catalogue (true);
        for (int i : { 40, 150, 200 })
            seeds.emplace_back (catalogue.presets[(size_t) i].data, (size_t) catalogue.presets[(size_t) i].dataSize);
    }

    // A fixed seed repeats the same sequence of damage, so a run number from a failure message can
    // be reached again.
    juce::Random rng (20261216);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 4000.0;
    int runs = 0;
    // At least 30 runs happen however slow the machine is; after that the four seconds or 400 runs
    // end the loop, whichever comes first.
    for (; runs < 400 && (runs < 30 || juce::Time::getMillisecondCounterHiRes() < deadline); ++runs)
    {
        const auto& seed = seeds[(size_t) rng.nextInt ((int) seeds.size())];
        juce::MemoryBlock block;
        if (rng.nextBool())
        {
            // Skips the four marker bytes and the four length bytes and leaves out the closing
            // zero, nine bytes in all.
            auto text = juce::String::fromUTF8 (static_cast<const char*> (seed.getData()) + 8, (int) seed.getSize() - 9);
            const auto mutated = rng.nextBool() ? mutateText (text, rng) : mutateStructure (text, rng);
            // Builds a correct frame around the damaged text: marker, little-endian byte count,
            // text and closing zero. With a wrong length the text might be turned away before its
            // contents were tried.
            const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) mutated.getNumBytesAsUTF8());
            block.append ("VC2!", 4);
            block.append (&length, 4);
            block.append (mutated.toRawUTF8(), mutated.getNumBytesAsUTF8());
            block.append ("", 1);
        }
        else
        {
            block = mutateBytes (seed, rng);
        }

        // The result is ignored on purpose, since a damaged state may be refused or partly usable.
        // What counts is that the blocks after it stay finite. The same synth is used throughout,
        // so the effects of earlier loads carry over.
        synth->setState (block.getData(), (int) block.getSize(), rng.nextBool());
        auto out = render (*synth, 256, midiOf ({ juce::MidiMessage::noteOn (1, 40 + rng.nextInt (40), 1.0f) }));
        ASSERT_TRUE (allFinite (out)) << "run " << runs;
        ASSERT_TRUE (allFinite (render (*synth, 256, midiOf ({ juce::MidiMessage::allNotesOff (1) })))) << "run " << runs;
    }
    EXPECT_GE (runs, 30);

    // After all that, a valid state still loads and plays.
    ASSERT_TRUE (synth->setState (seeds[0].getData(), (int) seeds[0].getSize(), true));
    // Gives notes and effects left over from the damaged states some time to fade before the peak
    // is measured.
    render (*synth, 2048);
    EXPECT_GT (peak (render (*synth, 4096, midiOf ({ juce::MidiMessage::noteOn (1, 60, 0.8f) }))), 0.001f);
}
