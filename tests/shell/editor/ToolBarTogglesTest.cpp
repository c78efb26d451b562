// The tool bar's small toggles: glides on their 20 ms timers, which half of a two-part switch
// a click belongs to, callbacks ahead of the glide, colours as painted, and the solo and mute
// pair's link to the controller through the tool bar.
#include "ShellEditorTestSupport.h"
#include "shell/editor/OnOffToggleButtons.h"
#include "shell/editor/SoloMuteButton.h"
#include "shell/editor/SvgToggleButton.h"
#include "shell/editor/SwitchViewButton.h"
#include "shell/editor/ToolBar.h"
#include "shell/events/Events.h"
#include "support/Snapshot.h"
#include "tests/ui/LookAndFeelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace shelleditortest;

namespace
{
// The button is passed in explicitly because the click helper builds its own mouse event; no real
// mouse state is read.
const juce::ModifierKeys leftClick { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightClick { juce::ModifierKeys::rightButtonModifier };

// A click pressed at `down` and released at `up` (both in the widget).
void click (juce::Component& c, int down, int up = -1, juce::ModifierKeys mods = leftClick)
{
    // Only the release is sent, with the press position carried in the same event, so a widget
    // that needed a separate mouseDown would not react. A negative `up` means a release where the
    // press was. The height 9 is the middle of the 19-pixel widgets.
    c.mouseUp (mouseAt (c, { up < 0 ? down : up, 9 }, mods, 1, { down, 9 }));
}

// Ticks until the timer stops; returns the number of ticks, the stopping one included.
int settle (juce::Timer& timer)
{
    // The limit of 100 turns a timer that never stops into a wrong count instead of a hanging
    // test.
    int ticks = 0;
    while (timer.isTimerRunning() && ticks < 100)
    {
        // The callback is called by hand, so the number of steps is exact and does not depend on
        // the clock or on a running message loop.
        timer.timerCallback();
        ++ticks;
    }
    return ticks;
}

// Unlike settle(), it ticks whether or not the timer is running, so the caller has to know how far
// the glide should be.
void tickTimes (juce::Timer& timer, int times)
{
    for (int i = 0; i < times; ++i)
        timer.timerCallback();
}

// One display level of one widget and the click that flips it.
struct Glide
{
    // The widget is made through its base class, while `level` reaches into the concrete class.
    // The two must name the same widget type in each row, because the static_cast does not check
    // it. The reference it returns lives only as long as the widget.
    const char* name;
    std::function<std::unique_ptr<AnimatedToggle>()> make;
    std::function<juce::SmoothedValue<float>&(AnimatedToggle&)> level;
    // Has to hit the half that changes the level from its resting state. The view switch starts on
    // MIDI, so its click is at 120, in the right half.
    int clickX;
};

// Wraps construction in a function so that each test gets a fresh widget, in its starting state,
// from the shared table. The unique_ptr to the concrete widget converts to one of the base type on
// return.
template <typename Widget>
std::function<std::unique_ptr<AnimatedToggle>()> maker()
{
    return [] { return std::make_unique<Widget>(); };
}

// Solo and mute are two rows for one widget class, since each half has a level of its own and its
// own click position. The explicit `auto&` return type matters: the tests must watch the widget's
// own level, not a copy.
const Glide glides[] = {
    { "audio", maker<AudioToggleButton>(), [] (AnimatedToggle& t) -> auto& { return static_cast<AudioToggleButton&> (t).level; }, 30 },
    { "sync", maker<SyncToggleButton>(), [] (AnimatedToggle& t) -> auto& { return static_cast<SyncToggleButton&> (t).level; }, 30 },
    { "solo", maker<SoloMuteButton>(), [] (AnimatedToggle& t) -> auto& { return static_cast<SoloMuteButton&> (t).soloLevel; }, 10 },
    { "mute", maker<SoloMuteButton>(), [] (AnimatedToggle& t) -> auto& { return static_cast<SoloMuteButton&> (t).muteLevel; }, 40 },
    { "view", maker<SwitchViewButton>(), [] (AnimatedToggle& t) -> auto& { return static_cast<SwitchViewButton&> (t).level; }, 120 },
};
} // namespace

TEST (AnimatedToggles, StartAsToldAndGlideInFiveTicksPlusOneThatStops)
{
    struct Start { const char* name; float value, target; bool running; };
    // Must stay in the order of `glides`, as both are read with the same index. Audio and sync
    // begin at 0 with target 1, so they glide to "on" from birth. Solo and mute are already at
    // their target but still run a timer; the view switch rests.
    const Start starts[] = { { "audio", 0.0f, 1.0f, true }, { "sync", 0.0f, 1.0f, true }, { "solo", 0.0f, 0.0f, true },
                             { "mute", 0.0f, 0.0f, true }, { "view", 1.0f, 1.0f, false } };
    for (size_t i = 0; i < std::size (glides); ++i)
    {
        SCOPED_TRACE (glides[i].name);
        auto widget = glides[i].make();
        auto& level = glides[i].level (*widget);
        EXPECT_EQ (level.getCurrentValue(), starts[i].value);
        EXPECT_EQ (level.getTargetValue(), starts[i].target);
        EXPECT_EQ (widget->isTimerRunning(), starts[i].running);
        // JUCE reports an interval of 0 for a stopped timer, which is what the resting view switch
        // should give.
        EXPECT_EQ (widget->getTimerInterval(), starts[i].running ? 20 : 0);
        // A glide from construction on lands after 5 ticks; a resting widget stops at once.
        EXPECT_EQ (settle (*widget), starts[i].target != starts[i].value ? 6 : (starts[i].running ? 1 : 0));
        EXPECT_EQ (level.getCurrentValue(), starts[i].target);
    }
}

TEST (AnimatedToggles, ASecondClickWithinTheGlideTurnsBackFromWhereTheLevelStands)
{
    for (const auto& glide : glides)
    {
        SCOPED_TRACE (glide.name);
        auto widget = glide.make();
        auto& level = glide.level (*widget);
        // Without this, audio and sync would still be on their opening glide and `start` would not
        // be a resting value.
        settle (*widget);
        const float start = level.getCurrentValue(), away = 1.0f - start;

        // Traced for audio: it rests at 1, and the click aims it at 0. Two ticks bring it to 1 -
        // 0.4 = 0.6. The second click aims it at 1 again without moving it, one tick gives 0.6 +
        // 0.4 / 5 = 0.68, and four more end on 1.
        click (*widget, glide.clickX);
        EXPECT_EQ (level.getTargetValue(), away);
        tickTimes (*widget, 2); // 40 ms: two fifths of the way
        const float midway = start + (away - start) * 0.4f;
        EXPECT_NEAR (level.getCurrentValue(), midway, 1e-6f);

        // The view switch turns back only through the other half.
        click (*widget, juce::String (glide.name) == "view" ? 10 : glide.clickX);
        EXPECT_EQ (level.getTargetValue(), start);
        // Setting a new target has to keep the current value. Jumping to either end first would
        // show as a flash on the screen.
        EXPECT_NEAR (level.getCurrentValue(), midway, 1e-6f) << "the turn does not jump";
        tickTimes (*widget, 1);
        // A turn takes a full five ticks again, however short the distance left, so each step is a
        // fifth of what remained at the turn.
        EXPECT_NEAR (level.getCurrentValue(), midway + (start - midway) / 5.0f, 1e-6f) << "one fifth of the way back";
        tickTimes (*widget, 4);
        EXPECT_EQ (level.getCurrentValue(), start);
        // The tick that reaches the target does not stop the timer; the next one does, when it
        // finds nothing left to move.
        EXPECT_TRUE (widget->isTimerRunning());
        tickTimes (*widget, 1);
        EXPECT_FALSE (widget->isTimerRunning());
    }
}

TEST (OnOffToggles, RunTheirCallbacksBeforeTheGlideMovesAndAnyButtonClicks)
{
    AudioToggleButton audio;
    SyncToggleButton sync;
    // The base class does not offer the callback, the state or the level, so each row points at
    // those members of the concrete widget. The widgets are declared outside the loop and outlive
    // the rows.
    struct Case { AnimatedToggle* widget; std::function<void()>* onToggle; bool* isOn; juce::SmoothedValue<float>* level; };
    for (const auto& c : { Case { &audio, &audio.onToggle, &audio.isOn, &audio.level },
                           Case { &sync, &sync.onToggle, &sync.isOn, &sync.level } })
    {
        // Brings the level to 1, the "on" state both switches start in, so that the values
        // recorded below have a known origin.
        settle (*c.widget);
        // What the callback saw: the state already flipped, the level not yet moved.
        struct Seen { bool isOn; float value, target; };
        // The callback captures this list by reference and stays installed after the loop body
        // ends, so the widget must not be clicked again once the iteration is over.
        std::vector<Seen> seen;
        *c.onToggle = [&] { seen.push_back ({ *c.isOn, c.level->getCurrentValue(), c.level->getTargetValue() }); };
        // The right button comes first and counts like the left one: it turns the switch off, and
        // the left click turns it on again. No tick runs in between, so both callbacks see the
        // level at 1, with targets 0 and then 1.
        click (*c.widget, 30, -1, rightClick);
        click (*c.widget, 30);
        ASSERT_EQ (seen.size(), 2u);
        EXPECT_FALSE (seen[0].isOn);
        EXPECT_EQ (seen[0].value, 1.0f);
        EXPECT_EQ (seen[0].target, 0.0f);
        EXPECT_TRUE (seen[1].isOn);
        EXPECT_EQ (seen[1].value, 1.0f) << "no tickTimes between the clicks";
        EXPECT_EQ (seen[1].target, 1.0f);
        // Holds even though the second click left the level equal to its target: a click starts
        // the timer regardless, and the next tick would stop it.
        EXPECT_TRUE (c.widget->isTimerRunning());
    }
}

// Each switch places its label as it is built, at its own size.
TEST (OnOffToggles, LabelsArePlacedFromConstruction)
{
    AudioToggleButton audio;
    SyncToggleButton sync;
    // Read directly after construction, before any parent has laid the switch out. The audio label
    // starts 10 pixels in and ends at 75, leaving room on the left for the light; the sync label
    // fills its switch.
    EXPECT_EQ (audio.label.getBounds(), juce::Rectangle<int> (10, 0, 65, 19));
    EXPECT_EQ (sync.label.getBounds(), juce::Rectangle<int> (0, 0, 65, 19));
}

TEST (SoloMuteButton, TheHalfWhereTheButtonWentDownDecides)
{
    // 51 pixels wide: half = 25, which still belongs to solo.
    struct Case { int down, up; bool solo, mute; };
    // The first four rows sit on the boundary and at the outer edges. The last two press in one
    // half and release in the other: pressing at 10 and releasing at 40 toggles solo and leaves
    // mute alone.
    const Case cases[] = { { 25, 25, true, false }, { 26, 26, false, true }, { 0, 0, true, false }, { 50, 50, false, true },
                           { 10, 40, true, false }, { 40, 10, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.down) + " -> " + juce::String (c.up));
        // A new button for each row, so that both states start off and a toggle always means "on".
        SoloMuteButton b;
        int soloCalls = 0, muteCalls = 0;
        b.onSoloToggle = [&] { ++soloCalls; };
        b.onMuteToggle = [&] { ++muteCalls; };
        click (b, c.down, c.up);
        EXPECT_EQ (b.isSolo, c.solo);
        EXPECT_EQ (b.isMute, c.mute);
        // The callback of the other half must stay silent, or a solo click would also send a mute
        // request through the tool bar.
        EXPECT_EQ (soloCalls, c.solo ? 1 : 0);
        EXPECT_EQ (muteCalls, c.mute ? 1 : 0);
        EXPECT_EQ (b.soloLevel.getTargetValue(), c.solo ? 1.0f : 0.0f);
        EXPECT_EQ (b.muteLevel.getTargetValue(), c.mute ? 1.0f : 0.0f);
    }
}

TEST (SoloMuteButton, RefreshingToTheShownMuteStateOnlyRestartsTheTimer)
{
    SoloMuteButton b;
    // The new button's timer is running with nothing to move; it has to be stopped first, or the
    // restart checked below could not be seen.
    settle (b);
    b.showMute (false);
    EXPECT_EQ (b.muteLevel.getCurrentValue(), 0.0f);
    // The level is already at the requested state, so no new glide may begin. Only the timer is
    // started again, and it finds nothing to do.
    EXPECT_FALSE (b.muteLevel.isSmoothing());
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (settle (b), 1) << "stops on its next tickTimes";
    EXPECT_EQ (b.muteLevel.getCurrentValue(), 0.0f);

    // Refreshing to mute on glides; a repeat in mid-glide keeps its course; solo is left alone.
    b.isSolo = true;
    // Two ticks reach 0.4, and the repeated call must not begin a new glide: the next tick gives
    // 0.6. A fresh five-tick glide from 0.4 would give only 0.52.
    b.showMute (true);
    tickTimes (b, 2);
    b.showMute (true);
    tickTimes (b, 1);
    EXPECT_NEAR (b.muteLevel.getCurrentValue(), 0.6f, 1e-6f);
    // The three are 0.8, 1.0 and the tick that stops the timer.
    EXPECT_EQ (settle (b), 3);
    EXPECT_EQ (b.muteLevel.getCurrentValue(), 1.0f);
    EXPECT_TRUE (b.isMute);
    EXPECT_TRUE (b.isSolo);
    // isSolo was set directly, without a click, so its level never got a target. It stays at 0 and
    // shows that showMute leaves the solo half entirely alone.
    EXPECT_EQ (b.soloLevel.getCurrentValue(), 0.0f);
}

TEST (SwitchViewButton, OnlyAClickOnTheOtherHalfSwitches)
{
    SwitchViewButton b; // 161 wide: x <= 80 is the MIDI half
    int switches = 0;
    b.onSwitch = [&] { ++switches; };

    struct Case { int x; bool midiAfter; int switchesAfter; };
    // The rows share one button and build on each other. 80 and 0 hit the selected MIDI half, 81
    // switches to synth, 160 hits the half that is now selected, and 80 switches back.
    // `switchesAfter` is the running total.
    const Case cases[] = { { 80, true, 0 }, { 0, true, 0 }, { 81, false, 1 }, { 160, false, 1 }, { 80, true, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // Taken before the click so the check below can compare. It is compared only until the
        // first real switch, because from then on the timer runs on from that glide.
        const bool running = b.isTimerRunning();
        click (b, c.x);
        EXPECT_EQ (b.isMidiView, c.midiAfter);
        EXPECT_EQ (switches, c.switchesAfter);
        EXPECT_EQ (b.level.getTargetValue(), c.midiAfter ? 1.0f : 0.0f);
        if (switches == 0)
            EXPECT_EQ (b.isTimerRunning(), running) << "a click on the selected half starts nothing";
    }

    // The preset selector's hook flips without a position, callback included.
    b.toggleView();
    // After the last row the MIDI view was selected, so this flip ends on synth and is the third
    // switch. The cursor checks below rely on that state.
    EXPECT_FALSE (b.isMidiView);
    EXPECT_EQ (switches, 3);

    // Over the selected (synth) half the parent's cursor, over the other the pointing hand;
    // each half has its own tooltip.
    b.mouseMove (mouseAt (b, { 120, 9 }, {}));
    // The selected half does nothing when clicked, so it offers no hand. Which half is selected
    // decides the cursor, not the side: here the right half is the inactive one.
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::ParentCursor));
    // Kept for comparison, since moving to the other half has to change the text as well as the
    // cursor.
    const auto synthTip = b.getTooltip();
    b.mouseEnter (mouseAt (b, { 80, 9 }, {}));
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_NE (b.getTooltip(), synthTip);
    EXPECT_TRUE (b.getTooltip().contains ("MIDI"));
    // The position lies beyond the 161 pixels of the switch, as it does when the pointer leaves,
    // and the hand must not stick.
    b.mouseExit (mouseAt (b, { 200, 9 }, {}));
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::ParentCursor));
}

TEST (SvgToggleButton, FadesToItsHoverImageWhileOverOrOn)
{
    // The first name is the image shown when hovered or on, the second the one at rest. The last
    // argument is not relied on by the checks here.
    SvgToggleButton b ("sound_preset_hover_svg", "sound_preset_svg", false);
    b.setSize (25, 25);
    // The images are centred with whole pixels: a 20-pixel image in 25 leaves 5, and half of that
    // rounds down to 2.
    EXPECT_EQ (b.hoverImage.getBounds(), juce::Rectangle<int> (2, 2, 20, 20));
    EXPECT_EQ (b.hoverImage.getAlpha(), 0.0f);
    EXPECT_EQ (b.getIndexOfChildComponent (&b.normalImage), 0) << "the hover image lies on top";

    // Clicking toggles the state: the fade follows the state, not the pointer.
    b.triggerClick();
    pump (10);
    EXPECT_TRUE (b.getToggleState());
    // Called by hand to make sure the fade has its new target before the ticks are counted. Eight
    // are enough: the fade takes seven steps and one more to stop.
    b.buttonStateChanged();
    tickTimes (b.fade, 8);
    EXPECT_EQ (b.hoverImage.getAlpha(), 1.0f);
    EXPECT_EQ (b.normalImage.getAlpha(), 0.0f);
    // The pointer leaves while the button is on, and the hover image must stay fully visible. If
    // the fade went by the pointer alone, it would drop to 0 here.
    b.mouseExit (mouseAt (b, { 30, 30 }, {}));
    tickTimes (b.fade, 8);
    EXPECT_EQ (b.hoverImage.getAlpha(), 1.0f);

    // Without toggling, hovering fades in and leaving fades out.
    b.setClickingTogglesState (false);
    // Set without a notification, so no click handler runs; the mouseExit after it is what makes
    // the fade look at the new state.
    b.setToggleState (false, juce::dontSendNotification);
    b.mouseExit (mouseAt (b, { 30, 30 }, {}));
    tickTimes (b.fade, 8);
    EXPECT_EQ (b.hoverImage.getAlpha(), 0.0f);
    b.mouseEnter (mouseAt (b, { 5, 5 }, {}));
    tickTimes (b.fade, 3);
    // After three of the seven steps the alpha is about 0.43. A component stores its alpha in 8
    // bits, so the value read back can be off by up to one part in 255.
    EXPECT_NEAR (b.hoverImage.getAlpha(), 3.0f / 7.0f, 1.0f / 255.0f);
    tickTimes (b.fade, 5);
    EXPECT_EQ (b.hoverImage.getAlpha(), 1.0f);
}

namespace
{
class ToolBarTogglesDrawing : public uitest::DefaultLookAndFeel
{
protected:
    // The widget drawn on a transparent ground, written under snapshots/shell/toggles/ (and
    // four times larger, for a person to look at).
    static juce::Image draw (juce::Component& c, const juce::String& name)
    {
        // Several of these widgets are hidden in the tool bar or have no parent at all, so
        // visibility is set here and not left to each test.
        c.setVisible (true);
        saveSnapshot (c.createComponentSnapshot (c.getLocalBounds(), true, 4.0f), "shell/toggles/" + name + "_x4");
        // The returned image has the widget's own size, so the pixel positions in the tests are
        // widget coordinates. The enlarged picture is only written to disk.
        return saveSnapshot (c, "shell/toggles/" + name);
    }

    // Reads the colour set on the label itself. Text pixels would be blurred by smoothing and
    // depend on the font.
    static juce::Colour textColour (const juce::Label& label) { return label.findColour (juce::Label::textColourId); }

    static void expectNear (juce::Colour actual, juce::Colour expected, const char* where)
    {
        // Adds up the differences of the four channels. Being off by one in each of them, as
        // blending and rounding can cause, gives 4 and passes; five in a single channel fails.
        const int d = std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
                      + std::abs (actual.getBlue() - expected.getBlue()) + std::abs (actual.getAlpha() - expected.getAlpha());
        EXPECT_LE (d, 4) << where << ": " << uitest::argb (actual) << " instead of " << uitest::argb (expected);
    }

    const juce::Colour accent = TsLookAndFeel::color_accent1, grey = TsLookAndFeel::color_grey;
    // Written as a number so the pixel checks do not repeat the calculation they test. The first
    // check in LitSwitchesShowTheirLevels ties it to the look and feel, and fails there if the
    // theme changes.
    const juce::Colour face { 0xff121422 }; // the darkest background darkened by 0.4
};
} // namespace

TEST_F (ToolBarTogglesDrawing, LitSwitchesShowTheirLevels)
{
    EXPECT_EQ (TsLookAndFeel::color_background_darker3.darker (0.4f), face);
    for (const float v : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (v);
        const auto suffix = v > 0.5f ? "_on" : "_off";

        AudioToggleButton audio;
        // Sets the level at once, without a timer or a click. The switch was built "on", so
        // drawing it grey at 0 shows that painting follows the level and not isOn.
        audio.level.setCurrentAndTargetValue (v);
        auto image = draw (audio, juce::String ("audio") + suffix);
        const auto light = v > 0.5f ? accent : grey;
        expectNear (image.getPixelAt (60, 1), face, "audio face");
        expectNear (image.getPixelAt (12, 9), light, "audio light");
        // The halo is the light's own colour laid over the face at about a quarter strength (0x40
        // of 0xff), so it changes along with the light.
        expectNear (image.getPixelAt (8, 9), face.overlaidWith (light.withAlpha ((juce::uint8) 0x40)), "audio halo");
        // Has to come after draw(): nothing ticks the widget here, so the label takes the colour
        // for this level while the picture is made.
        EXPECT_EQ (textColour (audio.label), light);

        SyncToggleButton sync;
        sync.level.setCurrentAndTargetValue (v);
        image = draw (sync, juce::String ("sync") + suffix);
        // In the sync switch the whole face lights up, where the audio switch keeps a dark face
        // and lights only its lamp. Its text therefore turns dark when on, to stay readable on the
        // accent colour.
        expectNear (image.getPixelAt (3, 2), v > 0.5f ? accent : juce::Colour (0xff15172a), "sync face");
        EXPECT_EQ (textColour (sync.label), juce::Colour (v > 0.5f ? 0xff1d2034 : 0xff6e707d));
    }
}

TEST_F (ToolBarTogglesDrawing, TwoPartSwitchesLightTheirHalves)
{
    // The levels are set separately, so the rows can show that lighting one half leaves the other
    // as it was.
    struct Case { float solo, mute; };
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 1.0f, 0.0f }, Case { 0.0f, 1.0f } })
    {
        SoloMuteButton b;
        b.soloLevel.setCurrentAndTargetValue (c.solo);
        b.muteLevel.setCurrentAndTargetValue (c.mute);
        // The two digits keep the pictures apart: solo_mute_00, solo_mute_10 and solo_mute_01.
        const auto image = draw (b, juce::String ("solo_mute_") + juce::String ((int) c.solo) + juce::String ((int) c.mute));
        const juce::Colour unlit (0xff15172a);
        expectNear (image.getPixelAt (12, 1), c.solo > 0 ? juce::Colour (0xfffabb42) : unlit, "solo half");
        expectNear (image.getPixelAt (38, 1), c.mute > 0 ? juce::Colour (0xffe23838) : unlit, "mute half");
        // The 51 pixels divide into 25 for solo, one empty column at x = 25 and 25 for mute. The
        // empty column is drawn see-through, although a press there still counts as solo.
        expectNear (image.getPixelAt (25, 9), juce::Colours::transparentBlack, "the gap");
        // x = 24 is the last column of the solo half and y = 0 its top row. Having the full face
        // colour there means that the corner is not rounded.
        expectNear (image.getPixelAt (24, 0), image.getPixelAt (12, 1), "square corner at the gap");
        // A rounded corner covers its outermost pixel only partly, so the alpha must lie clearly
        // below full.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0xc0) << "rounded outer corner";
        EXPECT_EQ (textColour (b.soloLabel), juce::Colour (c.solo > 0 ? 0xff030412 : 0xff6e707d));
        EXPECT_EQ (textColour (b.muteLabel), juce::Colour (c.mute > 0 ? 0xff030412 : 0xff6e707d));
    }

    for (const float v : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (v);
        SwitchViewButton b;
        // The level is 1 for MIDI and 0 for synth, so the left half is lit at 1 and the right half
        // at 0.
        b.level.setCurrentAndTargetValue (v);
        const auto image = draw (b, v > 0.5f ? "view_midi" : "view_synth");
        const bool midi = v > 0.5f;
        expectNear (image.getPixelAt (40, 1), midi ? accent : face, "MIDI half");
        expectNear (image.getPixelAt (130, 1), midi ? face : accent, "synth half");
        // The left part reaches 4 pixels into the right half; the right part covers it.
        expectNear (image.getPixelAt (82, 1), midi ? face : accent, "overhang");
        EXPECT_EQ (textColour (b.midiLabel), midi ? face : grey);
        EXPECT_EQ (textColour (b.synthLabel), midi ? grey : face);
        // Each symbol has a lit and an unlit picture whose alphas add up to 1. Exact comparison
        // works here because 0 and 1 survive the 8-bit storage unchanged.
        EXPECT_EQ (b.noteImage.getAlpha(), v);
        EXPECT_EQ (b.noteOffImage.getAlpha(), 1.0f - v);
        EXPECT_EQ (b.sinusImage.getAlpha(), 1.0f - v);
        EXPECT_EQ (b.sinusOffImage.getAlpha(), v);
        // The note shows on either ground: dark on the lit half, grey on the dark one.
        EXPECT_GT (uitest::pixelsOtherThan (image, b.noteImage.getBounds(), image.getPixelAt (40, 1)), 5);
        // Counts pixels that differ from the plain face inside the symbol's box. Checking only the
        // alpha would miss a symbol drawn in the colour of its own ground.
        EXPECT_GT (uitest::pixelsOtherThan (image, b.synthImage.getBounds(), image.getPixelAt (130, 1)), 5);
    }

    SvgToggleButton preset ("sound_preset_hover_svg", "sound_preset_svg", false);
    preset.setSize (25, 25);
    for (const float fade : { 0.0f, 1.0f })
    {
        // Moves the fade straight to its end. No tick follows to announce the change, so onChange
        // is called by hand to pass the value on to the two images.
        preset.fade.smoothed.setCurrentAndTargetValue (fade);
        preset.fade.onChange();
        const auto image = draw (preset, fade > 0.5f ? "preset_toggle_hover" : "preset_toggle");
        // The corner lies outside the artwork, so only the button's ground shows there: black at
        // 0x26 of 0xff, about 15 percent.
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0x26000000u) << "a faint shade in every state";
        // The knob of the middle line: white at rest, cyan under the mouse.
        const auto knob = image.getPixelAt (14, 11);
        // White and cyan both have strong blue, so this only proves that the knob is drawn at this
        // spot. Red tells them apart: high in white, low in cyan.
        EXPECT_GT (knob.getBlue(), 0xb0) << uitest::argb (knob);
        if (fade > 0.5f)
            EXPECT_LT (knob.getRed(), 0x70) << uitest::argb (knob);
        else
            EXPECT_GT (knob.getRed(), 0xb0) << uitest::argb (knob);
    }
}

namespace
{
// A smaller recorder for the tests below, which need only the transport requests. It has to be
// declared after the window, so that it unsubscribes while the controller is still alive.
struct TransportRequests
{
    explicit TransportRequests (MainController& c) : controller (c)
    {
        c.getEventHandler()->addCaller<TransportRequests, TransportBarEvent> (this, &TransportRequests::onTransport);
    }
    ~TransportRequests()
    {
        // The bus holds a pointer to this object; left subscribed, it would call into a destroyed
        // recorder at the next event.
        controller.getEventHandler()->removeCaller<TransportRequests, TransportBarEvent> (this, &TransportRequests::onTransport);
    }
    void onTransport (const TransportBarEvent& e) { sent.push_back ({ e.type, e.value }); }

    MainController& controller;
    std::vector<std::pair<int, double>> sent;
};
} // namespace

TEST (ToolBar, SoloAndMuteClicksSendRequestsAndRefreshShowsTheModelsMute)
{
    OpenWindow w;
    TransportRequests requests (w.controller());
    auto& bar = *w.body().getToolBar();
    auto& pair = bar.soloMuteButton;
    auto& model = w.controller().plugin;

    struct Case { int x; std::pair<int, double> sent; bool modelMute; };
    // The rows run in order on one button. Pressing 40 turns mute on, the two presses at 10 turn
    // solo on and off with the model's mute staying true, and the second press at 40 turns mute
    // off. The button sends its new state as 1.0 or 0.0.
    const Case cases[] = { { 40, { (int) audioBypass, 1.0 }, true }, { 10, { (int) solo, 1.0 }, true },
                           { 10, { (int) solo, 0.0 }, true }, { 40, { (int) audioBypass, 0.0 }, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        requests.sent.clear();
        click (pair, c.x);
        // Handling the request inside the click would run the controller in the middle of the
        // widget's mouse handler. It has to wait for the message loop, here pump().
        EXPECT_TRUE (requests.sent.empty()) << "queued, not handled inside the click";
        pump();
        ASSERT_EQ (requests.sent.size(), 1u);
        EXPECT_EQ (requests.sent[0], c.sent);
        EXPECT_EQ (model.mute.load(), c.modelMute);
    }

    // A refresh shows the stored mute, leaves solo alone and sends nothing.
    requests.sent.clear();
    // Set directly so that no request is sent; the refresh below must then leave it as it is,
    // since only the mute state is read from the model.
    pair.isSolo = true;
    model.mute = true;
    bar.updateFromModel (false);
    EXPECT_TRUE (pair.isMute);
    EXPECT_EQ (pair.muteLevel.getTargetValue(), 1.0f);
    EXPECT_TRUE (pair.isSolo);
    EXPECT_TRUE (pair.isTimerRunning());
    pump();
    // Checked after pump(), so a request queued by the refresh would have been delivered. Sending
    // one would turn each refresh into a new change.
    EXPECT_TRUE (requests.sent.empty());
    model.mute = false;
    bar.updateFromModel (false);
    EXPECT_FALSE (pair.isMute);

    // The hidden widgets and where the layout puts them (a 1040 x 39 bar).
    EXPECT_EQ (bar.audioToggleButton.getParentComponent(), nullptr);
    // The bar positions this switch although it is not among its children, so it would sit in the
    // right place if it were added.
    EXPECT_EQ (bar.audioToggleButton.getBounds(), juce::Rectangle<int> (0, 10, 75, 19));
    // The sync and view switches share the same area: 773 to 838 lies within 757 to 918. Both are
    // hidden, so the overlap is never seen.
    EXPECT_EQ (bar.syncToggleButton.getBounds(), juce::Rectangle<int> (773, 10, 65, 19));
    EXPECT_EQ (bar.switchViewButton.getBounds(), juce::Rectangle<int> (757, 10, 161, 19));
    EXPECT_EQ (pair.getBounds(), juce::Rectangle<int> (0, 0, 51, 19));
    // The casts give the list a single element type; the loop could not deduce one from four
    // different widget pointers.
    for (auto* hidden : { (juce::Component*) &pair, (juce::Component*) &bar.syncToggleButton,
                          (juce::Component*) &bar.switchViewButton, (juce::Component*) &bar.presetSelector.toggleButton })
        EXPECT_FALSE (hidden->isVisible());
    EXPECT_EQ (bar.presetSelector.getIndexOfChildComponent (&bar.presetSelector.toggleButton), 2);

    // The preset selector's hidden toggle flips the view switch; clicking leaves its own state off.
    bar.presetSelector.toggleButton.triggerClick();
    pump (10);
    // The switch starts on MIDI, so one click on the hidden toggle must leave it on synth. The
    // toggle passes the click on and keeps no state of its own, and the view change is not
    // reported as a transport request.
    EXPECT_FALSE (bar.switchViewButton.isMidiView);
    EXPECT_FALSE (bar.presetSelector.toggleButton.getToggleState());
    EXPECT_TRUE (requests.sent.empty());
}

TEST (ToolBar, TransportAndUndoIconsAreBuiltInPlaceHiddenAndSendNothing)
{
    OpenWindow w;
    TransportRequests requests (w.controller());
    auto& bar = *w.body().getToolBar();

    // Children back to front.
    const juce::Array<juce::Component*> order { &bar.brand, &bar.soloMuteButton, &bar.volumeSlider, &bar.switchViewButton,
                                                &bar.presetSelector, &bar.rewindButton, &bar.playButton, &bar.stopButton,
                                                &bar.syncToggleButton, &bar.settingsButton, &bar.redoButton, &bar.undoButton };
    EXPECT_EQ (bar.getChildren(), order);

    // A 1040 x 39 bar: rewind after the knob, the selector and 120 pixels (75 + 25 + 450 + 120),
    // play and stop one pixel apart; redo and undo 10 pixels left of settings and of each other.
    struct Case { const char* name; juce::Component* widget; juce::Rectangle<int> bounds; std::function<void()>* onClick; };
    // The left group counts forward: 670 + 30 + 1 = 701, and 701 + 30 + 1 = 732. The right group
    // counts back from the settings button at 1008: 1008 - 10 - 30 = 968 for redo, and 968 - 10 -
    // 30 = 928 for undo.
    const Case cases[] = { { "rewind", &bar.rewindButton, { 670, 4, 30, 30 }, &bar.rewindButton.onClick },
                           { "play", &bar.playButton, { 701, 4, 30, 30 }, &bar.playButton.onClick },
                           { "stop", &bar.stopButton, { 732, 4, 30, 30 }, &bar.stopButton.onClick },
                           { "redo", &bar.redoButton, { 968, 4, 30, 30 }, &bar.redoButton.onClick },
                           { "undo", &bar.undoButton, { 928, 4, 30, 30 }, &bar.undoButton.onClick } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.widget->getBounds(), c.bounds);
        EXPECT_FALSE (c.widget->isVisible());
        // Calling an empty std::function throws, so the handlers must be filled even though they
        // do nothing.
        EXPECT_TRUE (*c.onClick != nullptr) << "set, to a function that does nothing";
        // Presses the middle of the 30-pixel button directly, which works although it is hidden.
        // After pump() the recorder must still be empty.
        click (*c.widget, 15);
        pump();
        EXPECT_TRUE (requests.sent.empty());
    }
    // The images found their artwork; the icon buttons say what they would do.
    for (auto* image : { &bar.rewindButton, &bar.playButton, &bar.stopButton })
        for (auto* state : { &image->normalImage, &image->hoverImage, &image->activeImage })
            EXPECT_NE (state->getDrawable(), nullptr);
    // The expected text goes through the same translation call as the button's, so the comparison
    // holds in whichever language is active.
    EXPECT_EQ (bar.undoButton.getTooltip(), juce::translate (juce::CharPointer_UTF8 ("\xe6\x92\xa4\xe9\x94\x80")));
    EXPECT_EQ (bar.redoButton.getTooltip(), juce::translate (juce::CharPointer_UTF8 ("\xe9\x87\x8d\xe5\x81\x9a")));

    // A narrow bar keeps the right group on the right edge, over the selector if need be.
    bar.setSize (500, 39);
    // Settings keeps to the right edge, 500 - 32 = 468, and redo and undo follow at 40-pixel
    // steps: 428 and 388.
    EXPECT_EQ (bar.settingsButton.getX(), 468);
    EXPECT_EQ (bar.redoButton.getX(), 428);
    EXPECT_EQ (bar.undoButton.getX(), 388);
    // The left group is placed from the left without regard to the width, so rewind stays at 670,
    // outside a bar of 500 pixels.
    EXPECT_EQ (bar.rewindButton.getX(), 670);
}
