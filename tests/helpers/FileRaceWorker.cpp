// A second process for the tests of users' files: it changes the same settings file or
// preset folder as another copy of itself, the way two hosts (or a host that runs each
// plug-in in its own process) do. Its HOME is the test's.
//
//   tavik_file_race_worker stars <tag> <count>    adds <count> favourites named <tag>-<i>
//   tavik_file_race_worker close <tag> <count>    clicks <count> such stars in a window and
//                                                 closes it at once (a host quitting); each
//                                                 counts when the file holds it, or keeps it
//   tavik_file_race_worker presets <count>        saves the current sound <count> times
//   tavik_file_race_worker rename <tag> <count>   renames user presets P0.. to <tag>0..
//   tavik_file_race_worker delete <count>         deletes user presets P0..
//
// Prints how many changes were stored and exits with 0 only when every one was.
#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/model/Settings.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int addStars (const std::string& tag, int count)
{
    model::Settings settings;
    settings.load();
    int stored = 0;
    for (int i = 0; i < count; ++i)
    {
        if (settings.toggleFavouritePreset ("Race", tag + "-" + std::to_string (i)))
            ++stored;
        // A person's clicks come apart in time; without a gap longer than the other process's
        // poll of the lock, a tight loop could keep the lock to itself past its time limit.
        juce::Thread::sleep (5);
    }
    return stored;
}

// The window's way: the stars go to the background writer, and the settings close (the last
// in this process) right after the clicks, whatever became of them.
int clickStarsAndClose (const std::string& tag, int count)
{
    {
        model::Settings window;
        window.load();
        for (int i = 0; i < count; ++i)
            window.storeFavouritePreset ("Race", tag + "-" + std::to_string (i), {});
    }
    model::Settings restarted;
    restarted.load();
    int stored = 0;
    for (int i = 0; i < count; ++i)
        if (restarted.favoritesPresets.find ("Race", tag + "-" + std::to_string (i)) >= 0)
            ++stored;
    return stored;
}

struct NoticeCounter
{
    void onNotice (const NotificationEvent&) { ++notices; }
    int notices = 0;
};

int savePresets (int count)
{
    TavikStudioAudioProcessor processor;
    auto& controller = *processor.mainController;
    NoticeCounter counter;
    controller.getEventHandler()->addCaller<NoticeCounter, NotificationEvent> (&counter, &NoticeCounter::onNotice);

    int stored = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto before = controller.plugin.getSelection();
        const int noticesBefore = counter.notices;
        controller.getEventHandler()->triggerEvent<PresetEvent> ((int) saveUserPreset);
        auto after = before;
        for (int wait = 0; wait < 5000 && counter.notices == noticesBefore && after.name == before.name; ++wait)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            after = controller.plugin.getSelection();
        }
        if (counter.notices == noticesBefore && after.category == "User" && after.name != before.name)
            ++stored;
    }
    return stored;
}
// Renames (or deletes) the user presets P0 .. P<count - 1> one after another, as the tool bar
// asks for it; a request counts as done when the controller posted no notice about it.
int changePresets (const std::string& tag, int count, bool rename)
{
    TavikStudioAudioProcessor processor;
    auto& controller = *processor.mainController;
    NoticeCounter counter;
    auto& bus = *controller.getEventHandler();
    bus.addCaller<NoticeCounter, NotificationEvent> (&counter, &NoticeCounter::onNotice);

    int done = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto name = "P" + juce::String (i);
        const int noticesBefore = counter.notices;
        if (rename)
            controller.dispatch (PresetEvent (renamePreset, -1, juce::String (tag) + juce::String (i), name, "User"));
        else
            controller.dispatch (PresetEvent (deletePreset, -1, name + ";;User"));
        bus.dispatchAll();
        if (counter.notices == noticesBefore)
            ++done;
    }
    return done;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    juce::ScopedJuceInitialiser_GUI juce;

    int wanted = 0, stored = 0;
    if (mode == "stars" && argc == 4)
        stored = addStars (argv[2], wanted = std::atoi (argv[3]));
    else if (mode == "close" && argc == 4)
        stored = clickStarsAndClose (argv[2], wanted = std::atoi (argv[3]));
    else if (mode == "presets" && argc == 3)
        stored = savePresets (wanted = std::atoi (argv[2]));
    else if (mode == "rename" && argc == 4)
        stored = changePresets (argv[2], wanted = std::atoi (argv[3]), true);
    else if (mode == "delete" && argc == 3)
        stored = changePresets ({}, wanted = std::atoi (argv[2]), false);
    else
        return 2;

    std::printf ("%d\n", stored);
    return stored == wanted ? 0 : 1;
}
