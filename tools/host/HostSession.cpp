/*
 * Hosts a VST3 plug-in through JUCE's format classes. load() scans the bundle, creates the
 * instance and prepares it, and the instance methods then work on that plug-in at the rate and
 * block size stored there. The two static functions need no instance: they unwrap and rewrap the
 * component's part of a saved state, which JUCE keeps as base64 text inside binary-wrapped XML.
 */
#include "tools/host/HostSession.h"

#include "tools/common/OfflineRender.h"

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

    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<HostSession> session (new HostSession());
    session->description = *found[0];
    session->sampleRate = rate;
    session->blockSize = block;
    // On failure the half-built session is destroyed on return, which is why the destructor has to
    // cope with a null instance.
    session->instance = format.createInstanceFromDescription (session->description, rate, block, error);
    if (session->instance == nullptr)
        return {};

    auto& p = *session->instance;
    // Buses are enabled before prepareToPlay, so that the plug-in is prepared for the layout it
    // renders with.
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
    return offline::render (*instance, midi, seconds, sampleRate, blockSize);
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
    // Data that is not JUCE's binary XML, or has no such child, gives an empty block rather than
    // an error.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

juce::MemoryBlock HostSession::withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    // An unreadable host state is replaced by an empty root, so the component still gets wrapped.
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("VST3PluginState");
    // The old child goes first, because getChildByName returns the first match and would go on
    // finding it; the other children stay as they were.
    if (auto* old = xml->getChildByName ("IComponent"))
        xml->removeChildElement (old, true);
    xml->createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}
