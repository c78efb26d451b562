#pragma once

// Offline rendering shared by the command-line tools: a built-in phrase, MIDI files in, a
// processor played block by block, WAV files out.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace offline
{
// A short phrase: a rising arpeggio, then a held chord, on two channels.
inline juce::MidiMessageSequence builtInPhrase()
{
    juce::MidiMessageSequence seq;
    double t = 0.0;
    for (int note : { 48, 55, 60, 64, 67, 72 })
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f).withTimeStamp (t));
        seq.addEvent (juce::MidiMessage::noteOff (1, note).withTimeStamp (t + 0.22));
        t += 0.25;
    }
    for (int note : { 57, 60, 64 })
    {
        seq.addEvent (juce::MidiMessage::noteOn (2, note, 0.7f).withTimeStamp (t));
        seq.addEvent (juce::MidiMessage::noteOff (2, note).withTimeStamp (t + 1.2));
    }
    seq.updateMatchedPairs();
    return seq;
}

// All tracks of a MIDI file merged, times in seconds; false when it cannot be read.
inline bool readMidiFile (const juce::File& file, juce::MidiMessageSequence& out)
{
    juce::FileInputStream in (file);
    juce::MidiFile midiFile;
    if (! in.openedOk() || ! midiFile.readFrom (in))
        return false;
    midiFile.convertTimestampTicksToSeconds();
    out.clear();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        out.addSequence (*midiFile.getTrack (t), 0.0);
    out.sort();
    out.updateMatchedPairs();
    return true;
}

// Plays the sequence (times in seconds) into a prepared processor and returns `seconds` of
// its output, at least stereo.
inline juce::AudioBuffer<float> render (juce::AudioProcessor& p, const juce::MidiMessageSequence& midi,
                                        double seconds, double sampleRate, int blockSize)
{
    const int total = (int) std::ceil (seconds * sampleRate);
    const int channels = juce::jmax (p.getTotalNumOutputChannels(), p.getTotalNumInputChannels());
    juce::AudioBuffer<float> out (juce::jmax (2, p.getTotalNumOutputChannels()), total);
    out.clear();

    juce::AudioBuffer<float> block (juce::jmax (1, channels), blockSize);
    juce::MidiBuffer blockMidi;
    int next = 0;
    for (int start = 0; start < total; start += blockSize)
    {
        const int length = juce::jmin (blockSize, total - start);
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();
        blockMidi.clear();
        for (; next < midi.getNumEvents(); ++next)
        {
            const auto& m = midi.getEventPointer (next)->message;
            const int at = (int) std::floor (m.getTimeStamp() * sampleRate);
            if (at >= start + length)
                break;
            blockMidi.addEvent (m, juce::jmax (0, at - start));
        }
        p.processBlock (block, blockMidi);
        for (int ch = 0; ch < juce::jmin (out.getNumChannels(), block.getNumChannels()); ++ch)
            out.copyFrom (ch, start, block, ch, 0, length);
    }
    return out;
}

// Writes a WAV file of 16 or 24-bit integer or 32-bit float samples.
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 24)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// True when every sample of every channel is finite.
inline bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}
} // namespace offline
