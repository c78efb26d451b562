#include "tools/host/HostSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

std::unique_ptr<HostSession> HostSession::load (const juce::File& bundle, double rate, int block, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    std::unique_ptr<HostSession> session (new HostSession());
    session->description = *found[0];
    session->sampleRate = rate;
    session->blockSize = block;
    session->instance = format.createInstanceFromDescription (session->description, rate, block, error);
    if (session->instance == nullptr)
        return {};

    auto& p = *session->instance;
    p.enableAllBuses();
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    return session;
}

HostSession::~HostSession()
{
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

HostSession::Identity HostSession::getIdentity() const
{
    Identity id;
    id.name = description.name;
    id.vendor = description.manufacturerName;
    id.version = description.version;
    id.category = description.category;
    id.inputs = instance->getTotalNumInputChannels();
    id.outputs = instance->getTotalNumOutputChannels();
    id.isInstrument = description.isInstrument;
    id.acceptsMidi = instance->acceptsMidi();
    id.producesMidi = instance->producesMidi();
    return id;
}

juce::AudioBuffer<float> HostSession::render (const juce::MidiMessageSequence& midi, double seconds)
{
    auto& p = *instance;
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

juce::MemoryBlock HostSession::saveState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostSession::restoreState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock HostSession::componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

juce::MemoryBlock HostSession::withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("VST3PluginState");
    if (auto* old = xml->getChildByName ("IComponent"))
        xml->removeChildElement (old, true);
    xml->createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}

juce::MidiMessageSequence HostSession::builtInPhrase()
{
    // A short phrase: a rising arpeggio, then a held chord, on two channels.
    juce::MidiMessageSequence seq;
    const int arpeggio[] = { 48, 55, 60, 64, 67, 72 };
    double t = 0.0;
    for (int note : arpeggio)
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

bool HostSession::readMidiFile (const juce::File& file, juce::MidiMessageSequence& out)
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

bool HostSession::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
