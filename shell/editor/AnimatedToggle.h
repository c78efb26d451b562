#pragma once

#include "shell/events/GObject.h"

#include <juce_audio_basics/juce_audio_basics.h> // SmoothedValue

#include <initializer_list>
#include <vector>

// The common ground of the tool bar's small toggles: each state is shown through a display
// level that glides between 0 and 1 in 5 steps on a 20 ms timer. The timer runs only while a
// level moves, and one tick longer.
class AnimatedToggle : public Editor, public juce::Timer
{
public:
    static constexpr int tickMs = 20;
    static constexpr int glideSteps = 5;

    ~AnimatedToggle() override;

    // Aims `level` at 1 (state on) or 0. A level already aimed there keeps its course; one in
    // mid-glide turns back from where it stands. The timer restarts either way.
    void aim (juce::SmoothedValue<float>& level, bool state);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

    // The switches' dark face: the darkest background, darkened once more.
    static juce::Colour darkFace();

    // The widget's labels let every click through to the widget itself.
    static void configureLabel (juce::Label&, const juce::String& text, bool bold = false);

protected:
    AnimatedToggle() = default;

    // Names the levels the timer moves; each starts resting at `initial`.
    void setLevels (std::initializer_list<juce::SmoothedValue<float>*> levelsToMove, float initial);

private:
    std::vector<juce::SmoothedValue<float>*> levels;

    JUCE_DECLARE_NON_COPYABLE (AnimatedToggle)
};
