#pragma once

#include "shell/editor/AnimatedToggle.h"

#include <functional>

// A two-part switch: solo on the left half (lit orange), mute on the right (lit red). The half
// where the mouse button went down decides, wherever it is released.
class SoloMuteButton : public AnimatedToggle, public juce::SettableTooltipClient
{
public:
    SoloMuteButton();
    ~SoloMuteButton() override;

    // Shows the mute state the owner holds, without running a callback.
    void showMute (bool mute);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onMuteToggle;
    std::function<void()> onSoloToggle;
    juce::Label soloLabel;
    juce::Label muteLabel;
    bool isSolo = false;
    bool isMute = false;
    juce::SmoothedValue<float> soloLevel;
    juce::SmoothedValue<float> muteLevel;
};
