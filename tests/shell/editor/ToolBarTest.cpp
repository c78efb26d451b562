/*
 * Drives the tool bar and its preset strip inside an open editor window, then checks the widgets,
 * the model and the events queued on the controller's bus. A recorder hooked to that bus copies
 * the transport and preset events it is handed. Widget actions only queue an event, so a test has
 * to run pump() or dispatchAll() before it reads the recorder, and clears the lists where a later
 * step counts from zero. The preset tests also create, rename and delete files in the user preset
 * folders and call updateFromModel() to make the selector look again.
 */
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "shell/editor/ToolBar.h"
#include "shell/events/Events.h"
#include "shell/presets/Presets.h"

using namespace shelleditortest;

namespace
{
// Records the requests the tool bar queues on the controller's bus.
struct Requests
{
    // Keeps the controller because the destructor needs the same bus again. Declare the recorder
    // after the OpenWindow: locals die in reverse order, so the controller still exists when the
    // recorder unsubscribes.
    explicit Requests (MainController& c) : controller (c)
    {
        c.getEventHandler()->addCaller<Requests, TransportBarEvent> (this, &Requests::onTransport);
        c.getEventHandler()->addCaller<Requests, PresetEvent> (this, &Requests::onPreset);
    }
    // The bus was given a pointer to this object, so both subscriptions must end before the lists
    // they write to are destroyed. The pairs here have to match the ones in the constructor.
    ~Requests()
    {
        controller.getEventHandler()->removeCaller<Requests, TransportBarEvent> (this, &Requests::onTransport);
        controller.getEventHandler()->removeCaller<Requests, PresetEvent> (this, &Requests::onPreset);
    }
    void onTransport (const TransportBarEvent& e) { transport.push_back ({ e.type, e.value }); }
    void onPreset (const PresetEvent& e) { presets.push_back ({ e.type, e.programNumber, e.newName, e.presetName, e.presetCategory }); }

    // The event's fields are copied one by one, so a test can read them after the event itself is
    // gone. `name` takes the event's newName, while presetName and presetCategory identify the
    // preset the request is about.
    struct Preset { int type, program; juce::String name, presetName, presetCategory; };
    MainController& controller;
    std::vector<std::pair<int, double>> transport;
    std::vector<Preset> presets;
};
} // namespace

TEST (ToolBar, LaysOutTheVisibleWidgets)
{
    OpenWindow w;
    auto* bar = w.body().getToolBar();
    ASSERT_NE (bar, nullptr);
    // The bar is 1040 pixels wide, which explains the right end: settings starts at 1008 and is 32
    // wide, so it ends at 1040. The knob (105 to 130) lies over the last 25 pixels of the brand's
    // box (10 to 130).
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 0, 1040, 39));
    EXPECT_EQ (bar->brand.getBounds(), juce::Rectangle<int> (10, 9, 120, 20));
    EXPECT_EQ (bar->volumeSlider.getBounds(), juce::Rectangle<int> (105, 7, 25, 25));
    EXPECT_EQ (bar->presetSelector.getBounds(), juce::Rectangle<int> (305, 6, 450, 27));
    EXPECT_EQ (bar->settingsButton.getBounds(), juce::Rectangle<int> (1008, 3, 32, 32));

    juce::Array<juce::Component*> visible;
    for (auto* child : bar->getChildren())
        if (child->isVisible())
            visible.add (child);
    // Array comparison is by position, so this fixes the back-to-front order of the visible
    // children as well as which ones they are. A new visible child, or a hidden one that becomes
    // visible, fails here.
    EXPECT_EQ (visible, (juce::Array<juce::Component*> { &bar->brand, &bar->volumeSlider, &bar->presetSelector, &bar->settingsButton }));

    // The strip's buttons from the right end; rename and delete keep their places while hidden.
    auto& strip = bar->presetSelector;
    const std::pair<juce::Component*, int> places[] = { { &strip.renameButton, 325 }, { &strip.deleteButton, 350 },
                                                         { &strip.saveButton, 375 }, { &strip.previousButton, 400 },
                                                         { &strip.nextButton, 420 } };
    for (const auto& [button, x] : places)
        EXPECT_EQ (button->getX(), x);
    // A fresh instance names the sound it plays from the first open.
    EXPECT_TRUE (bar->presetSelector.presetNameLabel.getText().isNotEmpty());
}

TEST (ToolBar, TheKnobSendsOneVolumeRequestPerChangeAndRefreshesSendNone)
{
    OpenWindow w;
    Requests requests (w.controller());
    auto& bar = *w.body().getToolBar();

    // The synchronous notification runs the slider's listener inside this call, but the request it
    // makes waits on the bus until pump(). Exactly one may arrive for one change.
    bar.volumeSlider.slider.setValue (0.57, juce::sendNotificationSync);
    pump();
    ASSERT_EQ (requests.transport.size(), 1u);
    EXPECT_EQ (requests.transport[0].first, (int) masterVolume);
    EXPECT_DOUBLE_EQ (requests.transport[0].second, 0.57);
    EXPECT_FLOAT_EQ (w.controller().plugin.masterVolume.load(), 0.57f);

    // The model is changed behind the bar's back, as a host or a loaded preset might do. If the
    // refresh notified like a user's move, it would send the value back as a second request and
    // the count would become 2.
    w.controller().plugin.masterVolume = 0.2f;
    bar.updateFromModel (false);
    pump();
    EXPECT_EQ (requests.transport.size(), 1u);
    EXPECT_EQ (bar.volumeSlider.valueLabel.getText(), "0.2");

    // The settings button asks for the about box once.
    requests.transport.clear();
    // The handler is called directly, without a mouse, and dispatchAll() alone delivers what it
    // queued. The value sent along is 0.0, as this request needs only its type.
    bar.settingsButton.onClick();
    w.controller().getEventHandler()->dispatchAll();
    ASSERT_EQ (requests.transport.size(), 1u);
    EXPECT_EQ (requests.transport[0], std::make_pair ((int) showSettings, 0.0));
    requests.transport.clear();

    // Outside a body there is no bus: nothing is sent, the knob keeps its place.
    ToolBar loose (w.controller().plugin);
    loose.volumeSlider.slider.setValue (0.9, juce::sendNotificationSync);
    loose.settingsButton.onClick();
    pump();
    EXPECT_TRUE (requests.transport.empty());
}

TEST (PresetSelector, StepsWithoutWrappingAndOpensTheBrowserFromItsName)
{
    OpenWindow w;
    Requests requests (w.controller());
    auto& selector = w.body().getToolBar()->presetSelector;
    auto& model = w.controller().plugin;
    // The highest number in the list as it stands now. A user preset created further down is
    // therefore expected at last + 1.
    const int last = (int) Presets (true).presets.size() - 1;

    // An `expected` of -1 stands for "no request at all", not for a program number.
    struct Case { int current; bool previous; int expected; };
    // Stepping is plain arithmetic on the number with a stop at both ends. From 0, next asks for 1
    // and previous asks for nothing; from the last entry only previous works. With no current
    // preset (-1) neither direction asks. A number beyond the list, last + 5, still steps down to
    // last + 4 but not up.
    const Case cases[] = { { 0, true, -1 }, { 0, false, 1 }, { last, false, -1 }, { last, true, last - 1 },
                           { -1, true, -1 }, { -1, false, -1 }, { last + 5, true, last + 4 }, { last + 5, false, -1 } };
    for (const auto& c : cases)
    {
        requests.presets.clear();
        // Also called with -1 and last + 5, so identityOf has to accept numbers outside the list.
        const auto current = Presets (true).identityOf (c.current);
        model.select (c.current, current.name, current.category);
        c.previous ? selector.previous() : selector.next();
        w.controller().getEventHandler()->dispatchAll();
        // The count is tested before the first entry is read, so a missing or doubled request is
        // reported as a failure for this case and the loop goes on, instead of indexing an empty
        // list.
        if (c.expected < 0)
            EXPECT_TRUE (requests.presets.empty()) << c.current;
        else if (requests.presets.size() == 1)
            EXPECT_EQ (requests.presets[0].program, c.expected) << c.current;
        else
            ADD_FAILURE() << "no single request for " << c.current;
    }

    model.select (0, "Acoustic Bass", "Acoustic");
    selector.updateFromModel();
    EXPECT_FALSE (selector.isUserPreset);
    // With rename and delete hidden the name may run up to the save button: 375 - 10 = 365. For a
    // user preset it stops before rename, at 325 - 10 = 315.
    EXPECT_EQ (selector.getNameArea().getRight(), selector.saveButton.getX() - 10);
    EXPECT_FALSE (selector.renameButton.isVisible());
    EXPECT_FALSE (selector.deleteButton.isVisible());

    // A user preset shows rename and delete, and the name area ends before rename.
    const auto userFolder = Presets (false).presetsFolder.getChildFile ("User");
    // An empty file is enough, because the selector is only asked whether the preset exists in a
    // user folder; nothing loads it here.
    ASSERT_TRUE (userFolder.getChildFile ("Mine.tavikSynthPreset").create());
    model.select (last + 1, "Mine", "User");
    selector.updateFromModel();
    EXPECT_TRUE (selector.isUserPreset);
    EXPECT_TRUE (selector.renameButton.isVisible());
    EXPECT_TRUE (selector.deleteButton.isVisible());
    EXPECT_EQ (selector.presetNameLabel.getText(), "Mine");
    EXPECT_EQ (selector.getNameArea().getRight(), selector.renameButton.getX() - 10);
    userFolder.deleteRecursively();
}

// Another instance deletes a user preset in front of the current one: the selector still
// shows, steps from and renames the current preset by its names, not by its stale number.
TEST (PresetSelector, FollowsTheCurrentPresetByItsNamesWhenOthersRenumberIt)
{
    OpenWindow w;
    Requests requests (w.controller());
    auto& selector = w.body().getToolBar()->presetSelector;
    auto& model = w.controller().plugin;
    const auto userFolder = Presets (false).presetsFolder.getChildFile ("User");
    // Starts from an empty folder, since the expected numbers below hold only if A, B and C are
    // the only presets in it.
    userFolder.deleteRecursively();
    for (const auto* name : { "A", "B", "C" })
        ASSERT_TRUE (userFolder.getChildFile (juce::String (name) + ".tavikSynthPreset").create());
    // The -1 gives no number to go by, so the index is found from name and category alone.
    const int c = Presets (true).getPresetIndex (-1, "C", "User");
    model.select (c, "C", "User");
    // The list was A = c - 2, B = c - 1, C = c. Without A it is B = c - 2, C = c - 1, while the
    // model still holds c.
    ASSERT_TRUE (userFolder.getChildFile ("A.tavikSynthPreset").deleteFile());

    selector.updateFromModel();
    EXPECT_EQ (selector.presetNameLabel.getText(), "C");
    EXPECT_TRUE (selector.isUserPreset);

    selector.previous();
    w.controller().getEventHandler()->dispatchAll();
    ASSERT_EQ (requests.presets.size(), 1u);
    // Stepping from the stale number c would ask for c - 1, which is now C itself. Finding C by
    // name first gives c - 1 as the starting point and so c - 2, which is B.
    EXPECT_EQ (requests.presets[0].program, c - 2);
    EXPECT_EQ (requests.presets[0].presetName, "B");

    requests.presets.clear();
    selector.rename();
    ASSERT_NE (selector.presetNameLabel.getCurrentTextEditor(), nullptr);
    selector.presetNameLabel.getCurrentTextEditor()->setText ("C2", true);
    // The argument false keeps the typed text. If the notified setText has already committed and
    // closed the editor, this does nothing, so there is still one request.
    selector.presetNameLabel.hideEditor (false);
    pump();
    ASSERT_EQ (requests.presets.size(), 1u);
    EXPECT_EQ (requests.presets[0].type, (int) renamePreset);
    // The old name and category say which preset to rename, so the request stays right when
    // numbers shift. The file check below shows that the controller also carried it out.
    EXPECT_EQ (requests.presets[0].presetName, "C");
    EXPECT_EQ (requests.presets[0].presetCategory, "User");
    EXPECT_TRUE (userFolder.getChildFile ("C2.tavikSynthPreset").existsAsFile());

    // Gone altogether, it is still named as the sound that plays, with nothing to rename or delete.
    model.select (c, "C2", "User");
    ASSERT_TRUE (userFolder.deleteRecursively());
    selector.updateFromModel();
    EXPECT_EQ (selector.presetNameLabel.getText(), "C2");
    EXPECT_FALSE (selector.renameButton.isVisible());
    EXPECT_FALSE (selector.deleteButton.isVisible());
}

TEST (PresetSelector, RenamesOnlyToAChangedNonEmptyLegalName)
{
    // Characters that file names cannot hold are dropped, not replaced, and the result is cut to
    // 16 characters: the 20 digits lose their last four.
    EXPECT_EQ (PresetSelector::legalPresetName ("a/b:c?d"), "abcd");
    EXPECT_EQ (PresetSelector::legalPresetName ("12345678901234567890"), "1234567890123456");

    OpenWindow w;
    Requests requests (w.controller());
    auto& selector = w.body().getToolBar()->presetSelector;
    // Read once before the loop, and each rejected case must bring the label back to it. The case
    // that really renames therefore has to come last.
    const auto name = selector.presetNameLabel.getText();

    struct Case { const char* typed; bool escape; bool renames; };
    // A null `typed` leaves the editor's text as it opened, which tests committing an unchanged
    // name. Spaces alone count as empty.
    const Case cases[] = { { "New name", true, false }, { "", false, false }, { "   ", false, false },
                           { nullptr, false, false }, { "Brighter", false, true } };
    for (const auto& c : cases)
    {
        requests.presets.clear();
        selector.rename();
        auto* editor = selector.presetNameLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Headless, the editor never holds the focus, so a notified change commits at once as
        // a focus loss would: the Escape case types without notifying.
        if (c.typed != nullptr)
            editor->setText (c.typed, ! c.escape);
        if (c.escape)
            editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            selector.presetNameLabel.hideEditor (false); // Return or a click elsewhere
        // Runs in the rejected cases too; without it a wrongly queued request would still be
        // waiting and the emptiness check would prove nothing.
        pump();
        if (c.renames)
        {
            ASSERT_EQ (requests.presets.size(), 1u);
            EXPECT_EQ (requests.presets[0].type, (int) renamePreset);
            EXPECT_EQ (requests.presets[0].name, c.typed);
        }
        else
        {
            EXPECT_TRUE (requests.presets.empty()) << (c.typed ? c.typed : "unchanged");
            EXPECT_EQ (selector.presetNameLabel.getText(), name);
        }
    }
}

TEST (PresetSelector, TheDeleteConfirmationReachesOnlyALiveSelector)
{
    OpenWindow w;
    Requests requests (w.controller());
    auto& selector = w.body().getToolBar()->presetSelector;

    // Calls the confirmation's OK step directly, without a toast. The preset is given by its names
    // with -1 for the number, and reaches the bus packed into one string.
    PresetSelector::confirmDelete (&selector, { -1, "Mine", "User", "User" });
    pump();
    ASSERT_EQ (requests.presets.size(), 1u);
    EXPECT_EQ (requests.presets[0].type, (int) deletePreset);
    EXPECT_EQ (requests.presets[0].name, "Mine;;User");

    // Its owner gone, the OK does nothing (and does not crash).
    juce::Component::SafePointer<PresetSelector> gone;
    {
        ToolBar temporary (w.controller().plugin);
        gone = &temporary.presetSelector;
    }
    PresetSelector::confirmDelete (gone, { -1, "Mine", "User", "User" });
    pump();
    EXPECT_EQ (requests.presets.size(), 1u);

    // The controller reported that "Mine" does not exist. Asking shows the confirmation as a
    // toast with an OK button.
    auto& toasts = w.window().notificationPanel.notifications;
    // This toast comes from the first confirmation, where the controller looked for a file that
    // was never made. It only informs, so it has no OK button, unlike the one askToDelete() adds.
    ASSERT_EQ (toasts.size(), 1u);
    EXPECT_EQ (toasts[0]->okButton, nullptr);
    w.controller().plugin.select (0, "Acoustic Bass", "Acoustic");
    selector.askToDelete();
    pump();
    ASSERT_EQ (toasts.size(), 2u);
    EXPECT_NE (toasts[1]->okButton, nullptr);
}

// "User" and "User.old" may hold presets of one name. With User.old's "Pad" chosen, a preset
// added to "User" by another process renumbered the list, and the delete button asked about
// and deleted User's "Pad" instead.
TEST (PresetSelector, DeletesTheSelectedPresetOfItsOwnUserFolder)
{
    OpenWindow w;
    auto& selector = w.body().getToolBar()->presetSelector;
    const auto presets = Presets (false).presetsFolder;
    const auto user = presets.getChildFile ("User"), old = presets.getChildFile ("User.old");
    user.deleteRecursively();
    old.deleteRecursively();
    // Supplies real preset bytes for the two files, because this test steps onto one of them
    // through the controller instead of only listing it.
    const Presets factory (true);
    for (const auto& folder : { user, old })
        ASSERT_TRUE (folder.createDirectory() && folder.getChildFile ("Pad.tavikSynthPreset").replaceWithData (factory.presets[1].data, (size_t) factory.presets[1].dataSize));

    // From User's "Pad" one step on, as the tool bar does it.
    const int first = Presets (true).getPresetIndex (-1, "Pad", "User");
    w.controller().plugin.select (first, "Pad", "User");
    selector.updateFromModel();
    selector.next();
    w.controller().getEventHandler()->dispatchAll();
    pump();
    // User's "Pad" is at `first` and User.old's directly after it, so one step must land on first
    // + 1. The rest of the test depends on this starting point.
    ASSERT_EQ (w.controller().plugin.getSelection().program, first + 1);

    // "Aaa" sorts ahead of "Pad" and pushes both along: User's "Pad" moves to first + 1 and
    // User.old's to first + 2. The stored number first + 1 now points at the wrong folder's
    // preset, and the displayed name "Pad" cannot tell the two apart.
    ASSERT_TRUE (user.getChildFile ("Aaa.tavikSynthPreset").create());
    selector.updateFromModel();
    EXPECT_EQ (selector.presetNameLabel.getText(), "Pad");
    selector.askToDelete();
    pump();
    auto& toasts = w.window().notificationPanel.notifications;
    ASSERT_FALSE (toasts.empty());
    // The newest toast must be the question, so its button is the one to press. Earlier steps may
    // have left other toasts in the list, hence back() and no fixed count.
    ASSERT_NE (toasts.back()->okButton, nullptr);
    toasts.back()->okButton->onClick();
    w.controller().getEventHandler()->dispatchAll();
    pump();

    // Both files are checked, since deleting the wrong "Pad" would leave the number of presets
    // looking right.
    EXPECT_FALSE (old.getChildFile ("Pad.tavikSynthPreset").exists());
    EXPECT_TRUE (user.getChildFile ("Pad.tavikSynthPreset").existsAsFile());
    user.deleteRecursively();
    old.deleteRecursively();
}
