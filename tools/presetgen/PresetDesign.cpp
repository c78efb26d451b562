/*
 * Turns one text line into a complete sound, and a sound into the binary state block that is
 * stored as a preset. The category fills in a base sound, the two oscillator fields choose waves
 * and positions, the traits change the result in their written order, and a small variation seeded
 * by the name comes last. All these steps edit the same SoundDesign, so their order decides the
 * outcome. Bad input is reported by exceptions, and the same line gives the same block on each
 * run.
 */
#include "tools/presetgen/PresetDesign.h"
#include <stdexcept>

namespace presetgen
{
namespace
{
// The square root of one half, which resonanceQ returns for a control of 0. FilterDesign has the
// same default.
constexpr double baseQ = 0.7071067811865475;

// Resonance control 0..100 as the filter's Q.
double resonanceQ (double control) { return baseQ + control / 10.0; }

// Pan -100..100 as the two oscillator gains.
void setPan (OscDesign& osc, double pan)
{
    // The gains add up to 1. Pan -40 gives 0.7 left and 0.3 right, and pan 0 gives the 0.5 each
    // that OscDesign starts with.
    osc.gainL = (1.0 - pan / 100.0) / 2.0;
    osc.gainR = (1.0 + pan / 100.0) / 2.0;
}

// Hz of an LFO cycle of the given note length (whole notes) at the stored 120 BPM.
double tempoHz (double wholeNotes) { return 0.25 * 120.0 / 60.0 / wholeNotes; }

// Gives both filters the same settings and leaves their active flags as they are.
void setFilters (SoundDesign& s, int type, double cutoff, double q)
{
    for (auto* f : { &s.filter1, &s.filter2 })
    {
        f->type = type;
        f->cutoff = cutoff;
        f->q = q;
    }
}

void scaleCutoffs (SoundDesign& s, double factor)
{
    // Works on the current cutoff, so repeated calls multiply: Bass at 600 with the traits pluck
    // and dark ends at 600 * 0.6 * 0.4 = 144 before variation. The limits apply after each call,
    // so a factor that hits one is not fully undone by its inverse.
    for (auto* f : { &s.filter1, &s.filter2 })
        f->cutoff = juce::jlimit (40.0, 18000.0, f->cutoff * factor);
}

void setDepthBoth (SoundDesign& s, Source src, Dest first, double amount)
{
    // Relies on the second oscillator's or filter's entry directly following the first's in Dest.
    // Pass the first of such a pair, as in toFilt1 for toFilt1 and toFilt2. The last entry,
    // toLfo2Rate, would index past the row.
    s.depth[(size_t) src][(size_t) first] = amount;
    s.depth[(size_t) src][(size_t) first + 1] = amount;
}

void setDelay (SoundDesign& s, float leftMs, float rightMs, float feedback, float mix)
{
    // Replaces the whole of both delays and switches them on. Only the times can differ between
    // them.
    s.delay0 = { leftMs, feedback, mix, true };
    s.delay1 = { rightMs, feedback, mix, true };
}

void delayOff (SoundDesign& s)
{
    // Clears just the flags, so the times, feedback and mix are still there to be stored.
    s.delay0.active = false;
    s.delay1.active = false;
}

void setReverb (SoundDesign& s, float room, float damping, float wet, float dry)
{
    // Also switches the reverb on, with width 1 and freeze mode 0 whatever was set before.
    s.reverb = { room, damping, wet, dry, 1.0f, 0.0f, true };
}

// Sets values shared by the categories first, then lets the category replace some of them. It must
// run before the traits, which scale or override what it leaves.
void applyArchetype (SoundDesign& s)
{
    const auto& c = s.category;
    // Acoustic and Plucked set no modulation envelope of their own and keep this one.
    s.modEnv = { 0.0f, 0.3f, 0.0f, 0.3f };
    s.lfo1 = { 5.5, 0, true, true };
    s.lfo2 = { 0.5, 0, true, true };
    s.lfo1Attack = 0.4f;
    s.lfo2Attack = 0.1f;
    delayOff (s);
    // The delays are off at this point, but their settings are written to the preset anyway, so
    // they get defined values here.
    s.delay0.timeMs = s.delay1.timeMs = 375.0f;
    s.delay0.feedback = s.delay1.feedback = 0.3f;
    s.delay0.mix = s.delay1.mix = 0.2f;
    s.reverb.active = false;

    if (c == "Acoustic")
    {
        // Envelope values are in the order attack, decay, sustain, release throughout.
        s.amp = { 0.005f, 1.2f, 0.3f, 0.4f };
        setFilters (s, 0, 5000.0, baseQ);
        setDepthBoth (s, fromModEnv, toFilt1, 0.3);
        s.osc1.level = 0.8; s.osc2.level = 0.5;
        setReverb (s, 0.4f, 0.5f, 0.15f, 0.85f);
    }
    else if (c == "Bass")
    {
        s.amp = { 0.002f, 0.4f, 0.7f, 0.08f };
        s.modEnv = { 0.0f, 0.25f, 0.1f, 0.1f };
        // resonanceQ (15) is 0.707 + 1.5, a Q of about 2.21.
        setFilters (s, 0, 600.0, resonanceQ (15));
        setDepthBoth (s, fromModEnv, toFilt1, 0.7);
        s.osc1.level = 0.9; s.osc2.level = 0.6;
    }
    else if (c == "Chords")
    {
        s.amp = { 0.01f, 0.6f, 0.6f, 0.5f };
        s.modEnv = { 0.0f, 0.6f, 0.3f, 0.4f };
        setFilters (s, 0, 2500.0, resonanceQ (5));
        setDepthBoth (s, fromModEnv, toFilt1, 0.4);
        s.osc1.level = 0.6; s.osc2.level = 0.5;
        setDelay (s, 375.0f, 375.0f, 0.3f, 0.2f);
        setReverb (s, 0.6f, 0.5f, 0.25f, 0.8f);
    }
    else if (c == "Lead")
    {
        s.amp = { 0.005f, 0.3f, 0.8f, 0.25f };
        s.modEnv = { 0.0f, 0.4f, 0.5f, 0.3f };
        setFilters (s, 0, 4000.0, resonanceQ (20));
        setDepthBoth (s, fromModEnv, toFilt1, 0.3);
        // Lead is the one category that glides without the glide trait.
        s.glideEnabled = true;
        s.glideTime = 0.06f;
        s.depth[fromLfo1][toOsc1Pitch] = s.depth[fromLfo1][toOsc2Pitch] = 0.03;
        s.lfo1Attack = 0.5f;
        s.osc1.level = 0.75; s.osc2.level = 0.5;
        setDelay (s, 375.0f, 375.0f, 0.35f, 0.2f);
        setReverb (s, 0.4f, 0.5f, 0.15f, 0.85f);
    }
    else if (c == "Pads")
    {
        s.amp = { 1.0f, 1.5f, 0.8f, 2.0f };
        s.modEnv = { 1.5f, 2.0f, 0.6f, 2.0f };
        setFilters (s, 0, 1800.0, resonanceQ (8));
        setDepthBoth (s, fromModEnv, toFilt1, 0.25);
        // The values are rate, waveform, retrigger and Hz mode. Both Pads LFOs have retrigger off,
        // unlike the shared defaults above.
        s.lfo1 = { 0.2, 0, false, true };
        s.lfo2 = { 0.13, 1, false, true };
        s.depth[fromLfo1][toOsc1Pos] = 0.3;
        // The opposite sign moves the second oscillator's position against the first's.
        s.depth[fromLfo1][toOsc2Pos] = -0.3;
        setDepthBoth (s, fromLfo2, toFilt1, 0.15);
        s.osc1.level = 0.6; s.osc2.level = 0.5;
        setDelay (s, 500.0f, 500.0f, 0.45f, 0.25f);
        setReverb (s, 0.85f, 0.3f, 0.35f, 0.75f);
    }
    else if (c == "Percussive")
    {
        // Sustain 0 lets the level fall to nothing after the decay even while the key is held.
        // Plucked does the same with a longer decay.
        s.amp = { 0.001f, 0.25f, 0.0f, 0.2f };
        s.modEnv = { 0.0f, 0.15f, 0.0f, 0.1f };
        setFilters (s, 0, 6000.0, baseQ);
        s.osc1.level = 0.9; s.osc2.level = 0.6;
        setReverb (s, 0.3f, 0.6f, 0.1f, 0.9f);
    }
    else if (c == "Plucked")
    {
        s.amp = { 0.001f, 0.5f, 0.0f, 0.35f };
        setFilters (s, 0, 1500.0, resonanceQ (20));
        setDepthBoth (s, fromModEnv, toFilt1, 0.7);
        s.osc1.level = 0.75; s.osc2.level = 0.5;
        setDelay (s, 375.0f, 375.0f, 0.3f, 0.2f);
        setReverb (s, 0.4f, 0.5f, 0.15f, 0.85f);
    }
    else if (c == "Voice")
    {
        // Voice gives the filters no modulation. Its movement comes from the LFOs on pitch and
        // wave position.
        s.amp = { 0.05f, 0.5f, 0.8f, 0.4f };
        s.modEnv = { 0.2f, 0.8f, 0.5f, 0.5f };
        setFilters (s, 0, 3000.0, resonanceQ (10));
        s.lfo1 = { 5.0, 0, true, true };
        s.depth[fromLfo1][toOsc1Pitch] = s.depth[fromLfo1][toOsc2Pitch] = 0.03;
        s.lfo2 = { 0.5, 1, true, true };
        s.depth[fromLfo2][toOsc1Pos] = 0.3;
        s.depth[fromLfo2][toOsc2Pos] = 0.2;
        s.osc1.level = 0.75; s.osc2.level = 0.5;
        setDelay (s, 300.0f, 300.0f, 0.3f, 0.15f);
        setReverb (s, 0.3f, 0.5f, 0.15f, 0.85f);
    }
    else
    {
        // The match is exact, so a different case or a stray space in the category field also ends
        // here.
        throw std::runtime_error ("unknown category " + c.toStdString());
    }
}

// Later traits act on what earlier ones left, so their order in the line matters: "hp bright"
// gives a cutoff of 6000 * 2.5 = 15000, while "bright hp" gives 6000. The tempo traits store rates
// worked out at 120 BPM: wob's eighth note is 0.25 * 2 / 0.125 = 4 Hz and gate's sixteenth is 8
// Hz.
void applyTrait (SoundDesign& s, const juce::String& t)
{
    // toStateBlock writes unison, sub, noise and tunings only for full sounds. Without this test a
    // trait that sets them would be lost from the preset with no message.
    auto needsFull = [&]
    {
        if (! s.full)
            throw std::runtime_error ("trait " + t.toStdString() + " needs \"full\" in " + s.name.toStdString());
    };

    // Already read by designFromLine. The empty branch keeps it from being reported as unknown.
    if (t == "full") {}
    else if (t == "pluck")   { s.amp = { 0.002f, 0.35f, 0.0f, 0.3f }; s.modEnv = { 0.0f, 0.25f, 0.0f, 0.2f };
                               // Scales the category's cutoff instead of setting one, so Plucked
                               // goes from 1500 to 900 and Bass from 600 to 360.
                               setDepthBoth (s, fromModEnv, toFilt1, 0.6); scaleCutoffs (s, 0.6); }
    else if (t == "short")   { s.amp.decay *= 0.5f; s.amp.release = 0.08f; s.modEnv.decay *= 0.5f; }
    else if (t == "long")    { s.amp.decay *= 2.0f; s.amp.release *= 2.5f; s.modEnv.decay *= 2.0f; }
    else if (t == "slowatk") { s.amp.attack = 0.8f; s.modEnv.attack = 0.6f; }
    else if (t == "fastatk") { s.amp.attack = 0.003f; }
    else if (t == "sus")     { s.amp.sustain = 0.8f; s.amp.release = juce::jmax (s.amp.release, 0.3f); }
    else if (t == "bright")  { scaleCutoffs (s, 2.5); }
    else if (t == "dark")    { scaleCutoffs (s, 0.4); }
    else if (t == "reso")    { s.filter1.q = s.filter2.q = resonanceQ (40); }
    else if (t == "bp")      { setFilters (s, 1, 1200.0, resonanceQ (8)); s.osc1.level = 1.2; s.osc2.level = 0.8; }
    else if (t == "hp")      { s.filter1.type = s.filter2.type = 2; s.filter1.cutoff = s.filter2.cutoff = 6000.0; }
    else if (t == "sweep")   { s.modEnv = { 0.8f, 1.5f, 0.2f, 0.8f }; setDepthBoth (s, fromModEnv, toFilt1, 0.8); scaleCutoffs (s, 0.5); }
    else if (t == "wah")     { s.lfo2 = { 2.0, 0, true, true }; setDepthBoth (s, fromLfo2, toFilt1, 0.5); }
    else if (t == "wob")     { s.lfo2 = { tempoHz (0.125), 0, true, false }; setDepthBoth (s, fromLfo2, toFilt1, 0.7); }
    else if (t == "drive")   { s.driveEnabled = true; s.drive1Db = s.drive2Db = 18.0f; }
    else if (t == "hard")    { s.driveEnabled = true; s.drive1Db = s.drive2Db = 30.0f; }
    else if (t == "vib")     { s.lfo1 = { 5.5, 0, false, true }; s.lfo1Attack = 0.6f;
                               // Equal depths move both oscillators' pitches together.
                               s.depth[fromLfo1][toOsc1Pitch] = s.depth[fromLfo1][toOsc2Pitch] = 0.05; }
    else if (t == "glide")   { s.glideEnabled = true; s.glideTime = 0.08f; }
    else if (t == "drop")    { s.modEnv = { 0.0f, 0.12f, 0.0f, 0.1f };
                               // The envelope starts at its peak and falls to sustain 0, so the
                               // pitch offset fades out early in the note.
                               s.depth[fromModEnv][toOsc1Pitch] = s.depth[fromModEnv][toOsc2Pitch] = 0.12; }
    else if (t == "pos")     { s.lfo1 = { 0.3, 1, false, true };
                               // Unequal depths keep the two wave positions from moving in step.
                               s.depth[fromLfo1][toOsc1Pos] = 0.35; s.depth[fromLfo1][toOsc2Pos] = 0.25; }
    else if (t == "posenv")  { s.depth[fromModEnv][toOsc1Pos] = 0.6; s.depth[fromModEnv][toOsc2Pos] = -0.4; }
    else if (t == "trem")    { s.lfo2 = { 5.0, 0, false, true }; s.depth[fromLfo2][toAmp] = -0.35; }
    else if (t == "gate")    { s.lfo2 = { tempoHz (0.0625), 2, true, false }; s.depth[fromLfo2][toAmp] = -0.5; s.lfo2Attack = 0.0f; }
    else if (t == "pan")     { setPan (s.osc1, -40.0); setPan (s.osc2, 40.0); }
    else if (t == "delay")   { setDelay (s, 375.0f, 375.0f, 0.35f, 0.25f); }
    else if (t == "pingpong"){ setDelay (s, 250.0f, 500.0f, 0.4f, 0.3f); }
    else if (t == "room")    { setReverb (s, 0.45f, 0.5f, 0.2f, 0.85f); }
    else if (t == "hall")    { setReverb (s, 0.85f, 0.3f, 0.35f, 0.75f); }
    else if (t == "dry")     { delayOff (s); s.reverb.active = false; }
    else if (t == "unison")  { needsFull(); s.unisonEnabled = true; s.numUnisonVoices = 6; s.unisonType = 1; s.unisonAmount = 0.5; }
    else if (t == "sub")     { needsFull(); s.sub.active = true; s.sub.semitones = -12; }
    else if (t == "sub2")    { needsFull(); s.sub.active = true; s.sub.semitones = -24; }
    else if (t == "noise")   { needsFull(); s.noise = { true, 1, 0.6f, true, false }; }
    else if (t == "oct")     { needsFull(); s.osc2.semitones = 12; }
    else if (t == "fifth")   { needsFull(); s.osc2.semitones = 7; }
    else if (t == "kick")
    {
        // Tested before any change, as in the other traits that need the full form.
        needsFull();
        s.amp = { 0.001f, 0.35f, 0.0f, 0.25f };
        s.modEnv = { 0.0f, 0.09f, 0.0f, 0.05f };
        s.depth[fromModEnv][toOsc1Pitch] = s.depth[fromModEnv][toOsc2Pitch] = 0.2;
        // Removes the filter movement a category may have set, such as Bass's 0.7, so that the
        // fixed cutoff set next holds.
        s.depth[fromModEnv][toFilt1] = s.depth[fromModEnv][toFilt2] = 0.0;
        setFilters (s, 0, 2500.0, baseQ);
        s.osc2.level = 0.4;
        // The sub oscillator is off by default. Its level and tuning would have no effect without
        // this.
        s.sub.active = true;
        s.sub.semitones = -12;
        s.sub.level = 0.6;
    }
    else if (t == "snare")
    {
        needsFull();
        s.amp = { 0.001f, 0.18f, 0.0f, 0.15f };
        s.modEnv = { 0.0f, 0.05f, 0.0f, 0.05f };
        // Only the second oscillator gets the pitch drop. The first is merely turned down.
        s.depth[fromModEnv][toOsc2Pitch] = 0.1;
        // The values are active, type, level, path one and path two: the noise goes through the
        // first filter path only.
        s.noise = { true, 1, 0.9f, true, false };
        // Type 2 is the one the hp trait uses. The second filter keeps the category's settings.
        s.filter1.type = 2;
        s.filter1.cutoff = 1500.0;
        s.osc1.level = 0.3;
    }
    else
    {
        throw std::runtime_error ("unknown trait " + t.toStdString() + " in " + s.name.toStdString());
    }
}

// Reads "wave@position", or "-" for an oscillator that is off. The level set by the category is
// left alone.
void applyOsc (OscDesign& osc, juce::String& waveName, const juce::String& spec)
{
    if (spec == "-")
    {
        osc.active = false;
        // The name is stored even for a silent oscillator, so it still has to be one from the
        // catalogue.
        waveName = "Classic";
        return;
    }
    auto at = spec.lastIndexOfChar ('@');
    if (at < 0)
        throw std::runtime_error ("oscillator needs wave@position: " + spec.toStdString());
    // Not trimmed, because the catalogue's "Vow Mix " ends in a space and is matched exactly.
    waveName = spec.substring (0, at);
    // Text that is not a number reads as 0. A value outside 0 to 1 is accepted here and limited
    // later by applyVariation.
    osc.position = spec.substring (at + 1).getDoubleValue();
    if (! isKnownWave (waveName))
        throw std::runtime_error ("unknown wave \"" + waveName.toStdString() + "\"");
}

// Small deterministic differences so that designs sharing traits still sound apart.
void applyVariation (SoundDesign& s)
{
    // The seed depends on category and name alone, so a rebuild repeats the same values and a
    // rename changes them. The draws come from one sequence: adding, removing or reordering one
    // shifts the later values in existing presets.
    juce::Random r ((juce::int64) (s.category + "/" + s.name).hashCode64());
    // The factor runs from 0.85 up to 1.15, so a cutoff of 1000 ends between 850 and 1150.
    // Positions below move by at most 0.05 either way.
    scaleCutoffs (s, 0.85 + 0.3 * r.nextDouble());
    for (auto* o : { &s.osc1, &s.osc2 })
        o->position = juce::jlimit (0.0, 1.0, o->position + 0.1 * (r.nextDouble() - 0.5));
    s.amp.release *= (float) (0.9 + 0.2 * r.nextDouble());
    s.lfo1.hz *= 0.9 + 0.2 * r.nextDouble();
    // wob and gate turn Hz mode off, and their rates must stay exact note lengths. The first LFO
    // needs no such test, since no category or trait takes it out of Hz mode.
    if (s.lfo2.hzMode)
        s.lfo2.hz *= 0.9 + 0.2 * r.nextDouble();
    // The room size moves by at most 0.05. Being the last draw, it can be skipped without
    // affecting another value.
    if (s.reverb.active)
        s.reverb.roomSize = juce::jlimit (0.1f, 0.95f, s.reverb.roomSize + 0.1f * (r.nextFloat() - 0.5f));
}
} // namespace

SoundDesign designFromLine (const juce::String& line)
{
    auto fields = juce::StringArray::fromTokens (line, "|", {});
    // An empty trait list is allowed, but the bar before it must be there, as the empty last field
    // is counted.
    if (fields.size() != 5)
        throw std::runtime_error ("expected 5 fields: " + line.toStdString());

    SoundDesign s;
    s.category = fields[0];
    s.name = fields[1];
    auto traits = juce::StringArray::fromTokens (fields[4], " ", {});
    // Repeated spaces would otherwise yield empty traits, which applyTrait rejects.
    traits.removeEmptyStrings();
    // Set before any trait is applied, so "full" may stand anywhere in the list.
    s.full = traits.contains ("full");

    // The category comes first because it overwrites whole groups of settings. Variation comes
    // last so that it acts on the values the traits have settled.
    applyArchetype (s);
    applyOsc (s.osc1, s.osc1Wave, fields[2]);
    applyOsc (s.osc2, s.osc2Wave, fields[3]);
    for (auto& t : traits)
        applyTrait (s, t);
    applyVariation (s);
    return s;
}

namespace
{
void setFloat (juce::XmlElement& e, const char* key, float v) { e.setAttribute (key, (double) v); }

// Without tuning the attribute is left out altogether, not written as 0. The caller passes the
// full flag for the main oscillators.
void addOsc (juce::XmlElement& parent, const char* name, const OscDesign& o, bool withTuning)
{
    // The parent owns the new element and deletes it, here and in the helpers below.
    auto* e = parent.createNewChildElement (name);
    e->setAttribute ("_oscGainL", o.gainL);
    e->setAttribute ("_oscGainR", o.gainR);
    e->setAttribute ("_oscLevel", o.level);
    e->setAttribute ("_isActive", o.active ? 1 : 0);
    e->setAttribute ("_currentPosition", o.position);
    if (withTuning)
        e->setAttribute ("_semitone_tune", o.semitones);
}

void addDelay (juce::XmlElement& parent, const char* name, const DelayDesign& d)
{
    auto* e = parent.createNewChildElement (name);
    setFloat (*e, "delayTime", d.timeMs);
    setFloat (*e, "feedback", d.feedback);
    setFloat (*e, "mix", d.mix);
    e->setAttribute ("active", d.active ? 1 : 0);
}

void addLfo (juce::XmlElement& parent, const char* name, const LfoDesign& l)
{
    auto* e = parent.createNewChildElement (name);
    // The rate is stored in both modes. _isHzMode tells which kind it is.
    e->setAttribute ("_baseFrequency", l.hz);
    e->setAttribute ("_waveform", l.waveform);
    e->setAttribute ("_retrigger", l.retrigger ? 1 : 0);
    e->setAttribute ("_isHzMode", l.hzMode ? 1 : 0);
}

void addEnv (juce::XmlElement& parent, const char* name, const EnvDesign& env)
{
    auto* e = parent.createNewChildElement (name);
    setFloat (*e, "attack", env.attack);
    setFloat (*e, "decay", env.decay);
    setFloat (*e, "sustain", env.sustain);
    setFloat (*e, "release", env.release);
}

void addFilter (juce::XmlElement& parent, const char* name, const FilterDesign& f)
{
    auto* e = parent.createNewChildElement (name);
    e->setAttribute ("_active", f.active ? 1 : 0);
    e->setAttribute ("_filterType", f.type);
    e->setAttribute ("_cutoffFreq", f.cutoff);
    e->setAttribute ("_resonance", f.q);
}

void addDrive (juce::XmlElement& parent, const char* name, float db)
{
    // Stored even when drive is off, since driveEnabled is a separate attribute.
    setFloat (*parent.createNewChildElement (name), "pre_gain_dB", db);
}
} // namespace

juce::MemoryBlock toStateBlock (const SoundDesign& s)
{
    // Attribute and child order follow the synthesizer's own writer; the older form
    // leaves out the master level, the delay master feedback and mode, the controller
    // map and the LFO beat rates, and (unless "full") unison, sub, noise and tunings.
    juce::XmlElement root ("TavikSynthAudioProcessor");
    // Must agree with the tempo built into tempoHz, or the stored rates of wob and gate no longer
    // match their note lengths.
    root.setAttribute ("currentBPM", 120.0);
    addDelay (root, "_delay0Params", s.delay0);
    addDelay (root, "_delay1Params", s.delay1);
    {
        auto* e = root.createNewChildElement ("_revParams");
        setFloat (*e, "roomSize", s.reverb.roomSize);
        setFloat (*e, "damping", s.reverb.damping);
        setFloat (*e, "wetLevel", s.reverb.wetLevel);
        setFloat (*e, "dryLevel", s.reverb.dryLevel);
        setFloat (*e, "width", s.reverb.width);
        setFloat (*e, "freezeMode", s.reverb.freezeMode);
        e->setAttribute ("reverbActive", s.reverb.active ? 1 : 0);
    }
    if (s.full)
    {
        root.setAttribute ("unisonEnabled", s.unisonEnabled ? 1 : 0);
        root.setAttribute ("unisonAmount", s.unisonAmount);
        root.setAttribute ("numUnisonVoices", s.numUnisonVoices);
        root.setAttribute ("unisonType", s.unisonType);
        // Always with its tuning, as this branch is reached only for the full form.
        addOsc (root, "subOsc", s.sub, true);
        auto* n = root.createNewChildElement ("noiseGen");
        n->setAttribute ("_isActive", s.noise.active ? 1 : 0);
        n->setAttribute ("_noiseType", s.noise.type);
        setFloat (*n, "_level", s.noise.level);
        n->setAttribute ("_isFilterPathOne", s.noise.pathOne ? 1 : 0);
        n->setAttribute ("_isFilterPathTwo", s.noise.pathTwo ? 1 : 0);
    }
    root.setAttribute ("glideEnabled", s.glideEnabled ? 1 : 0);
    setFloat (root, "glideTime", s.glideTime);
    addDrive (root, "drive1", s.drive1Db);
    root.setAttribute ("driveEnabled", s.driveEnabled ? 1 : 0);
    addDrive (root, "drive2", s.drive2Db);
    addLfo (root, "lfo1", s.lfo1);
    addLfo (root, "lfo2", s.lfo2);
    setFloat (root, "lfo1_attack", s.lfo1Attack);
    setFloat (root, "lfo2_attack", s.lfo2Attack);
    addEnv (root, "ampParams", s.amp);
    addEnv (root, "envParams", s.modEnv);
    addOsc (root, "osc1", s.osc1, s.full);
    addOsc (root, "osc2", s.osc2, s.full);
    root.setAttribute ("_osc1Preset", s.osc1Wave);
    root.setAttribute ("_osc2Preset", s.osc2Wave);
    addFilter (root, "filter1", s.filter1);
    addFilter (root, "filter2", s.filter2);
    root.setAttribute ("isModActive", s.modActive ? 1 : 0);

    // These names are indexed by Source and Dest, so their order must follow the enums. A swapped
    // entry would store a depth under the wrong name.
    static const char* sources[] = { "adsr", "env", "lfo1", "lfo2" };
    static const char* targets[] = { "AmpDepth", "Osc1PosDepth", "Osc2PosDepth", "Osc1FreqDepth", "Osc2FreqDepth",
                                     "Filt1FreqDepth", "Filt2FreqDepth", "Lfo1RateDepth", "Lfo2RateDepth" };
    // Writes all 4 * 9 = 36 depths, zeros included. depth[fromLfo1][toOsc1Pitch] becomes
    // "lfo1Osc1FreqDepth".
    for (size_t src = 0; src < numSources; ++src)
        for (size_t dst = 0; dst < numDests; ++dst)
            root.setAttribute (juce::String (sources[src]) + targets[dst], s.depth[src][dst]);

    // The framework's binary XML block, byte for byte.
    juce::MemoryBlock block;
    {
        // The stream sizes the block to what was written only when it is flushed or destroyed, so
        // this scope must close before getSize is called.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        // Holds the place of the length, which is known only after the XML has been written.
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }
    // The 9 bytes left out are the 4 byte mark, the 4 byte length and the closing zero. XML text
    // of 500 bytes makes a block of 509 and a stored length of 500.
    auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() - 9);
    // Fills the gap left after the mark, in little-endian order like the stream's own integers.
    std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
    return block;
}

bool isKnownWave (const juce::String& name)
{
    // Built once, on the first call. Each name must be spelled exactly as designs write it,
    // trailing space included.
    static const juce::StringArray names {
        "Classic",
        "Balanjo", "Bassy", "CelloHigh", "CelloPizzi", "Cellute", "Claviano", "Conga", "Cymbal", "Frenchbone",
        "Gong", "Hornet", "Luther", "Marimbo", "Nylalaika", "OboeFlute", "Piano", "PianoKey", "PiccoloFlute",
        "Snare", "StringPop", "Tabula", "Timpani", "Timpanjo", "Tromba", "Trompet2",
        "Analogy", "BassMS", "C64", "ChunkyBass", "ClassicLead", "FatBass", "Filtering", "FilthyBass", "Humming",
        "JenSub", "RawSub", "Ringing", "Stretch", "Subby", "SubJaw", "SubSquare", "Sweeptser", "WaveValley",
        "Analog Strings", "Bass Scream", "Bass", "Bells 1", "Bells 2", "Brass", "Foldering 1", "Foldering 2",
        "Grainy", "Haa", "MG2", "Numerology", "P1", "Slap", "SQPulse", "Str Stack", "String Gtr", "StringsG",
        "SynthPiano", "UseFull", "Utility 1", "Vintage", "Vow Mix ", "Wood Pluck", "Woody", "Yaz",
        "80sLead", "80sLead2", "80sRhythm", "BigLead", "Bronze", "CrispOA", "Dexer", "Enrich", "FloatingMetal",
        "Hole", "InsectVowl", "Leading", "Light", "PhaseWrap", "PowerBass", "RawSharp", "Scream", "Transformers",
        "FM01", "FM02", "FM03", "FM04", "FM05", "FM06", "FM07", "FM08",
        "Noise01", "Noise02", "Noise03", "Noise04", "Noise05", "Noise06", "Noise07", "Noise08", "Noise09", "Noise10",
        "PWM01", "PWM02", "PWM03", "PWM04", "PWM05", "PWM06", "PWM07", "PWM08",
        "Vow01", "Vow02", "Vow03", "Vow04", "Vow05", "Vow06", "Vow07", "Vow08", "Vow09", "Vow10"
    };
    return names.contains (name); // exact, case-sensitive
}
} // namespace presetgen
