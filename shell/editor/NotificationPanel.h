#pragma once

#include "shell/events/GObject.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Toasts stacked in the bottom-right corner of the shell window. A toast without an OK
// button slides out by itself five seconds after it is shown; one with an OK button stays
// until OK or its close box is clicked.
class NotificationPanel : public Panel
{
public:
    class Notification : public Editor, private juce::Timer
    {
    public:
        Notification (const juce::String& title, const juce::String& message, bool hasOkButton);
        ~Notification() override;

        void show();
        void slideOut();
        juce::Point<int> getPreferredSize() const;
        juce::Rectangle<int> getCloseBox() const;

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override;

        // One step of the slide; public so tests can drive the animation tick by tick.
        void timerCallback() override;

        class LifeTime : public juce::Timer
        {
        public:
            explicit LifeTime (Notification& toast);
            void timerCallback() override;

            Notification& owner;
            juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> progress;
        };

        std::function<void()> onClosed;
        std::function<void()> onOk;
        juce::Label titleLabel, messageLabel;
        std::unique_ptr<juce::TextButton> okButton;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slide;
        bool closed = false;
        std::unique_ptr<LifeTime> lifeTime;

    private:
        bool hasTitle() const { return titleLabel.getText().isNotEmpty(); }
    };

    NotificationPanel() = default;
    ~NotificationPanel() override;

    void sendNotification (const juce::String& title, const juce::String& message, bool hasOkButton, std::function<void()> onOkClicked);

    void resized() override;
    void paint (juce::Graphics&) override;

    std::vector<std::unique_ptr<Notification>> notifications;
    int maxVisible = 3;
};
