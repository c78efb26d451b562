#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/editor/PresetBrowserContents.h"
#include "shell/model/AppDataFolder.h"
#include "shell/model/KeptSettingsChanges.h"
#include "shell/model/Settings.h"
#include "support/RaceWorkers.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Another process holding the settings file's lock until released (or until this object goes).
class LockHeldElsewhere
{
public:
    explicit LockHeldElsewhere (const juce::File& lockFile)
    {
        const std::string path = lockFile.getFullPathName().toStdString();
        if (pipe (ready) != 0 || pipe (letGo) != 0)
            return;
        child = fork();
        if (child == 0)
        {
            close (ready[0]);
            close (letGo[1]);
            const int fd = open (path.c_str(), O_RDWR | O_CREAT, 0666);
            if (fd < 0 || flock (fd, LOCK_EX) != 0)
                _exit (1);
            char c = 1;
            if (write (ready[1], &c, 1) != 1)
                _exit (1);
            while (read (letGo[0], &c, 1) > 0) {} // until the test closes its end
            _exit (0);
        }
        close (ready[1]);
        close (letGo[0]);
        char c = 0;
        held = child > 0 && read (ready[0], &c, 1) == 1;
        close (ready[0]);
    }

    ~LockHeldElsewhere() { release(); }

    void release()
    {
        if (child <= 0)
            return;
        close (letGo[1]);
        waitpid (child, nullptr, 0);
        child = -1;
    }

    bool held = false;

private:
    int ready[2] { -1, -1 }, letGo[2] { -1, -1 };
    pid_t child = -1;
};

model::Favorites starsOnDisk()
{
    model::Settings s;
    s.load();
    return s.favoritesPresets;
}

// What settings.xml itself holds, without what is kept beside it.
model::Settings settingsFileAlone()
{
    model::Settings s;
    juce::MemoryBlock data;
    if (model::Settings::getDefaultSettingsFile().loadFileAsData (data))
        s.loadFromData (data.getData(), data.getSize());
    return s;
}

juce::StringArray filesBesideTheSettings()
{
    juce::StringArray names;
    for (const auto& f : model::getAppDataFolder().findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

bool holdsAll (const model::Favorites& stars, const std::vector<std::pair<std::string, std::string>>& wanted)
{
    for (const auto& [category, name] : wanted)
        if (stars.find (category, name) < 0)
            return false;
    return true;
}

struct SettingsWriting : testing::Test
{
    SettingsWriting()
    {
        model::getAppDataFolder().deleteRecursively();
        model::getAppDataFolder().createDirectory();
    }
    ~SettingsWriting() override { model::getAppDataFolder().deleteRecursively(); }

    const juce::File file = model::Settings::getDefaultSettingsFile();
    const juce::File lockFile = file.getSiblingFile ("settings.xml.lock");
};
} // namespace

// With the lock held by another program each star click used to block the window for the
// lock's 3 s and then keep the star in memory only; the next save lost it, also on disk.
TEST_F (SettingsWriting, StarsClickedWhileAnotherProgramHoldsTheLockAreAllStoredOnceItLetsGo)
{
    shelltest::Controller c;
    shelltest::BroadcastCatcher broadcasts;
    auto& settings = c.controller().plugin.settings;
    const Presets catalogue (true);
    const auto lists = PresetBrowserContents::build (catalogue, {}, 0).categories;
    const auto starOf = [&] (int row)
    {
        const auto p = catalogue.identityOf (PresetBrowserContents::presetIdAt (lists, 0, row));
        return std::make_pair (p.category.toStdString(), p.name.toStdString());
    };

    ASSERT_TRUE (model::Settings().toggleFavouritePreset ("Pads", "Stored Before"));
    LockHeldElsewhere other (lockFile);
    ASSERT_TRUE (other.held);

    const auto start = std::chrono::steady_clock::now();
    for (int row = 0; row < 3; ++row)
        PresetBrowserContents::favouriteToggled (c.controller(), catalogue, lists, 0, row);
    // A click that waited on the lock would take its whole 3 s time limit.
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (1500));

    // The OpenGL switch is stored the same way.
    const auto switched = std::chrono::steady_clock::now();
    c.post<TransportBarEvent> (openGL, 1.0);
    EXPECT_LT (std::chrono::steady_clock::now() - switched, std::chrono::milliseconds (1500));

    // The window shows them at once; nothing has reached the file, and no one was told of a failure.
    EXPECT_TRUE (holdsAll (settings.favoritesPresets, { starOf (0), starOf (1), starOf (2) }));
    EXPECT_TRUE (settings.useOpenGl);
    shelltest::pump (300);
    EXPECT_EQ (starsOnDisk().size(), 1u);
    EXPECT_TRUE (broadcasts.messages.isEmpty()) << broadcasts.messages.joinIntoString ("\n");

    // Reopening the browser meanwhile still shows them.
    settings.refreshFavourites();
    EXPECT_TRUE (holdsAll (settings.favoritesPresets, { starOf (0), starOf (1), starOf (2), { "Pads", "Stored Before" } }));

    other.release();
    PresetBrowserContents::favouriteToggled (c.controller(), catalogue, lists, 0, 3);
    ASSERT_TRUE (settings.waitUntilStored (5000));
    shelltest::pump();

    // After a restart too: every star, the one stored before, and the switch.
    model::Settings restartedSettings;
    restartedSettings.load();
    EXPECT_TRUE (restartedSettings.useOpenGl);
    const auto restarted = starsOnDisk();
    EXPECT_EQ (restarted.size(), 5u);
    EXPECT_TRUE (holdsAll (restarted, { starOf (0), starOf (1), starOf (2), starOf (3), { "Pads", "Stored Before" } }));
    EXPECT_EQ (settings.favoritesPresets, restarted);
    EXPECT_TRUE (broadcasts.messages.isEmpty()) << broadcasts.messages.joinIntoString ("\n");
}

// A star clicked just before the plug-in closes is stored when the lock comes free within the
// closing wait; a lock that stays held does not keep the host from closing it.
TEST_F (SettingsWriting, ClosingWaitsABoundedTimeForTheLastStar)
{
    {
        LockHeldElsewhere other (lockFile);
        ASSERT_TRUE (other.held);
        std::thread letGo ([&other] { std::this_thread::sleep_for (std::chrono::milliseconds (300)); other.release(); });
        {
            model::Settings closing;
            closing.storeFavouritePreset ("Bass", "Last Click", {});
        }
        letGo.join();
        EXPECT_GE (starsOnDisk().find ("Bass", "Last Click"), 0);
    }

    LockHeldElsewhere other (lockFile);
    ASSERT_TRUE (other.held);
    const auto start = std::chrono::steady_clock::now();
    {
        model::Settings closing;
        closing.storeFavouritePreset ("Bass", "Never Stored", {});
    }
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (model::PendingSettingsChanges::closingWaitMs + 1000));
}

// A write that fails for a lasting reason is told to the user on the message thread, and the
// change stays waiting: once the cause is gone the next change stores both.
TEST_F (SettingsWriting, AFailedWriteIsToldAndTriedAgainWithTheNextChange)
{
    shelltest::Controller c;
    shelltest::BroadcastCatcher broadcasts;
    auto& settings = c.controller().plugin.settings;
    ASSERT_TRUE (file.createDirectory()); // settings.xml is a folder: nothing can be stored

    const auto tell = [&c] (const juce::String& m) { NotificationEvent ({}, m).send (c.controller().getEventHandler()); };
    settings.storeFavouritePreset ("Bass", "First", tell);
    EXPECT_FALSE (settings.waitUntilStored (5000));
    shelltest::pump();
    ASSERT_EQ (broadcasts.messages.size(), 1);
    EXPECT_TRUE (broadcasts.messages[0].contains ("could not be saved")) << broadcasts.messages[0];
    EXPECT_GE (settings.favoritesPresets.find ("Bass", "First"), 0); // still shown: it is still waiting

    ASSERT_TRUE (file.deleteRecursively());
    settings.storeFavouritePreset ("Bass", "Second", tell);
    ASSERT_TRUE (settings.waitUntilStored (5000));
    shelltest::pump();
    EXPECT_TRUE (holdsAll (starsOnDisk(), { { "Bass", "First" }, { "Bass", "Second" } }));
    EXPECT_EQ (broadcasts.messages.size(), 1);
}

// A second click undoes the first by what the window shows, and the file ends the same way
// even when another instance stored that star meanwhile.
TEST_F (SettingsWriting, AStarGoesByWhatTheWindowShows)
{
    model::Settings window, other;
    window.storeFavouritePreset ("Lead", "Abalon", {});
    window.storeFavouritePreset ("Lead", "Abalon", {});
    ASSERT_TRUE (window.waitUntilStored (5000));
    shelltest::pump();
    EXPECT_TRUE (starsOnDisk().empty());
    EXPECT_TRUE (window.favoritesPresets.empty());

    ASSERT_TRUE (other.toggleFavouritePreset ("Bass", "Aero"));
    window.storeFavouritePreset ("Bass", "Aero", {}); // this window did not show it: a star added
    ASSERT_TRUE (window.waitUntilStored (5000));
    shelltest::pump();
    EXPECT_GE (starsOnDisk().find ("Bass", "Aero"), 0);
    EXPECT_GE (window.favoritesPresets.find ("Bass", "Aero"), 0);

    // Empty names are never added.
    window.storeFavouritePreset ("", "Aero", {});
    window.storeFavouritePreset ("Bass", "", {});
    ASSERT_TRUE (window.waitUntilStored (5000));
    EXPECT_EQ (starsOnDisk().size(), 1u);
}

// Many windows clicking stars while another thread keeps saving the same file the blocking way
// and windows close with changes in flight: nothing is lost, and the writer shares no data
// with the message thread unguarded.
TEST_F (SettingsWriting, WriterStress)
{
    std::atomic<bool> running { true };
    std::thread otherSaver ([&running]
    {
        model::Settings s;
        for (int i = 0; running; ++i)
        {
            s.saveChange ([i] (model::Settings& v) { v.defaultWidth = 1000 + i % 100; });
            std::this_thread::sleep_for (std::chrono::milliseconds (1)); // lets the lock go round
        }
    });

    std::vector<std::pair<std::string, std::string>> wanted;
    {
        model::Settings first, second;
        for (int i = 0; i < 60; ++i)
        {
            auto& window = i % 2 == 0 ? first : second;
            const auto name = "Star " + std::to_string (i);
            window.storeFavouritePreset ("Stress", name, {});
            wanted.emplace_back ("Stress", name);
            if (i % 10 == 0)
                shelltest::pump (2);
            if (i % 20 == 0)
            {
                model::Settings closing;
                closing.storeFavouritePreset ("Closing", name, {});
                wanted.emplace_back ("Closing", name);
            }
        }
        ASSERT_TRUE (first.waitUntilStored (10000));
        ASSERT_TRUE (second.waitUntilStored (10000));
        shelltest::pump();
        EXPECT_TRUE (holdsAll (second.favoritesPresets, wanted));
    }
    running = false;
    otherSaver.join();
    EXPECT_TRUE (holdsAll (starsOnDisk(), wanted));
    EXPECT_EQ (starsOnDisk().size(), wanted.size());
}

// The only instance of a process closing (a host quitting) while another program held the lock
// used to drop its pending stars without a word: none reached the file once the lock was free,
// none showed at the next start. They are kept beside the file and merged at the next start,
// as the user left them: a star cleared before closing stays cleared.
TEST_F (SettingsWriting, StarsOfTheLastInstanceClosingWhileTheLockIsHeldReachTheNextStart)
{
    ASSERT_TRUE (model::Settings().toggleFavouritePreset ("Pads", "Stored Before"));
    {
        LockHeldElsewhere other (lockFile);
        ASSERT_TRUE (other.held);
        model::Settings closing;
        closing.load();
        closing.storeFavouritePreset ("Bass", "First", {});
        closing.storeFavouritePreset ("Bass", "Second", {});
        closing.storeFavouritePreset ("Pads", "Stored Before", {}); // shown: cleared
    }

    shelltest::Controller restarted;
    auto& settings = restarted.controller().plugin.settings;
    const auto expected = model::Favorites { { { "Bass", "First" }, { "Bass", "Second" } } };
    EXPECT_EQ (settings.favoritesPresets, expected);
    ASSERT_TRUE (settings.waitUntilStored (5000));
    shelltest::pump();
    EXPECT_EQ (settingsFileAlone().favoritesPresets, expected);
    EXPECT_EQ (settings.favoritesPresets, expected);
    EXPECT_EQ (filesBesideTheSettings(), juce::StringArray ("settings.xml", "settings.xml.lock"));
}

// Two processes whose windows close while a third program holds the lock: each keeps its own
// stars (no name is shared), and the next write merges both.
TEST_F (SettingsWriting, TwoProcessesClosingWhileTheLockIsHeldKeepTheirStarsApart)
{
    {
        LockHeldElsewhere other (lockFile);
        ASSERT_TRUE (other.held);
        ASSERT_TRUE (twoRaceWorkersSucceed ({ "close", "first", "20" }, { "close", "second", "20" }, 30000));
        EXPECT_TRUE (settingsFileAlone().favoritesPresets.empty());
    }

    model::Settings next;
    next.load();
    next.storeFavouritePreset ("Bass", "After", {});
    ASSERT_TRUE (next.waitUntilStored (5000));
    const auto stars = settingsFileAlone().favoritesPresets;
    EXPECT_EQ (stars.size(), 41u);
    for (int i = 0; i < 20; ++i)
        for (const auto* tag : { "first-", "second-" })
            EXPECT_GE (stars.find ("Race", tag + std::to_string (i)), 0) << tag << i;
    EXPECT_EQ (filesBesideTheSettings(), juce::StringArray ("settings.xml", "settings.xml.lock"));
}

// A click waiting for the lock and a change another process kept meanwhile go in by when they
// were made: here the other process cleared the star after this window set it.
TEST_F (SettingsWriting, WaitingClicksAndKeptChangesGoInTheOrderTheyWereMade)
{
    LockHeldElsewhere other (lockFile);
    ASSERT_TRUE (other.held);
    model::Settings window;
    window.storeFavouritePreset ("Bass", "Both", {});
    auto cleared = model::SettingsChange::star ("Bass", "Both", false);
    cleared.madeAt += 1000;
    ASSERT_TRUE (model::KeptSettingsChanges::keep (file, { cleared }));
    other.release();

    ASSERT_TRUE (window.waitUntilStored (5000));
    shelltest::pump();
    EXPECT_LT (settingsFileAlone().favoritesPresets.find ("Bass", "Both"), 0);
    EXPECT_LT (window.favoritesPresets.find ("Bass", "Both"), 0);
}
