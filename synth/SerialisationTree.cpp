/*
 * Turns a stored block into a value tree and copies engine objects to and from child trees. On a
 * load, the block's header and text are checked and parsed, the field readers fetch each property
 * with a default and a range, and the applyValues functions pass the results to oscillators, LFOs
 * and filters. Reading into plain values is separate from applying them, so a caller can finish
 * the lookups before touching the engine. Writers and readers share their property names only as
 * literals, and a name that doesn't match silently reads as the default.
 */
#include "synth/SerialisationTree.h"
#include "synth/XmlDepthCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>

namespace SerialisationTree
{
namespace
{
// Compared as a little-endian integer, so the block begins with the bytes 56 43 32 21, the header
// JUCE's copyXmlToBinary writes.
constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"

// Our trees are three levels deep; a text nested far deeper can only be hostile and would
// exhaust the stack of the recursive parser.
constexpr int maxElementDepth = 64;

// Length of the longest prefix that is well-formed UTF-8, up to a zero byte.
size_t validUtf8Prefix (const juce::uint8* text, size_t size)
{
    // Indexed by sequence length: the lowest code point that needs that many bytes. The bytes C0
    // 80 decode to 0, below 0x80, so this overlong form is refused.
    static constexpr juce::uint32 smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    size_t i = 0;
    while (i < size && text[i] != 0)
    {
        const auto lead = text[i];
        size_t length = 1;
        juce::uint32 code = lead;
        if (lead >= 0x80)
        {
            // The lead byte's high bits give the length and the rest start the code: E2 means
            // three bytes and starts with 2. A stray continuation byte (80 to BF) fits no pattern
            // and ends the prefix.
            if ((lead & 0xe0) == 0xc0)      { length = 2; code = lead & 0x1fu; }
            else if ((lead & 0xf0) == 0xe0) { length = 3; code = lead & 0x0fu; }
            else if ((lead & 0xf8) == 0xf0) { length = 4; code = lead & 0x07u; }
            else return i;
            // A sequence cut off by the end of the data is left out whole, so the prefix never
            // ends inside a character.
            if (i + length > size)
                return i;
            for (size_t k = 1; k < length; ++k)
            {
                if ((text[i + k] & 0xc0) != 0x80)
                    return i;
                // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
                code = (code << 6) | (text[i + k] & 0x3fu);
            }
            // Well-formed bits are not enough: overlong forms, codes above Unicode's range and
            // surrogate halves also end the prefix.
            if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return i;
        }
        i += length;
    }
    return i;
}

// The leading integer of a text ("7.8" is 7, "-3.5" is -3, "x" is 0), saturating instead
// of overflowing.
juce::int64 leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    juce::int64 value = 0;
    // With value held at 2^40, the next step is at most ten times that plus 9, which fits easily
    // in 64 bits. The cap is also far outside the int range, so readInt still clamps a huge number
    // to its limit.
    constexpr juce::int64 cap = (juce::int64) 1 << 40;
    while (p.isDigit())
    {
        value = std::min (cap, value * 10 + (p.getAndAdvance() - '0'));
    }
    return negative ? -value : value;
}

const juce::var* find (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return tree.getPropertyPointer (key);
}

template <typename T>
T clampTo (T v, T lo, T hi) { return juce::jlimit (lo, hi, v); }
} // namespace

//==============================================================================
void MemoryBlockToValueTree (const juce::MemoryBlock& block, juce::ValueTree& tree)
{
    const auto size = block.getSize();
    // Four bytes of magic and four of length come first, so a block of eight bytes or fewer has no
    // text.
    if (size <= 8)
        return;
    auto* bytes = static_cast<const char*> (block.getData());
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
        return;
    // The signed cast turns lengths from 0x80000000 up into negative numbers, which the next check
    // rejects together with zero.
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return;

    // Only the bytes that are there count, and only up to the first byte that is not UTF-8:
    // the framework's decoder overruns its buffer on malformed sequences.
    const auto textBytes = std::min ((size_t) length, size - 8);
    // A length field of 100 in a block of 50 bytes leaves 42 bytes to examine here.
    const auto validBytes = validUtf8Prefix (reinterpret_cast<const juce::uint8*> (bytes + 8), textBytes);
    const auto xmlText = juce::String::fromUTF8 (bytes + 8, (int) validBytes);

    if (! xmldepth::nestsWithin (xmlText, maxElementDepth))
        return;
    // Ordinary XML attributes become string properties, which is why the field readers handle text
    // as well as numeric values.
    if (auto xml = juce::parseXML (xmlText))
        tree = juce::ValueTree::fromXml (*xml);
}

template <>
juce::String GetDataFromValueTree<juce::String> (juce::ValueTree& tree, const juce::String& name, juce::String defaultValue)
{
    // A property that is present but empty returns the empty string, not the default.
    if (auto* v = find (tree, name))
        return v->toString();
    return defaultValue;
}

double readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double defaultValue, double lo, double hi)
{
    auto value = defaultValue;
    if (auto* v = find (tree, key))
    {
        // Text without a number parses as 0, so it is limited to the range like any other value
        // and doesn't fall back to the default.
        const auto d = v->isString() ? v->toString().getDoubleValue() : (double) *v;
        if (std::isfinite (d))
            value = d;
    }
    // The default is limited too, but a NaN default passes through, because both comparisons in
    // jlimit are false for it. StoredSynthState::resolve relies on this to detect a missing
    // feedback.
    return clampTo (value, lo, hi);
}

float readFloat (const juce::ValueTree& tree, const juce::Identifier& key, float defaultValue, float lo, float hi)
{
    auto value = defaultValue;
    if (auto* v = find (tree, key))
    {
        const auto d = v->isString() ? v->toString().getDoubleValue() : (double) *v;
        // The limit is applied in double before narrowing, so a value like 1e300 becomes hi and is
        // never converted to a float that can't hold it.
        if (std::isfinite (d))
            value = (float) clampTo (d, (double) lo, (double) hi);
    }
    return clampTo (value, lo, hi);
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& key, int defaultValue, int lo, int hi)
{
    // Kept in 64 bits until the final clamp, so large stored numbers reach the limits without
    // wrapping.
    juce::int64 value = defaultValue;
    if (auto* v = find (tree, key))
    {
        if (v->isString())
            value = leadingInteger (v->toString());
        else if (v->isDouble())
        {
            // Converting a double outside the integer's range is undefined, so it is limited
            // first. The cast then drops the fraction: 7.8 gives 7 and -3.5 gives -3.
            const auto d = (double) *v;
            if (std::isfinite (d))
                value = (juce::int64) clampTo (d, -1.0e12, 1.0e12);
        }
        else
            value = (juce::int64) *v;
    }
    return (int) clampTo (value, (juce::int64) lo, (juce::int64) hi);
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& key, bool defaultValue)
{
    auto* v = find (tree, key);
    if (v == nullptr)
        return defaultValue;
    if (! v->isString())
        return (bool) *v;
    // Any non-zero leading integer counts as true, so "1" and "-1" are true while "0.5" and "on"
    // are false.
    const auto text = v->toString();
    const auto trimmed = text.trim();
    return leadingInteger (text) != 0 || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
}

//==============================================================================
// Writers, keys in stored order.

void writeObject (juce::ValueTree& t, const KvDelayLine::Parameters& p)
{
    SetDataInValueTree (t, "delayTime", p.delayTime);
    SetDataInValueTree (t, "feedback", p.feedback);
    SetDataInValueTree (t, "mix", p.mix);
    SetDataInValueTree (t, "active", p.active);
}

void writeObject (juce::ValueTree& t, const KvOsc& o)
{
    // Ramp targets are stored, not current values, so a save in the middle of a ramp keeps the
    // setting being moved to.
    SetDataInValueTree (t, "_oscGainL", o._oscGainL.getTargetValue());
    SetDataInValueTree (t, "_oscGainR", o._oscGainR.getTargetValue());
    SetDataInValueTree (t, "_oscLevel", o._oscLevel.getTargetValue());
    // "On" as heard: a fresh sub oscillator carries the flag but was never faded in, and
    // storing the bare flag would switch it on when the state is loaded.
    SetDataInValueTree (t, "_isActive", o._isActive && o.fade.getTargetValue() > 0.0);
    SetDataInValueTree (t, "_currentPosition", o._currentPosition);
    SetDataInValueTree (t, "_semitone_tune", o._semitone_tune);
}

void writeObject (juce::ValueTree& t, const Drive<float>& d)
{
    SetDataInValueTree (t, "pre_gain_dB", d.pre_gain_dB);
}

void writeObject (juce::ValueTree& t, const KvLFO& l)
{
    SetDataInValueTree (t, "_baseFrequency", l._baseFrequency);
    SetDataInValueTree (t, "_beatRate", l._beatRate);
    // The enum's number goes into the state, so reordering Waveform would change the meaning of
    // stored states.
    SetDataInValueTree (t, "_waveform", (int) l._waveform);
    SetDataInValueTree (t, "_retrigger", l._retrigger);
    SetDataInValueTree (t, "_isHzMode", l._isHzMode);
}

void writeObject (juce::ValueTree& t, const juce::KvADSR::Parameters& p)
{
    SetDataInValueTree (t, "attack", p.attack);
    SetDataInValueTree (t, "decay", p.decay);
    SetDataInValueTree (t, "sustain", p.sustain);
    SetDataInValueTree (t, "release", p.release);
}

void writeObject (juce::ValueTree& t, const KvFilter& f)
{
    SetDataInValueTree (t, "_active", f._active);
    SetDataInValueTree (t, "_filterType", f._filterType);
    // The target is the cutoff asked for, even if the ramp has not arrived there yet.
    SetDataInValueTree (t, "_cutoffFreq", f.cutoff.getTargetValue());
    SetDataInValueTree (t, "_resonance", f._resonance);
}

//==============================================================================
// Readers, fields in reading order; a missing property takes its default.

void readObject (const juce::ValueTree& t, KvDelayLine::Parameters& p)
{
    p.delayTime = readFloat (t, "delayTime", 200.0f, Limits::minDelayMs, Limits::maxDelayMs);
    p.feedback = readFloat (t, "feedback", 0.5f, 0.0f, 1.0f);
    p.mix = readFloat (t, "mix", 0.5f, 0.0f, 1.0f);
    p.active = readBool (t, "active", true);
}

//==============================================================================
ChildIndex::ChildIndex (const juce::ValueTree& tree)
{
    // emplace leaves an existing entry alone, so when two children share a type the earlier one
    // wins, as with getChildWithName.
    for (const auto& child : tree)
        firstOfType.emplace (child.getType().getCharPointer().getAddress(), child);
}

juce::ValueTree ChildIndex::operator[] (const juce::Identifier& type) const
{
    const auto it = firstOfType.find (type.getCharPointer().getAddress());
    // An invalid tree has no properties, so the field readers can be used on it and return their
    // defaults.
    return it != firstOfType.end() ? it->second : juce::ValueTree();
}

OscValues readOscValues (const juce::ValueTree& t)
{
    OscValues o;
    o.gainL = readNumber (t, "_oscGainL", 0.5, 0.0, 1.0);
    o.gainR = readNumber (t, "_oscGainR", 0.5, 0.0, 1.0);
    o.level = readNumber (t, "_oscLevel", 1.0, 0.0, Limits::maxOscLevel);
    o.active = readBool (t, "_isActive", true);
    o.position = readNumber (t, "_currentPosition", 0.0, 0.0, 1.0);
    o.semitones = readInt (t, "_semitone_tune", 0, Limits::minSemitones, Limits::maxSemitones);
    return o;
}

void applyValues (const OscValues& values, KvOsc& o)
{
    // Current and target are set together, so the loaded gains and level take effect without a
    // ramp from the old ones.
    o._oscGainL.setCurrentAndTargetValue (values.gainL);
    o._oscGainR.setCurrentAndTargetValue (values.gainR);
    o._oscLevel.setCurrentAndTargetValue (values.level);
    // Setting the bare flag would not be enough: writeObject counts an oscillator as on only if
    // its fade target is above zero as well.
    o.setActive (values.active);
    o._currentPosition = values.position;
    // The played position follows the stored one at once, not only after the next note.
    o.position.setTargetValue (o._currentPosition);
    o._semitone_tune = values.semitones;
}

float readDriveDb (const juce::ValueTree& t)
{
    // Read as an integer, so the drive is restored in whole decibels: 12.7 gives 12.
    return (float) readInt (t, "pre_gain_dB", 0, 0, (int) Limits::maxDriveDb);
}

LfoValues readLfoValues (const juce::ValueTree& t)
{
    LfoValues l;
    l.baseFrequency = readNumber (t, "_baseFrequency", 0.1, Limits::minLfoHz, Limits::maxLfoHz);
    // 0 means "derive from the rate in Hz"; anything else is a usable cycle length.
    const auto beatRate = readNumber (t, "_beatRate", 0.0, 0.0, Limits::maxBeatRate);
    // Zero must survive as the marker, while small positive values rise to the minimum: 0.001
    // becomes 1/64. A negative value has already been limited to 0 and so also derives from the
    // rate in Hz.
    l.beatRate = beatRate > 0.0 ? std::max (beatRate, Limits::minBeatRate) : 0.0;
    // Limited here because applyValues casts the number to Waveform without another check.
    l.waveform = readInt (t, "_waveform", 0, 0, 3);
    l.retrigger = readBool (t, "_retrigger", true);
    if (t.hasProperty ("_isHzMode"))
        l.isHzMode = readBool (t, "_isHzMode", true);
    return l;
}

void applyValues (const LfoValues& values, KvLFO& l)
{
    l._baseFrequency = values.baseFrequency;
    l._beatRate = values.beatRate;
    l.setWaveform ((Waveform) values.waveform);
    l._retrigger = values.retrigger;
    l._isHzMode = values.isHzMode.value_or (l._isHzMode);
}

FilterValues readFilterValues (const juce::ValueTree& t)
{
    FilterValues f;
    f.active = readBool (t, "_active", true);
    // lowPass and highPass serve as the limits, so they must remain the lowest and highest filter
    // type numbers.
    f.type = readInt (t, "_filterType", lowPass, lowPass, highPass);
    f.cutoff = readNumber (t, "_cutoffFreq", 1000.0, Limits::minCutoff, Limits::maxCutoff);
    f.resonance = readNumber (t, "_resonance", KvFilter::defaultResonance, Limits::minQ, Limits::maxQ);
    return f;
}

void applyValues (const FilterValues& values, KvFilter& f)
{
    f._active = values.active;
    // Set before the two setters, so anything they derive from the type uses the loaded one.
    f._filterType = values.type;
    f.setCutOff (values.cutoff);
    f.setResonance (values.resonance);
}

// These overloads read and apply in one step, so the engine setters run during the call. Code that
// holds a lock only for the applying part uses the two halves separately.
void readObject (const juce::ValueTree& t, KvOsc& o) { applyValues (readOscValues (t), o); }
void readObject (const juce::ValueTree& t, Drive<float>& d) { d.pre_gain_dB = readDriveDb (t); }
void readObject (const juce::ValueTree& t, KvLFO& l) { applyValues (readLfoValues (t), l); }

void readObject (const juce::ValueTree& t, juce::KvADSR::Parameters& p)
{
    // Attack, decay and release are times in seconds, while sustain is a level from 0 to 1.
    p.attack = readFloat (t, "attack", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    p.decay = readFloat (t, "decay", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
    p.sustain = readFloat (t, "sustain", 0.5f, 0.0f, 1.0f);
    p.release = readFloat (t, "release", 0.1f, 0.0f, Limits::maxEnvelopeSeconds);
}

void readObject (const juce::ValueTree& t, KvFilter& f) { applyValues (readFilterValues (t), f); }
} // namespace SerialisationTree
