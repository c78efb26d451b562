// Preset requests on the message thread with thousands of user presets, the plug-in's window
// open (so the tool bar follows every request): save, delete, rename, select, and opening
// the preset browser. The user folder holds "User preset 1" .. "User preset N", so a save
// has to find the first free number behind all of them.
#include <benchmark/benchmark.h>

#include "shell/MainController.h"
#include "shell/PluginProcessor.h"
#include "shell/editor/MasterEditor.h"
#include "shell/editor/PluginEditor.h"
#include "shell/model/AppDataFolder.h"
#include "shell/presets/Presets.h"
#include "support/UserFileConditions.h"

#include <memory>
#include <optional>

#include <unistd.h>

namespace
{
juce::File userFolder() { return Presets (false).presetsFolder.getChildFile ("User"); }

juce::File userFile (const juce::String& name) { return userFolder().getChildFile (name + ".tavikSynthPreset"); }

// Fills the user folder with exactly `count` numbered presets holding a factory sound.
void fillUserFolder (int count)
{
    static int filled = -1;
    if (filled == count)
        return;

    userFolder().deleteRecursively();
    userFolder().createDirectory();
    const Presets factory (true);
    const auto& sound = factory.presets.front();
    for (int k = 1; k <= count; ++k)
        userFile ("User preset " + juce::String (k)).replaceWithData (sound.data, (size_t) sound.dataSize);
    filled = count;
}

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

// A processor that plays no audio (program changes load at once) with its window open.
struct OpenPlugin
{
    OpenPlugin()
    {
        window.reset (dynamic_cast<TavikStudioAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        window->setVisible (true);
        auto* body = dynamic_cast<MasterEditor*> (processor.keptEditor.get());
        for (int i = 0; i < 2000 && body != nullptr && ! body->isContentBuilt(); ++i)
            pump();
    }

    ~OpenPlugin()
    {
        window.reset();
        pump();
    }

    void request (const PresetEvent& event)
    {
        controller().dispatch (event);
        pump();
    }

    MainController& controller() { return *processor.mainController; }

    TavikStudioAudioProcessor processor;
    std::unique_ptr<TavikStudioAudioProcessorEditor> window;
};

PresetEvent named (int type, const juce::String& name, const juce::String& newName = {})
{
    return PresetEvent (type, Presets (true).getPresetIndex (-1, name, "User"), newName, name, "User");
}
} // namespace

static void BM_PresetSave (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    OpenPlugin plugin;
    for (auto _ : state)
    {
        plugin.request (PresetEvent (saveUserPreset));

        state.PauseTiming();
        const auto saved = plugin.controller().plugin.getPresetName();
        if (saved != "User preset " + juce::String (state.range (0) + 1) || ! userFile (saved).deleteFile())
            state.SkipWithError (("unexpected save: " + saved).toRawUTF8());
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PresetSave)->Arg (5000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond)->Iterations (5);

// On exFAT through FUSE, which ignores letter case: 10,000 presets, of which "user preset 1" ..
// "user preset 2000" differ from the names a save tries only in letter case. The plug-in's
// folder is a link to the mounted drive.
static void BM_PresetSaveOnExfat (benchmark::State& state)
{
    const filetest::ExfatMount exfat (512);
    if (exfat.folder == juce::File())
        return state.SkipWithError (("exFAT cannot be mounted here: " + exfat.whyNot).toRawUTF8());

    // The other benchmarks' folder is put back afterwards.
    const auto appData = model::getAppDataFolder();
    const auto aside = appData.getSiblingFile (appData.getFileName() + ".aside");
    appData.getParentDirectory().createDirectory();
    if (appData.exists() && ! appData.moveFileTo (aside))
        return state.SkipWithError ("the plug-in's folder cannot be moved aside");
    if (symlink (exfat.folder.getFullPathName().toRawUTF8(), appData.getFullPathName().toRawUTF8()) != 0)
        return state.SkipWithError ("the plug-in's folder cannot be linked to the drive");

    constexpr int count = 10000, inOtherLetters = 2000;
    {
        userFolder().createDirectory();
        const Presets factory (true);
        const auto& sound = factory.presets.front();
        for (int k = 1; k <= count; ++k)
            userFile ((k <= inOtherLetters ? "user preset " : "User preset ") + juce::String (k)).replaceWithData (sound.data, (size_t) sound.dataSize);
        // Otherwise the first save's flush would write out the whole fill.
        ::sync();
    }
    {
        std::optional<OpenPlugin> plugin (std::in_place);
        const auto expected = "User preset " + juce::String (count + 1);
        for (auto _ : state)
        {
            plugin->request (PresetEvent (saveUserPreset));

            state.PauseTiming();
            const auto saved = plugin->controller().plugin.getPresetName();
            if (saved != expected || ! userFile (saved).deleteFile())
                state.SkipWithError (("unexpected save: " + saved).toRawUTF8());
            state.ResumeTiming();
        }
        plugin.reset();
    }
    unlink (appData.getFullPathName().toRawUTF8());
    if (aside.exists())
        aside.moveFileTo (appData);
}
BENCHMARK (BM_PresetSaveOnExfat)->Unit (benchmark::kMillisecond)->Iterations (5);

// Times one request per iteration; making it and checking its effect are not timed.
template <typename Prepare, typename Check>
void timeRequests (benchmark::State& state, OpenPlugin& plugin, Prepare prepare, Check check)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const PresetEvent request = prepare();
        state.ResumeTiming();

        plugin.request (request);

        state.PauseTiming();
        if (const char* problem = check())
            state.SkipWithError (problem);
        state.ResumeTiming();
    }
}

static void BM_PresetDelete (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    OpenPlugin plugin;
    timeRequests (state, plugin, []
    {
        userFile ("User preset 1").copyFileTo (userFile ("Victim"));
        auto request = named (deletePreset, "Victim");
        request.newName = "Victim;;User";
        return request;
    },
    [] { return userFile ("Victim").exists() ? "not deleted" : nullptr; });
}
BENCHMARK (BM_PresetDelete)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_PresetRename (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    OpenPlugin plugin;
    bool forth = false;
    auto target = [&forth] { return juce::String (forth ? "Renamed" : "User preset 7"); };
    timeRequests (state, plugin, [&]
    {
        forth = ! forth;
        return named (renamePreset, forth ? "User preset 7" : "Renamed", target());
    },
    [&] { return userFile (target()).existsAsFile() ? nullptr : "not renamed"; });
}
BENCHMARK (BM_PresetRename)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (6);

static void BM_PresetSelect (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    OpenPlugin plugin;
    int k = 0;
    auto name = [&k] { return "User preset " + juce::String (1 + (k % 2) * 500); };
    timeRequests (state, plugin, [&] { ++k; return named (selectPreset, name()); },
                  [&] { return plugin.controller().plugin.getPresetName() == name() ? nullptr : "not selected"; });
}
BENCHMARK (BM_PresetSelect)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (6);

static void BM_PresetBrowserOpen (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    OpenPlugin plugin;
    plugin.request (named (selectPreset, "User preset 9000"));
    for (auto _ : state)
    {
        plugin.window->showPresets();
        pump();

        state.PauseTiming();
        plugin.window->presetBrowser.setVisible (false);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PresetBrowserOpen)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (5);

// The catalogue scan that every request and the tool bar make.
static void BM_PresetScan (benchmark::State& state)
{
    fillUserFolder ((int) state.range (0));
    for (auto _ : state)
    {
        Presets catalogue (true);
        benchmark::DoNotOptimize (catalogue.presets.data());
    }
}
BENCHMARK (BM_PresetScan)->Arg (10000)->Unit (benchmark::kMillisecond);
