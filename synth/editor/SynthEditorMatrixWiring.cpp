// The modulation matrix: its switch, 36 depth sliders (source x 9 + destination), clear, and
// randomise (depths, the modulation envelope and both LFOs).
#include "synth/TavikSynthAudioProcessor.h"
#include "synth/editor/TavikSynthAudioProcessorEditor.h"
#include "synth/editor/TempoDivisions.h"

#include <cmath>

namespace
{
// The slider handlers, clear and randomise all write depths through here. The source must be 0 to
// 3, as the default case sends every other number to LFO 2.
void editDepth (TavikSynthAudioProcessor& p, int source, int destination, double depth)
{
    switch (source)
    {
        case 0: p.editAmpDepth (destination, depth); break;
        case 1: p.editEnvDepth (destination, depth); break;
        case 2: p.editLFO1Depth (destination, depth); break;
        default: p.editLFO2Depth (destination, depth); break;
    }
}
} // namespace

void TavikSynthAudioProcessorEditor::configModMatrix()
{
    addAndMakeVisible (modMatrixComp);
    // The tab fits its title in the interface typeface, and is never narrower than 144.
    modMatrixComp.group.titleWidth = 0;
    modMatrixComp.group.setGroupName ("MODULATION MATRIX");
    // setGroupName has just measured the title, so the minimum must be applied after it: a width
    // of 120 becomes 144, while 200 stays.
    modMatrixComp.group.titleWidth = std::max (144, modMatrixComp.group.titleWidth);

    modMatrixComp.group.toggle.onClick = [this] {
        const bool on = modMatrixComp.group.toggle.getToggleState();
        modMatrixComp.setCompEnabled (on);
        modMatrixComp.repaint();
        processor.setModActive (on);
    };
    // The switch starts on without a notification, so onClick does not run and the processor's own
    // state is left alone.
    modMatrixComp.group.toggle.setToggleState (true, juce::dontSendNotification);

    for (int i = 0; i < ModMatrixComp::numSources; ++i)
        for (int j = 0; j < ModMatrixComp::numDestinations; ++j)
        {
            auto& slider = modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (i, j)];
            // Each handler keeps a reference to its slider, so the elements of depthSliders must
            // not move while the handlers can still run.
            slider.onValueChange = [this, i, j, &slider] { editDepth (processor, i, j, slider.getValue()); };
        }

    modMatrixComp.clearButton.onClick = [this] { clearModMatrix(); };
    modMatrixComp.randomiseButton.onClick = [this] {
        // The loop below sets only about half of the cells, so the old depths must go first or
        // they would mix with the new ones.
        clearModMatrix();
        auto& random = juce::Random::getSystemRandom();
        for (int i = 0; i < ModMatrixComp::numSources; ++i)
            for (int j = 0; j < ModMatrixComp::numDestinations; ++j)
            {
                // nextFloat lies in 0 to 1 with 1 excluded, so the depth runs from -0.75 to just
                // under 0.75; a draw of 0.9 gives 0.6.
                auto f = (random.nextFloat() - 0.5f) * 1.5f;
                // Amplitude and the two pitches only get small depths, and seldom.
                if (j == 0 || j == 5 || j == 6)
                {
                    const bool b1 = random.nextBool();
                    const bool b2 = random.nextBool();
                    // A depth survives only if both coins are false, 1 time in 4, and it is within
                    // 0.1 of zero, 2 times in 15. With the coin below, such a cell is set about
                    // once in 60 runs.
                    if (b1 || b2 || std::abs (f) > 0.1f)
                        f = 0.0f;
                }
                if (random.nextBool())
                {
                    // The clear above may have left a notification pending. The handler reads the
                    // slider when it runs, and by then it holds the new depth, so a late call does
                    // not put 0 back.
                    modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (i, j)].setValue (f, juce::sendNotificationAsync);
                    editDepth (processor, i, j, f);
                }
            }

        // Times run from 0.001 to just under 5, so a stage never gets a length of zero; a draw of
        // 0.5 gives 2.5005.
        const auto time = [&random] { return random.nextDouble() * 4.999 + 0.001; };
        const double attack = time();
        processor.setModEnvelope (EnvelopeStage::attack, (float) attack);
        envComp.attackSlider.setValue (attack);
        const double decay = time();
        processor.setModEnvelope (EnvelopeStage::decay, (float) decay);
        envComp.decaySlider.setValue (decay);
        // Sustain lies between 0.1 and just under 1, so a held note does not fall to zero.
        const double sustain = random.nextDouble() * 0.9 + 0.1;
        processor.setModEnvelope (EnvelopeStage::sustain, (float) sustain);
        envComp.sustainSlider.setValue (sustain);
        const double release = time();
        processor.setModEnvelope (EnvelopeStage::release, (float) release);
        envComp.releaseSlider.setValue (release);

        randomizeLFO (1);
        randomizeLFO (2);
    };
}

void TavikSynthAudioProcessorEditor::clearModMatrix()
{
    for (int i = 0; i < ModMatrixComp::numSources; ++i)
        for (int j = 0; j < ModMatrixComp::numDestinations; ++j)
        {
            modMatrixComp.depthSliders[(size_t) ModMatrixComp::sliderIndex (i, j)].setValue (0.0, juce::sendNotificationAsync);
            // The depth is written directly as well, so the processor is cleared at once and does
            // not wait for the slider's notification.
            editDepth (processor, i, j, 0.0);
        }
}

void TavikSynthAudioProcessorEditor::randomizeLFO (int lfo)
{
    auto& random = juce::Random::getSystemRandom();
    // The free rate lies between 0.1 and just under 20 Hz. It is drawn even in beat mode, as is
    // the division in Hz mode, so each call uses the same set of draws.
    const double freeRate = random.nextDouble() * 19.9 + 0.1;
    const double tempo = processor.getCurrentBpm();
    const float v = random.nextFloat() * 0.5f;
    const double division = TempoDivisions::lfoDivision (v);
    // The draw is 0 to 3, so the cast relies on the four Waveform values being numbered from 0, in
    // the order of the button array below.
    const auto shape = (Waveform) random.nextInt (4);
    const double attack = random.nextDouble() * 4.999 + 0.001;
    if (lfo != 1 && lfo != 2)
        return;

    auto& section = lfoSection (lfo);
    const bool hz = section.hzModeButton.getToggleState();
    // The processor is given a frequency in both modes, so a division is first converted at the
    // current tempo. The slider below gets the division itself, because in beat mode its scale is
    // in note lengths.
    const double rate = hz ? freeRate : TempoDivisions::lfoFrequency (division, tempo);
    processor.setLfoFrequency (lfo, rate);
    section.rateSlider.setValue (hz ? freeRate : division);
    processor.setLfoWaveform (lfo, shape);
    processor.setLfoAttack (lfo, (float) attack);
    // The chosen shape shows on its button, not only in its toggle state.
    SvgAndTextButtonVarlo* buttons[] = { &section.sineButton, &section.triangleButton, &section.squareButton, &section.sawButton };
    buttons[(int) shape]->setToggleState (true, juce::dontSendNotification);
    section.setWaveformButton (shape);
    section.attackSlider.setValue (attack);
}
