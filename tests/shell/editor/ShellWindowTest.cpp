/*
 * Opens real plug-in windows on their processors and checks size limits, the late arrival of the
 * body, the console gesture, notifications and layout. A window starts with a loading label, and
 * its body joins on a later turn of the message loop, so a test must pump before it uses the body.
 * Notifications go out to every instance or through one instance's event handler, and both ways
 * end as toasts in a window's notificationPanel. Clicks and events are delivered through the loop
 * as well, hence the pump between raising and checking.
 */
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "shell/events/Events.h"

using namespace shelleditortest;

TEST (ShellWindow, AStoredSizeIsBroughtWithinTheWindowsLimits)
{
    struct Case { int w, h, expectedW, expectedH; };
    // Width is held to 1060 to 2000 and height to 600 to 2000, each on its own: 1059 x 2001 misses
    // both limits by one and becomes 1060 x 2000.
    const Case cases[] = {
        { 1200, 700, 1200, 700 }, { 0, 0, 1060, 600 }, { -5, -100, 1060, 600 },
        { 99999, 600, 2000, 600 }, { 1500, 1 << 30, 1500, 2000 }, { 1059, 2001, 1060, 2000 },
    };
    TavikStudioAudioProcessor processor;
    for (const auto& c : cases)
    {
        processor.mainController->plugin.editorWidth = c.w;
        processor.mainController->plugin.editorHeight = c.h;
        // The window must be gone before the next round, because createEditorIfNeeded returns the
        // existing editor while one is open. The stored size is set first, since the new window
        // takes its size from it.
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        EXPECT_EQ (window->getWidth(), c.expectedW) << c.w;
        EXPECT_EQ (window->getHeight(), c.expectedH) << c.h;
        // The window stores the size it took.
        EXPECT_EQ (processor.mainController->plugin.editorWidth.load(), c.expectedW);
    }
}

TEST (ShellWindow, ShowsTheLoadingTextThenTheBodyOneTurnLater)
{
    TavikStudioAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& window = dynamic_cast<TavikStudioAudioProcessorEditor&> (*editor);
    EXPECT_EQ (window.getNumChildComponents(), 2); // the label and the corner
    pump();
    auto* body = window.getMasterEditor();
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->getParentComponent(), &window);
    EXPECT_EQ (body->getBounds(), window.getLocalBounds());
    // The corner is the last child, so it stays in front of the body that fills the window. At
    // 1060 x 600 its 20 px square starts at 1040, 580.
    EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1)->getBounds(), juce::Rectangle<int> (1040, 580, 20, 20));
}

TEST (ShellWindow, AWindowClosedBeforeItsBodyShowedHandsTheBodyBack)
{
    TavikStudioAudioProcessor processor;
    // The processor holds the body before any window exists. The plain pointer is kept only to
    // check that the same object comes back.
    auto* body = processor.keptEditor.get();
    {
        // Closes without a pump, so the step that would bring in the body is still pending when
        // the window goes.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    }
    EXPECT_EQ (processor.keptEditor.get(), body);
    pump(); // the dropped deferred step runs nowhere

    std::unique_ptr<juce::AudioProcessorEditor> next (processor.createEditorIfNeeded());
    pump();
    EXPECT_EQ (dynamic_cast<TavikStudioAudioProcessorEditor&> (*next).getMasterEditor(), body);
    EXPECT_EQ (body->getParentComponent(), next.get());
}

TEST (ShellWindow, TheConsoleOpensOnTheThirdCommandRightClick)
{
    OpenWindow w;
    auto& window = w.window();
    const juce::ModifierKeys commandRight (juce::ModifierKeys::commandModifier | juce::ModifierKeys::rightButtonModifier);

    // Each of these two lacks one condition: the first has three clicks but the left button, the
    // second the right button but only two clicks.
    window.mouseUp (mouseAt (window, { 5, 300 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier, 3));
    window.mouseUp (mouseAt (window, { 5, 300 }, commandRight, 2));
    EXPECT_FALSE (window.debugerComponent.isVisible());

    // Made on the body's margin, the gesture reaches the window too.
    w.body().mouseUp (mouseAt (w.body(), { 5, 300 }, commandRight, 3));
    EXPECT_TRUE (window.debugerComponent.isVisible());
    EXPECT_TRUE (window.debugerComponent.isWritable());
}

TEST (ShellWindow, SharedNotificationsShowInEveryWindowAndOkRunsOnce)
{
    OpenWindow first, second;
    int okRuns = 0;
    // One event reaches both windows, but its OK action exists once, in a store shared by the
    // instances.
    NotificationEvent ("Title", "Message", true, [&okRuns] { ++okRuns; }).send (ProcessBroadcast::everyInstance);
    pump();

    for (auto* w : { &first, &second })
    {
        auto& panel = w->window().notificationPanel;
        ASSERT_EQ (panel.notifications.size(), 1u);
        auto& toast = *panel.notifications[0];
        EXPECT_TRUE (toast.isVisible());
        EXPECT_EQ (toast.messageLabel.getText(), "Message");
        ASSERT_NE (toast.okButton, nullptr);
        // triggerClick only posts the click, so both are waiting before either runs. The first to
        // be handled uses up the action and the second finds none.
        toast.okButton->triggerClick();
    }
    pump();
    EXPECT_EQ (okRuns, 1);
    EXPECT_TRUE (NotificationEvent::_functions.empty());

    // Text that is no XML, or XML of another kind, is ignored.
    first.window().actionListenerCallback ("not xml at all");
    first.window().actionListenerCallback ("<Other title=\"x\"/>");
    EXPECT_EQ (first.window().notificationPanel.notifications.size(), 1u);
}

// Two instances in one process: what one instance's window raises acts on that window only.
TEST (ShellWindow, AnInstancesClicksAndNoticesActOnItsOwnWindowOnly)
{
    OpenWindow first, second;
    auto& selector = first.body().getToolBar()->presetSelector;
    selector.mouseUp (mouseAt (selector, selector.getNameArea().getCentre(), juce::ModifierKeys::leftButtonModifier));
    pump();
    EXPECT_TRUE (first.window().presetBrowser.isVisible());
    EXPECT_FALSE (second.window().presetBrowser.isVisible());

    // A preset error of the second instance, and its delete confirmation with the OK action.
    second.controller().getEventHandler()->triggerEvent<PresetEvent> ((int) renamePreset, 100000, "New name");
    second.controller().plugin.currentProgram = 0;
    second.body().getToolBar()->presetSelector.askToDelete();
    // Both notices must have arrived before the count. Their order is left open: the check below
    // asks only that exactly one of the two has an OK button.
    pump (60);
    auto& toasts = second.window().notificationPanel.notifications;
    ASSERT_EQ (toasts.size(), 2u);
    EXPECT_NE ((toasts[0]->okButton == nullptr), (toasts[1]->okButton == nullptr)); // the confirmation's OK is here
    EXPECT_TRUE (first.window().notificationPanel.notifications.empty());
}

TEST (ShellWindow, NotificationsQueuedOnTheBusBecomeToasts)
{
    OpenWindow w;
    w.controller().getEventHandler()->triggerEvent<NotificationEvent> ("Error", "Preset not found", false);
    pump (60);
    ASSERT_EQ (w.window().notificationPanel.notifications.size(), 1u);
    EXPECT_EQ (w.window().notificationPanel.notifications[0]->titleLabel.getText(), "Error");
}

TEST (ShellWindow, TheBodyLaysTheSynthesizersEditorUnderTheToolBar)
{
    OpenWindow w;
    pump();
    auto* synthEditor = w.body().getSynthEditor();
    ASSERT_NE (synthEditor, nullptr);
    EXPECT_TRUE (synthEditor->isVisible());
    // Leaves 10 px at the sides and below: 10 + 1040 = 1050 of 1060, and 39 + 551 = 590 of 600.
    EXPECT_EQ (synthEditor->getBounds(), juce::Rectangle<int> (10, 39, 1040, 551));

    w.window().setSize (1200, 800);
    EXPECT_EQ (synthEditor->getBounds(), juce::Rectangle<int> (10, 139, 1180, 751));

    // Switching the view hides and shows it without destroying it.
    w.body().switchEditorView();
    EXPECT_FALSE (synthEditor->isVisible());
    w.body().switchEditorView();
    // The same pointer after hiding and showing proves that the editor was kept, not built anew.
    EXPECT_EQ (w.body().getSynthEditor(), synthEditor);
    EXPECT_TRUE (synthEditor->isVisible());
}
