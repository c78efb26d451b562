// Under a window manager that focuses on click, the window's focus-in arrives after the click
// has already moved the keyboard focus: the field just opened keeps the typed keys, even when
// another component held the focus when the window last lost it.
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "WindowTestSupport.h"
#include "shell/editor/ToolBar.h"
#include "shell/presets/Presets.h"

using namespace shelleditortest;
using namespace windowtest;

namespace
{
// A left click through the window, as the display delivers it.
void click (juce::ComponentPeer& peer, juce::Component& target)
{
    const auto at = peer.getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    for (const auto& [mods, time] : { std::pair { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now },
                                      std::pair { juce::ModifierKeys(), now + 50 } })
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
}

void type (juce::ComponentPeer& peer, const juce::String& text)
{
    for (const auto character : text)
        peer.handleKeyPress ((int) character, character);
}
} // namespace

// The window's typed fields: the preset rename field (opened by its pencil) and the developer
// console's input (opened by its gesture, which shows the console).
TEST (TextFieldsInAWindow, AFieldKeepsTheKeysAfterTheSaveButtonHeldTheFocus)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ignoreXErrors();

    using Opener = juce::TextEditor* (*) (OpenWindow&, juce::ComponentPeer&);
    const std::pair<const char*, Opener> fields[] = {
        { "rename field", [] (OpenWindow& w, juce::ComponentPeer& peer)
          {
              auto& selector = w.body().getToolBar()->presetSelector;
              click (peer, selector.renameButton);
              return selector.presetNameLabel.getCurrentTextEditor();
          } },
        { "console input", [] (OpenWindow& w, juce::ComponentPeer&)
          {
              w.window().debugerComponent.show (true);
              return &w.window().debugerComponent.inputEditor;
          } },
    };

    const auto userFolder = Presets (false).presetsFolder.getChildFile ("User");
    ASSERT_TRUE (userFolder.getChildFile ("Mine.tavikSynthPreset").create());
    for (const auto& [name, open] : fields)
    {
        OpenWindow w;
        w.controller().plugin.select (Presets (true).getPresetIndex (-1, "Mine", "User"), "Mine", "User");
        auto& selector = w.body().getToolBar()->presetSelector;
        selector.updateFromModel();
        ASSERT_TRUE (selector.renameButton.isVisible());

        w.editor->addToDesktop (0);
        w.editor->setVisible (true);
        pump (100);
        auto* peer = w.editor->getPeer();
        ASSERT_NE (peer, nullptr);

        click (*peer, selector.saveButton);
        ASSERT_TRUE (selector.saveButton.hasKeyboardFocus (false)) << name;
        peer->handleFocusLoss(); // another window took the focus

        auto* field = open (w, *peer);
        ASSERT_NE (field, nullptr) << name;
        ASSERT_TRUE (field->hasKeyboardFocus (false)) << name;
        peer->handleFocusGain(); // the click's late focus-in

        type (*peer, "Zed");
        EXPECT_TRUE (field->hasKeyboardFocus (false)) << name;
        EXPECT_EQ (field->getText(), juce::String ("Zed")) << name;

        w.editor->removeFromDesktop();
        pump (50);
    }
}
