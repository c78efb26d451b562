// Writing objects into value trees and reading them back from stored states.
#include "synth/SerialisationTree.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace SerialisationTree;

namespace
{
// getNumBytesAsUTF8 leaves out the terminating zero, so the block ends with the last byte of text
// and a reader has to stop at the block's size.
juce::MemoryBlock blockOf (const void* header, size_t headerSize, const juce::String& text)
{
    juce::MemoryBlock b (header, headerSize);
    b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return b;
}

// The length is passed apart from the text so that a test can make the two disagree. It is stored
// low byte first: 100000 (0x186A0) becomes A0 86 01 00, and -5 becomes FB FF FF FF.
juce::MemoryBlock stateBlock (const juce::String& xml, int lengthField)
{
    const char header[8] = { 'V', 'C', '2', '!', (char) (lengthField & 0xff), (char) ((lengthField >> 8) & 0xff),
                             (char) ((lengthField >> 16) & 0xff), (char) ((lengthField >> 24) & 0xff) };
    return blockOf (header, 8, xml);
}

// Starts from an invalid tree. As a refused block leaves the passed tree untouched, isValid() on
// the result tells whether the block was accepted.
juce::ValueTree parse (const juce::MemoryBlock& b)
{
    juce::ValueTree tree;
    MemoryBlockToValueTree (b, tree);
    return tree;
}

juce::ValueTree treeFromXml (const juce::String& xml)
{
    return juce::ValueTree::fromXml (xml);
}
} // namespace

TEST (SerialisationTreeBlock, RejectsWhatIsNotAStateBlock)
{
    const juce::String xml = "<Root a=\"1\"/>";
    struct Case { const char* what; juce::MemoryBlock block; };
    // The magic and the two wrong-length cases carry well-formed XML, so only the header can cause
    // the refusal. The last case has the correct length of 14 and fails on its text alone.
    const Case cases[] = {
        { "empty", {} },
        { "8 bytes", stateBlock ("", 0) },
        { "wrong magic", [&] { auto b = stateBlock (xml, xml.length()); static_cast<char*> (b.getData())[0] = 'W'; return b; }() },
        { "length 0", stateBlock (xml, 0) },
        { "negative length", stateBlock (xml, -5) },
        { "marker, length 1 and one letter", stateBlock ("x", 1) },
        { "text that is not XML", stateBlock ("not xml at all", 14) },
    };
    for (auto& c : cases)
    {
        // A tree passed in is left exactly as it was.
        juce::ValueTree tree ("Before");
        tree.setProperty ("kept", 1, nullptr);
        MemoryBlockToValueTree (c.block, tree);
        EXPECT_TRUE (tree.hasType ("Before")) << c.what;
        EXPECT_EQ ((int) tree["kept"], 1) << c.what;
    }
}

TEST (SerialisationTreeBlock, ParsesAnyRootTagAndOnlyTheBytesPresent)
{
    const juce::String xml = "<Whatever a=\"1\"><child b=\"x\"/></Whatever>";
    auto tree = parse (stateBlock (xml, xml.length()));
    ASSERT_TRUE (tree.isValid());
    EXPECT_TRUE (tree.hasType ("Whatever"));
    EXPECT_EQ (tree.getChild (0)["b"].toString(), "x");

    // A length field beyond the data: the bytes that are there are parsed.
    EXPECT_TRUE (parse (stateBlock (xml, 100000)).hasType ("Whatever"));

    // The framework's own writer produces what we read.
    juce::MemoryBlock fromFramework;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("TavikSynthAudioProcessor"), fromFramework);
    EXPECT_TRUE (parse (fromFramework).hasType ("TavikSynthAudioProcessor"));
}

TEST (SerialisationTreeBlock, SurvivesHostileText)
{
    // A multi-byte character cut off by the end of the block.
    auto cut = stateBlock ("<R a=\"\xe4\xb8", 100);
    EXPECT_FALSE (parse (cut).isValid());

    // Nesting deep enough to exhaust a recursive parser's stack is refused.
    std::string nested;
    // 100000 opening tags make 300000 characters. A reader without a depth limit could take the
    // whole test process down here instead of failing one expectation.
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    const juce::String deep (nested.c_str());
    EXPECT_FALSE (parse (stateBlock (deep, deep.length())).isValid());

    // Ordinary nesting still parses.
    EXPECT_TRUE (parse (stateBlock ("<a><b><c><d/></c></b></a>", 25)).isValid());
}

TEST (SerialisationTreeFields, ConvertTextAsStoredAndLimitIt)
{
    auto t = treeFromXml ("<T i1=\"7.8\" i2=\"-3.5\" i3=\"x\" i4=\"99999999999999999999999\" "
                          "b1=\"yes\" b2=\"TRUE\" b3=\"2\" b4=\"0\" b5=\"no\" "
                          "n1=\"nan\" n2=\"inf\" n3=\"1e999\" n4=\"0.25\" n5=\"-7\" n6=\"abc\"/>");
    // The arguments after the key are the default, the minimum and the maximum. 7.8 and -3.5 are
    // cut towards zero. "x" is present, so it reads 0 and not the default 99; the number too long
    // for 64 bits ends at the maximum instead of wrapping.
    EXPECT_EQ (readInt (t, "i1", 99, -100, 100), 7);
    EXPECT_EQ (readInt (t, "i2", 99, -100, 100), -3);
    EXPECT_EQ (readInt (t, "i3", 99, -100, 100), 0);
    EXPECT_EQ (readInt (t, "i4", 99, -100, 100), 100);
    EXPECT_EQ (readInt (t, "missing", 42, -100, 100), 42);

    // For the five stored texts the default is the opposite of the expected result, so a reader
    // that merely fell back to it would fail. A number other than 0, such as "2", is true.
    EXPECT_TRUE (readBool (t, "b1", false));
    EXPECT_TRUE (readBool (t, "b2", false));
    EXPECT_TRUE (readBool (t, "b3", false));
    EXPECT_FALSE (readBool (t, "b4", true));
    EXPECT_FALSE (readBool (t, "b5", true));
    EXPECT_TRUE (readBool (t, "missing", true));

    // Non-finite numbers count as missing; text without a number reads 0.
    EXPECT_EQ (readNumber (t, "n1", 0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ (readNumber (t, "n2", 0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ (readFloat (t, "n3", 0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ (readNumber (t, "n4", 0.5, 0.0, 1.0), 0.25);
    EXPECT_EQ (readNumber (t, "n5", 0.5, 0.0, 1.0), 0.0);
    // The minimum is -1.0 here so that 0.0 can only be the value read from "abc"; with the minimum
    // of 0.0 used above, a value limited from below would look the same.
    EXPECT_EQ (readNumber (t, "n6", 0.5, -1.0, 1.0), 0.0);

    EXPECT_EQ (GetDataFromValueTree<juce::String> (t, "i3", "d"), "x");
    EXPECT_EQ (GetDataFromValueTree<juce::String> (t, "missing", "Vow Mix "), "Vow Mix ");
}

TEST (SerialisationTreeObjects, NullObjectOrMissingChildReadsNothing)
{
    auto root = treeFromXml ("<R><ampParams attack=\"2\"/></R>");
    juce::KvADSR::Parameters p { 1.0f, 2.0f, 0.3f, 4.0f };
    // nullptr gives the compiler no type to deduce, so the type is named. The child exists, so the
    // false comes from the null pointer alone.
    EXPECT_FALSE (GetObjectFromValueTree<juce::KvADSR::Parameters> (root, "ampParams", nullptr));
    EXPECT_FALSE (GetObjectFromValueTree (root, "envParams", &p));
    EXPECT_EQ (p.attack, 1.0f);
    EXPECT_EQ (p.sustain, 0.3f);

    // A present child: missing keys take their defaults, not the previous values.
    EXPECT_TRUE (GetObjectFromValueTree (root, "ampParams", &p));
    EXPECT_EQ (p.attack, 2.0f);
    EXPECT_EQ (p.decay, 0.1f);
    EXPECT_EQ (p.sustain, 0.5f);
    EXPECT_EQ (p.release, 0.1f);

    KvDelayLine::Parameters d { 900.0f, 0.9f, 0.9f, false };
    // An element without attributes still counts as a present child: the call returns true and the
    // fields take their defaults. d starts with four other values so that this shows.
    auto empty = treeFromXml ("<R><_delay0Params/></R>");
    EXPECT_TRUE (GetObjectFromValueTree (empty, "_delay0Params", &d));
    EXPECT_EQ (d.delayTime, 200.0f);
    EXPECT_EQ (d.feedback, 0.5f);
    EXPECT_EQ (d.mix, 0.5f);
    EXPECT_TRUE (d.active);
}

TEST (SerialisationTreeObjects, OscillatorLfoDriveAndFilterDefaults)
{
    auto root = treeFromXml ("<R>"
                             "<osc1 _oscGainL=\"0.0\" _oscGainR=\"1.0\" _currentPosition=\"0.4\" _semitone_tune=\"500\"/>"
                             "<osc1 _oscGainL=\"0.9\"/>"
                             "<lfo1 _baseFrequency=\"2.5\"/>"
                             "<drive1 pre_gain_dB=\"7.8\"/><drive2 pre_gain_dB=\"-3.5\"/>"
                             "<filter1 _cutoffFreq=\"500\"/><filter2 _resonance=\"3\"/>"
                             "</R>");

    KvOsc osc;
    // Switched off first so that the default for the missing "_isActive" has something to change;
    // an oscillator already on would prove nothing.
    osc.setActive (false);
    ASSERT_TRUE (GetObjectFromValueTree (root, "osc1", &osc));
    EXPECT_EQ (osc._oscGainL.getTargetValue(), 0.0); // the first child only
    EXPECT_EQ (osc._oscGainR.getCurrentValue(), 1.0); // set at once
    EXPECT_EQ (osc._oscLevel.getTargetValue(), 1.0);
    EXPECT_TRUE (osc._isActive); // missing "_isActive" switches it on
    EXPECT_EQ (osc.fade.getTargetValue(), 1.0);
    EXPECT_EQ (osc._currentPosition, 0.4);
    EXPECT_EQ (osc.position.getTargetValue(), 0.4);
    EXPECT_EQ (osc._semitone_tune, Limits::maxSemitones);

    KvLFO lfo;
    // Both fields start away from Hz mode and sine because their missing keys behave differently:
    // the mode is left as it was, the waveform is reset.
    lfo._isHzMode = false;
    lfo.setWaveform (Waveform::square);
    ASSERT_TRUE (GetObjectFromValueTree (root, "lfo1", &lfo));
    EXPECT_EQ (lfo._baseFrequency, 2.5);
    EXPECT_FALSE (lfo._isHzMode); // no "_isHzMode": the mode stays
    EXPECT_EQ (lfo._waveform, Waveform::sine); // no "_waveform": sine
    EXPECT_TRUE (lfo._retrigger);

    Drive<float> drive1, drive2;
    GetObjectFromValueTree (root, "drive1", &drive1);
    GetObjectFromValueTree (root, "drive2", &drive2);
    // The field is a float, but the text is read as a whole number: "7.8" is cut to 7. The same
    // cut turns "-3.5" into -3 before the lower limit lifts it to 0.
    EXPECT_EQ (drive1.pre_gain_dB, 7.0f);
    EXPECT_EQ (drive2.pre_gain_dB, 0.0f); // -3 lies below what the drive offers

    KvFilter f1, f2;
    // Each filter is given one key and starts with an unusual value for the other: f1 loses its
    // resonance of 5 to the default, f2 its cutoff of 3000 to 1000.
    f1._resonance = 5.0;
    f2.setCutOff (3000.0);
    GetObjectFromValueTree (root, "filter1", &f1);
    GetObjectFromValueTree (root, "filter2", &f2);
    EXPECT_EQ (f1.cutoff.getTargetValue(), 500.0);
    EXPECT_EQ (f1._resonance, KvFilter::defaultResonance);
    EXPECT_EQ (f2.cutoff.getTargetValue(), 1000.0);
    EXPECT_EQ (f2._resonance, 3.0);
    EXPECT_NEAR (f2.parameters().R2, 1.0f / 3.0f, 1e-6f); // coefficients follow the new Q
}

TEST (SerialisationTreeObjects, HostileValuesAreLimited)
{
    auto root = treeFromXml ("<R><lfo1 _baseFrequency=\"0\" _beatRate=\"1e-300\" _waveform=\"-9\"/>"
                             "<osc1 _oscLevel=\"1e300\" _currentPosition=\"-4\" _oscGainL=\"nan\"/>"
                             "<filter1 _filterType=\"77\" _cutoffFreq=\"-1\" _resonance=\"0\"/>"
                             "<ampParams attack=\"-1\" sustain=\"9\" release=\"1e30\"/>"
                             "<_delay0Params delayTime=\"1e9\" feedback=\"4\" mix=\"-2\"/></R>");
    KvLFO lfo;
    GetObjectFromValueTree (root, "lfo1", &lfo);
    EXPECT_GT (lfo._baseFrequency, 0.0);
    // 1e-300 is finite and above zero, so a test for zero or non-finite numbers would let it
    // through; it takes the lower limit to catch it.
    EXPECT_EQ (lfo._beatRate, Limits::minBeatRate);
    EXPECT_EQ ((int) lfo._waveform, 0);

    KvOsc osc;
    GetObjectFromValueTree (root, "osc1", &osc);
    EXPECT_EQ (osc._oscLevel.getTargetValue(), Limits::maxOscLevel);
    EXPECT_EQ (osc._currentPosition, 0.0);
    // NaN counts as missing, so the gain takes its default of 0.5 and not an end of its range.
    EXPECT_EQ (osc._oscGainL.getTargetValue(), 0.5);

    KvFilter f;
    GetObjectFromValueTree (root, "filter1", &f);
    EXPECT_EQ (f._filterType, (int) highPass);
    EXPECT_EQ (f.cutoff.getTargetValue(), Limits::minCutoff);
    EXPECT_EQ (f._resonance, Limits::minQ);

    juce::KvADSR::Parameters p;
    GetObjectFromValueTree (root, "ampParams", &p);
    EXPECT_EQ (p.attack, 0.0f);
    EXPECT_EQ (p.sustain, 1.0f);
    EXPECT_EQ (p.release, Limits::maxEnvelopeSeconds);

    KvDelayLine::Parameters d;
    GetObjectFromValueTree (root, "_delay0Params", &d);
    EXPECT_EQ (d.delayTime, Limits::maxDelayMs);
    EXPECT_EQ (d.feedback, 1.0f);
    EXPECT_EQ (d.mix, 0.0f);
}

TEST (SerialisationTreeWriters, KeysInOrderAndTextForms)
{
    juce::ValueTree root ("R");
    // A null object adds no child at all. An empty child would count as present on reading and put
    // defaults in place of the current values.
    SetObjectInValueTree<KvOsc> (root, "nothing", nullptr);
    EXPECT_EQ (root.getNumChildren(), 0);

    // A flag that was never faded in (a fresh sub oscillator) is not "on".
    KvOsc neverOn;
    juce::ValueTree sub ("subOsc");
    writeObject (sub, neverOn);
    EXPECT_EQ (sub["_isActive"].toString(), "0");

    KvOsc osc;
    osc.setActive (true);
    osc._oscGainL.setCurrentAndTargetValue (0.0);
    osc._oscGainR.setCurrentAndTargetValue (1.0);
    osc._semitone_tune = -12;
    SetObjectInValueTree (root, "osc1", &osc);
    SetDataInValueTree (root, "glideTime", 0.001f);
    SetDataInValueTree (root, "flag", false);
    SetDataInValueTree (root, "bpm", 120.0);
    SetDataInValueTree (root, "_osc1Preset", juce::String ("Analog Strings"));

    // Attributes keep the order they were set in and come before child elements, so "osc1" is last
    // although it was added first. 0.001f is widened to double before printing, which brings out
    // the float's rounding as 0.001000000047497451.
    EXPECT_EQ (root.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<R glideTime=\"0.001000000047497451\" flag=\"0\" bpm=\"120.0\" _osc1Preset=\"Analog Strings\">"
               "<osc1 _oscGainL=\"0.0\" _oscGainR=\"1.0\" _oscLevel=\"1.0\" _isActive=\"1\" _currentPosition=\"0.0\" "
               "_semitone_tune=\"-12\"/></R>");
}

// C0 80 is zero spread over two bytes, ED A0 80 is the surrogate D800, and F4 90 80 80 is 110000,
// one past the last code point. FF starts no sequence, and F8 opens a five-byte form that UTF-8
// does not allow.
TEST (SerialisationTreeBlock, MalformedUtf8EndsTheText)
{
    // Overlong, surrogate and out-of-range sequences made the framework's decoder overrun.
    for (const char* bad : { "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\xf8\x88\x80\x80\x80" })
    {
        const juce::String before ("<R a=\"1\"/>");
        juce::MemoryBlock b ("VC2!\0\0\0\0", 8);
        b.append (before.toRawUTF8(), (size_t) before.length());
        b.append (bad, strlen (bad));
        b.append ("<more/>", 7);
        const auto length = (juce::uint32) b.getSize() - 8;
        // The length is filled in last, once the size is known: for C0 80 it is 10 + 2 + 7 = 19.
        // Copying the integer as it lies in memory gives low byte first on a little-endian
        // machine.
        std::memcpy (static_cast<char*> (b.getData()) + 4, &length, 4);
        const auto tree = parse (b);
        EXPECT_TRUE (tree.hasType ("R")); // the well-formed part before the bad bytes
    }
    // Well-formed multi-byte text passes unchanged.
    const juce::String chinese (juce::CharPointer_UTF8 ("<R n=\"\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8\"/>"));
    // The header needs bytes, not characters: this text has 12 characters but 18 bytes, as the
    // three Chinese ones take three bytes each. With length() the text would be cut inside the
    // attribute.
    EXPECT_EQ (parse (stateBlock (chinese, (int) chinese.getNumBytesAsUTF8()))["n"].toString(),
               juce::String (juce::CharPointer_UTF8 ("\xe5\x90\x88\xe6\x88\x90\xe5\x99\xa8")));
}
