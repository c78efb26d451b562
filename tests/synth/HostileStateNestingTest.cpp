// Stored states nested deep enough to overflow the XML parser's stack, the nesting hidden
// behind comments, attribute values, CDATA, processing instructions or the document type:
// every way in (the reader, the synthesizer's state, the shell's project and program
// states) refuses them without a crash, and ordinary markup still reads.
#include "SynthTestSupport.h"
#include "shell/ControllerFixture.h"
#include "synth/SerialisationTree.h"
#include "tools/common/HostileXmlShapes.h"

#include <gtest/gtest.h>

namespace
{
juce::ValueTree read (const juce::MemoryBlock& block)
{
    juce::ValueTree tree;
    SerialisationTree::MemoryBlockToValueTree (block, tree);
    return tree;
}

// The shell's two-part project form around a synth state, with an empty model part.
juce::MemoryBlock projectHolding (const juce::MemoryBlock& synthState)
{
    juce::MemoryBlock project;
    const auto synthSize = (juce::uint64) synthState.getSize();
    project.append (&synthSize, 8);
    project.append (synthState.getData(), synthState.getSize());
    const juce::uint64 modelSize = 0;
    project.append (&modelSize, 8);
    return project;
}
} // namespace

TEST (HostileStateNesting, DeepNestingBehindAnyConstructIsRefusedEverywhere)
{
    auto synth = synthtest::makeSynth();
    juce::MemoryBlock sound;
    synth->getStateInformation (sound);

    shelltest::Controller shell;
    juce::MemoryBlock project;
    shell.processor.getStateInformation (project);

    for (const auto& shape : hostilexml::shapes())
    {
        SCOPED_TRACE (shape.hiddenBehind);
        const auto block = hostilexml::stateBlock (shape.text);
        EXPECT_FALSE (read (block).isValid());

        EXPECT_FALSE (synth->setState (block.getData(), (int) block.getSize(), true));
        juce::MemoryBlock after;
        synth->getStateInformation (after);
        EXPECT_EQ (after, sound);

        // A bare synth state (an older project), a program state and the two-part form.
        shell.processor.setStateInformation (block.getData(), (int) block.getSize());
        shell.processor.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
        const auto wrapped = projectHolding (block);
        shell.processor.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        juce::MemoryBlock projectAfter;
        shell.processor.getStateInformation (projectAfter);
        EXPECT_EQ (projectAfter, project);
    }
}

TEST (HostileStateNesting, OrdinaryMarkupAroundTheTreeStillReads)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool reads;
    };
    const Case cases[] = {
        { "header and comments", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved --><R a=\"1\"><!-- </ --><c/></R>", true },
        { "escaped text in values", "<R a=\"x &amp; &lt;/R&gt; &#60; &#x3c; &quot;\" b='\"/>'><c d=\"&apos;\"/></R>", true },
        { "CDATA and text", "<R>text &amp; more<![CDATA[ </R> <x> ]]><c/></R>", true },
        { "a document type that is never used", "<!DOCTYPE R [ <!ELEMENT R ANY> ]><R a=\"1\"/>", true },
        { "64 levels", nullptr, true },
        { "65 levels", nullptr, false },
        { "an entity only a document type defines", "<!DOCTYPE R [<!ENTITY e \"x\">]><R>&e;</R>", false },
        { "an attribute without quotes", "<R a=1><c/></R>", false },
        { "text after a processing instruction (the parser loops for ever)", "<R><?p?>text</R>", false },
        { "an unterminated comment", "<R><!-- </R>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String xml (c.xml);
        if (xml.isEmpty())
        {
            const int levels = juce::String (c.what).getIntValue();
            xml = hostilexml::repeated ("<a>", levels) + hostilexml::repeated ("</a>", levels);
        }
        const auto tree = read (hostilexml::stateBlock (xml));
        EXPECT_EQ (tree.isValid(), c.reads);
    }

    const auto escaped = read (hostilexml::stateBlock ("<R a=\"x &amp; &lt;/R&gt; &#60;\"/>"));
    EXPECT_EQ (escaped["a"].toString(), "x & </R> <");
}
