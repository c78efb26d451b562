/*
 * Turns each message into a toast that slides open and shut on timer ticks, with the panel as its
 * owner and layout. sendNotification() wires the callbacks and shows the toast at once if there is
 * a place; otherwise it waits hidden until a later panel layout reveals it. The OK button, the
 * close box and the life timer just start the slide-out; its last tick sets closed and calls
 * onClosed, which lays out the remaining toasts and then deletes this one.
 */
#include "shell/editor/NotificationPanel.h"

#include "ui/TsLookAndFeel.h"

namespace
{
constexpr float titleFontHeight = 18.0f;
constexpr int okWidth = 45, okHeight = 20;
// Steps and life are counted in timer ticks: a slide takes 7 x 25 = 175 ms, a life 200 x 25 = 5000
// ms, counted from show() and so including the slide-in.
constexpr int slideSteps = 7, lifeTimeTicks = 200, tickMs = 25;
} // namespace

NotificationPanel::Notification::Notification (const juce::String& title, const juce::String& message, bool hasOkButton)
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (titleFontHeight));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0x99f2f4fb));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    // Both labels let the mouse through: a press on the close box, which the title label overlaps,
    // must reach the toast's own mouseUp().
    titleLabel.setInterceptsMouseClicks (false, false);

    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    messageLabel.setJustificationType (juce::Justification::centredLeft);
    messageLabel.setInterceptsMouseClicks (false, false);

    if (hasOkButton)
    {
        okButton = std::make_unique<juce::TextButton> (juce::translate (juce::CharPointer_UTF8 ("\xe7\xa1\xae\xe5\xae\x9a")));
        okButton->setSize (okWidth, okHeight);
        // onOk is read at click time because sendNotification() sets it after construction.
        okButton->onClick = [this] { if (onOk) onOk(); };
    }

    slide.reset (slideSteps);
    slide.setCurrentAndTargetValue (0.0f);

    if (hasTitle())
        addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageLabel);
    if (okButton != nullptr)
        addAndMakeVisible (*okButton);
}

NotificationPanel::Notification::~Notification()
{
    stopTimer();
    lifeTime.reset();
    okButton.reset();
}

// The first text shown carries 10 pixels of padding. A title (18) over a message font of height 15
// gives 30 + 17 = 47, or 77 with the button. resized() repeats these sums, so change both
// together.
juce::Point<int> NotificationPanel::Notification::getPreferredSize() const
{
    const float t = hasTitle() ? (float) (int) (titleLabel.getFont().getHeight() + 2.0f + 10.0f) : 0.0f;
    const float m = messageLabel.getFont().getHeight() + 2.0f + (hasTitle() ? 0.0f : 10.0f);
    const int h = (int) (t + m) + (okButton != nullptr ? okButton->getHeight() + 10 : 0);
    return { 300, h };
}

// At width 300 the box spans x 280 to 290. While the toast is narrow it shrinks: width 25 leaves 5
// pixels at x = 10, and at 20 or less it is empty and cannot be hit. Below height 30 it is centred
// vertically.
juce::Rectangle<int> NotificationPanel::Notification::getCloseBox() const
{
    const int w = getWidth(), h = getHeight();
    const int r = juce::jmax (w - 20, 0);
    const int a = juce::jmin (r, 10);
    const int y0 = h >= 30 ? 10 : (h - 10) / 2;
    return { 10 + r - a, y0, a, 10 };
}

void NotificationPanel::Notification::show()
{
    setVisible (true);

    if (okButton == nullptr)
    {
        lifeTime = std::make_unique<LifeTime> (*this);
        lifeTime->startTimer (tickMs);
    }
    else
    {
        lifeTime.reset();
    }

    slide.setTargetValue (1.0f);
    startTimer (tickMs);
}

// Turns back from the current width if the toast is still opening. A toast that was never shown
// already has target 0 and closes on the next tick.
void NotificationPanel::Notification::slideOut()
{
    if (slide.getTargetValue() != 0.0f)
        slide.setTargetValue (0.0f);
    startTimer (tickMs);
}

void NotificationPanel::Notification::timerCallback()
{
    if (slide.isSmoothing())
    {
        slide.getNextValue();
    }
    else
    {
        // Rest is noticed one tick after the last step: when closing, tick 7 brings the width to 0
        // and tick 8 arrives here. When opening, the full width is simply set once more.
        stopTimer();
        if (slide.getTargetValue() == 0.0f)
        {
            closed = true;
            // The call destroys this toast: run a copy and touch nothing afterwards.
            if (auto close = onClosed)
                close();
            return;
        }
    }

    const auto preferred = getPreferredSize();
    const int w = (int) ((float) preferred.x * slide.getCurrentValue());
    // The right edge stays fixed: at value 1/7 the width is 42, so the left edge has moved 42
    // pixels to the left.
    setBounds (getX() + getWidth() - w, getY(), w, preferred.y);
    repaint();
}

NotificationPanel::Notification::LifeTime::LifeTime (Notification& toast) : owner (toast)
{
    progress.reset (lifeTimeTicks);
    progress.setCurrentAndTargetValue (0.0f);
    progress.setTargetValue (1.0f);
}

void NotificationPanel::Notification::LifeTime::timerCallback()
{
    if (progress.isSmoothing())
    {
        progress.getNextValue();
        // Checked again after the step so that the life ends on tick 200 itself, not on the one
        // after.
        if (progress.isSmoothing())
            return;
    }
    stopTimer();
    // This only starts the slide, so the toast, which owns this timer, is not deleted inside the
    // timer's own callback.
    owner.slideOut();
}

void NotificationPanel::Notification::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff0e101f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    const auto box = getCloseBox();
    const juce::Rectangle<int> inner (box.getX() + 2, box.getY() + 2, juce::jmax (0, box.getWidth() - 4), 6);
    // Hover is worked out while painting, from the current mouse position, which is why the mouse
    // handlers only need to repaint.
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt();
    g.setColour (inner.contains (mouse) ? juce::Colour (0xffffffff) : TsLookAndFeel::color_grey);
    const auto f = inner.toFloat();
    g.drawLine (f.getX(), f.getY(), f.getRight(), f.getBottom(), 1.0f);
    g.drawLine (f.getX(), f.getBottom(), f.getRight(), f.getY(), 1.0f);
}

void NotificationPanel::Notification::resized()
{
    const int w = getWidth(), h = getHeight();
    const int x = juce::jmin (w, 10);

    int th = 0;
    if (hasTitle())
    {
        th = juce::jmin (h, (int) (titleLabel.getFont().getHeight() + 2.0f + 10.0f));
        titleLabel.setBounds (x, 0, w - x, th);
    }

    const int mh = juce::jmin (h - th, (int) (messageLabel.getFont().getHeight() + 2.0f + (hasTitle() ? 0.0f : 10.0f)));
    messageLabel.setBounds (x, th, w - x, mh);

    if (okButton != nullptr)
    {
        const int s = juce::jmin (h - th - mh, okHeight + 10);
        // Placed from the right edge, so a narrow toast cuts the button off at the left. At 300 x
        // 77 it sits at x = 245, y = 52.
        okButton->setBounds (w - okWidth - 10, h - s + (s - okHeight) / 2, okWidth, okHeight);
    }
}

void NotificationPanel::Notification::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (getCloseBox().contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                             : juce::MouseCursor::ParentCursor);
    repaint();
}

void NotificationPanel::Notification::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void NotificationPanel::Notification::mouseUp (const juce::MouseEvent& e)
{
    // The place of the press decides, not that of the release.
    if (getCloseBox().contains (e.getMouseDownPosition().roundToInt()))
        slideOut();
    repaint();
}

NotificationPanel::~NotificationPanel()
{
    notifications.clear();
}

void NotificationPanel::sendNotification (const juce::String& title, const juce::String& message, bool hasOkButton,
                                          std::function<void()> onOkClicked)
{
    auto owned = std::make_unique<Notification> (title, message, hasOkButton);
    auto* toast = owned.get();

    toast->onOk = [toast, onOkClicked = std::move (onOkClicked)]
    {
        if (onOkClicked)
            onOkClicked();
        // The toast is used after the caller's function returns, so that function must not destroy
        // it.
        toast->slideOut();
    };

    toast->onClosed = [this, toast]
    {
        if (getIndexOfChildComponent (toast) >= 0)
            removeChildComponent (toast);
        // The toast is still in the vector here, but closed makes the layout skip it, so the
        // others move down and a waiting one can appear.
        resized();
        repaint();
        for (auto it = notifications.begin(); it != notifications.end(); ++it)
        {
            if (it->get() == toast)
            {
                notifications.erase (it);
                break;
            }
        }
    };

    // Counts the toasts already held: with maxVisible at 3, the fourth waits.
    if ((int) notifications.size() < maxVisible)
        toast->show();

    notifications.push_back (std::move (owned));
    addChildComponent (toast);
    resized();
}

void NotificationPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    int y = H - 15, i = 0;
    for (auto& toast : notifications)
    {
        if (toast->closed)
            continue;

        // Uses the preferred height because a new toast is still 0 x 0. With H = 600 and toasts 47
        // high, the tops are 538, 481 and 424; a waiting toast is revealed only if its top is in
        // the lower half.
        y -= toast->getPreferredSize().y;
        toast->setTopLeftPosition (W - toast->getWidth() - 15, y);
        if (y >= H / 2 && i < maxVisible && ! toast->isVisible())
            toast->show();
        ++i;
        y -= 10;
    }
}

void NotificationPanel::paint (juce::Graphics& g)
{
    // The shadows lie outside the toasts' bounds, so the panel draws them.
    for (auto& toast : notifications)
    {
        if (! toast->isVisible())
            continue;
        const auto alpha = (juce::uint8) juce::roundToInt (0.5f * toast->getAlpha() * 255.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), 5, {}).drawForRectangle (g, toast->getBounds());
    }
}
