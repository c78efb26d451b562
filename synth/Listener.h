#pragma once

// The synthesizer editor's refresh interface. The processor holds at most one listener
// (its open editor) and calls it on the message thread only: directly for a full
// refresh, or through posted refreshes when a MIDI controller changed one section.
// The order of the operations is the order of the refresh slots (see EditorRefresh).
class Listener
{
public:
    virtual void updateAllParameters() = 0;
    virtual void updateFilter1() = 0;
    virtual void updateFilter2() = 0;
    virtual void updateOsc1Pan() = 0;
    virtual void updateOsc1Level() = 0;
    virtual void updateOsc1Pos() = 0;
    virtual void updateOsc2Pan() = 0;
    virtual void updateOsc2Level() = 0;
    virtual void updateOsc2Pos() = 0;
    virtual void updateAmpADSR() = 0;
    virtual void updateEnvADSR() = 0;
    virtual void updateLFO1() = 0;
    virtual void updateLFO2() = 0;
    virtual void updateDelay() = 0;
    virtual void updateReverb() = 0;
    virtual void updateDrive() = 0;
    virtual void updateGlide() = 0;
    virtual void updateUnison() = 0;
    virtual void updateNoise() = 0;
    virtual void updateSubOsc() = 0;

protected:
    // Editors are owned and destroyed through their own type, never through a Listener*.
    ~Listener() = default;
};
