/*
 * Checks the preset browser at three levels: the list panel with hand-made lists, the building of
 * lists from a fake catalogue, and whole plug-in windows with real presets and a settings file.
 * Clicks are mouse events handed straight to the rows and stars, and the panel answers through
 * callbacks that carry a category and a row index. Choosing a category fills the grid at once, but
 * a star's rebuild comes one turn of the message loop later, so tests pump before they look at
 * rows again. Window tests must also wait for the settings to be stored before they read them from
 * disk.
 */
#include <gtest/gtest.h>

#include "ShellEditorTestSupport.h"
#include "shell/editor/ListPanel.h"
#include "shell/editor/PresetBrowserContents.h"
#include "shell/events/Events.h"
#include "shell/model/AppDataFolder.h"
#include "synth/TavikSynthAudioProcessor.h"
#include "shell/PresetFixtures.h"
#include "support/Snapshot.h"

using namespace shelleditortest;

namespace
{
// The expected list names are Chinese, and a juce::String made from a plain char pointer is meant
// for ASCII, so these literals have to be decoded explicitly.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

// A double click is a single click followed by a second release that counts two.
void click (RowObject& row, int clicks = 1)
{
    // The release alone makes the click: rows act on mouseUp, so no mouseDown is sent.
    row.mouseUp (mouseAt (row, { 5, 5 }, left, 1));
    if (clicks == 2)
    {
        // JUCE delivers the second release first and mouseDoubleClick after it, both with a click
        // count of two; the same order is kept here.
        const auto second = mouseAt (row, { 5, 5 }, left, 2);
        row.mouseUp (second);
        row.mouseDoubleClick (second);
    }
}

void clickStar (RowObject& row)
{
    // The event goes to the star itself and not to the row, so its position is in the star's own
    // coordinates.
    row.star.mouseUp (mouseAt (row.star, { 3, 3 }, left));
}

// Makes list entries with consecutive ids and no star. A first id of 10 gives "b3" the id 13, so a
// test notices when a row index is mistaken for an id.
std::vector<ListPanel::Object> rows (std::initializer_list<const char*> names, int firstId = 0)
{
    std::vector<ListPanel::Object> objects;
    for (auto* name : names)
        objects.push_back ({ firstId++, name, {}, false });
    return objects;
}

// A browser of the window's smallest size holding three lists, the last being the favourites.
struct Browser
{
    Browser()
    {
        panel.setSize (1060, 600);
        // Seven entries leave the last line of a four-column grid unfilled, eight fill two lines
        // exactly, and the favourites start empty. The ids are 0 to 6 and 10 to 17, so no two
        // entries share one.
        panel.categories = { { "A", rows ({ "a0", "a1", "a2", "a3", "a4", "a5", "a6" }) },
                             { "B", rows ({ "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7" }, 10) },
                             { "Favourites", {} } };
        // The category rows are filled separately from the categories, in the same order, because
        // a row's index there is used as the category's index.
        for (const auto& c : panel.categories)
            panel.categoryList->add (c.name, {});
        panel.onObjectSelected = [this] (int c, int o) { selected.push_back ({ c, o }); };
        panel.onSelectedObjectClicked = [this] (int c, int o) { reselected.push_back ({ c, o }); };
        // The id is looked up while the callback runs, so it is right only if the panel still
        // holds the entry at that index. This is how a test sees whether a favourite was removed
        // too early.
        panel.onFavouriteToggled = [this] (int c, int o) { toggled.push_back ({ c, o, panel.categories[(size_t) c].objects[(size_t) o].id }); };
        panel.onClose = [this] { ++closes; };
        panel.setVisible (true);
    }

    void openCategory (int c)
    {
        // The rows are there as soon as the click returns; the pump then runs what the click left
        // to the message loop, such as timers.
        click (*panel.categoryList->rows[c]);
        pump();
    }

    struct Toggle { int category, object, id; };
    ListPanel panel;
    std::vector<std::pair<int, int>> selected, reselected;
    std::vector<Toggle> toggled;
    int closes = 0;
};

std::vector<juce::String> namesOf (const ListPanel::Category& c)
{
    std::vector<juce::String> names;
    for (const auto& o : c.objects)
        names.push_back (o.name);
    return names;
}
} // namespace

TEST (ListPanel, LaysOutColumnsGridAndButtonAtTheSmallestWindow)
{
    Browser b;
    auto& p = b.panel;
    // The columns touch: 40 + 137 = 177 is where the grid begins, and 177 + 873 = 1050 leaves 10
    // pixels at the right. The button ends 25 pixels from the right and bottom edges.
    EXPECT_EQ (p.categoryList->getBounds(), juce::Rectangle<int> (40, 20, 137, 520));
    EXPECT_EQ (p.objectList->getBounds(), juce::Rectangle<int> (177, 20, 873, 520));
    EXPECT_EQ (p.okButton.getBounds(), juce::Rectangle<int> (965, 555, 70, 20));
    EXPECT_EQ (p.tab.getPosition(), juce::Point<int> (10, 10));
    EXPECT_EQ (p.tab.getWidth(), 19);
    EXPECT_TRUE (p.okButton.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (p.okButton.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    // 7 rows in 4 columns: 214 pixels each, the unfilled last line closes with a right border.
    b.openCategory (0);
    auto& grid = *p.objectList;
    ASSERT_EQ (grid.rows.size(), 7);
    // Row 5 is the second cell of the second line (5 = 4 + 1), hence x = 214 and y = 36.
    EXPECT_EQ (grid.rows[5]->getBounds(), juce::Rectangle<int> (214, 36, 214, 36));
    // Row 6 has an empty cell to its right, so no neighbour's left border closes it. Row 4 begins
    // a line and has no left border, while row 5 draws the one between them.
    EXPECT_NE (grid.rows[6]->borders & RowObject::right, 0);
    EXPECT_EQ (grid.rows[4]->borders & RowObject::left, 0);
    EXPECT_NE (grid.rows[5]->borders & RowObject::left, 0);

    b.openCategory (1); // 8 rows: full lines, no right border
    for (auto* row : grid.rows)
        EXPECT_EQ (row->borders & RowObject::right, 0);

    b.openCategory (2); // empty: the content is as high as the list
    EXPECT_TRUE (grid.rows.isEmpty());
    EXPECT_EQ (grid.content.getHeight(), 520);

    // The valid indexes are 0 to 2; one past either end is refused.
    EXPECT_FALSE (p._selectCategory (3, false));
    EXPECT_FALSE (p._selectCategory (-1, false));
}

TEST (ListPanel, ClicksSelectReportAndClose)
{
    Browser b;
    b.openCategory (1);
    auto& grid = *b.panel.objectList;

    click (*grid.rows[2]);
    EXPECT_EQ (b.selected, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    EXPECT_EQ (grid.firstSelectedRow(), 2);

    click (*grid.rows[2]); // already selected: reported apart, nothing changes
    EXPECT_EQ (b.selected.size(), 1u);
    EXPECT_EQ (b.reselected, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    EXPECT_EQ (grid.firstSelectedRow(), 2);

    click (*grid.rows[5]);
    EXPECT_EQ (grid.firstSelectedRow(), 5);
    EXPECT_FALSE (grid.rows[2]->isSelected());

    // The chosen row is selected again when its category is shown again.
    b.openCategory (0);
    // A selection belongs to its category: row 5 of the second list must not show up as chosen in
    // the first, where nothing was picked.
    EXPECT_EQ (grid.firstSelectedRow(), -1);
    b.openCategory (1);
    EXPECT_EQ (grid.firstSelectedRow(), 5);

    // Row 5 is the selected one here, so the first release selects row 1 and reports it before the
    // double click closes the panel.
    click (*grid.rows[1], 2); // a double click chooses, then closes like OK
    EXPECT_EQ (b.selected.back(), std::make_pair (1, 1));
    EXPECT_FALSE (b.panel.isVisible());
    EXPECT_EQ (b.closes, 1);
}

TEST (ListPanel, NewRowsFadeInOneAfterAnother)
{
    Browser b;
    // The list's timer is driven by hand: no message loop runs, so no real tick comes first.
    click (*b.panel.categoryList->rows[1]);
    auto& grid = *b.panel.objectList;
    ASSERT_EQ (grid.rows.size(), 8);
    // New rows start fully transparent, and the list's timer gives them their target one after
    // another.
    EXPECT_EQ (grid.rows[0]->getAlpha(), 0.0f);
    EXPECT_TRUE (grid.isTimerRunning());

    for (int tick = 0; tick < 3; ++tick)
        grid.timerCallback();
    // The targets are compared, not the alpha itself, which only glides towards them. After three
    // ticks the first row has been started and the last has not; after seven all have, and the
    // timer stops.
    EXPECT_EQ (grid.rows[0]->alpha.getTargetValue(), 1.0);
    EXPECT_NE (grid.rows[7]->alpha.getTargetValue(), 1.0);
    for (int tick = 0; tick < 4; ++tick)
        grid.timerCallback();
    for (auto* row : grid.rows)
        EXPECT_EQ (row->alpha.getTargetValue(), 1.0);
    EXPECT_FALSE (grid.isTimerRunning());
}

TEST (ListPanel, StarsEditTheFavouritesListAndTheClickedRowIsReported)
{
    Browser b;
    b.openCategory (1);
    auto& p = b.panel;

    // Rows 3 and 6 carry the ids 13 and 16. The favourites list changes within the click, in the
    // order of the clicks, which is why it is checked before the pump.
    clickStar (*p.objectList->rows[3]);
    clickStar (*p.objectList->rows[6]);
    ASSERT_EQ (b.toggled.size(), 2u);
    EXPECT_EQ (b.toggled[0].id, 13);
    EXPECT_EQ (namesOf (p.categories[2]), (std::vector<juce::String> { "b3", "b6" }));
    pump(); // the rebuild, one turn later
    EXPECT_TRUE (p.objectList->rows[3]->star.activeLevel.getTargetValue() == 1.0f);

    // Turning a star off in the favourites list: the owner is told about that row (not the
    // one that moves up into its place), and the entry is gone after the rebuild.
    b.openCategory (2);
    ASSERT_EQ (p.objectList->rows.size(), 2);
    clickStar (*p.objectList->rows[0]);
    // Had the entry been removed before the callback, index 0 would already be "b6" and the id 16.
    EXPECT_EQ (b.toggled.back().id, 13);
    pump();
    EXPECT_EQ (namesOf (p.categories[2]), (std::vector<juce::String> { "b6" }));
    EXPECT_EQ (p.objectList->rows.size(), 1);
    // The rebuild must keep the favourites category selected, or the next star would have no list
    // to act on.
    EXPECT_EQ (p.categoryList->firstSelectedRow(), 2);

    // With no category row selected, a star toggles nothing.
    p.categoryList->rows[2]->setSelected (false, false);
    clickStar (*p.objectList->rows[0]);
    EXPECT_EQ (b.toggled.size(), 3u);
    EXPECT_EQ (namesOf (p.categories[2]), (std::vector<juce::String> { "b6" }));
}

TEST (PresetBrowserContents, ListsAllCategoriesAndFavouritesInTheirPlaces)
{
    // The file names carry category and name, and a preset's id is its place in this order: Aero
    // 0, Deep 1, Sub 2, Saw 3, Thing 4.
    FakeResources resources ({ "Preset_Bass_Aero.tavikSynthPreset", "Preset_Bass_Deep.tavikSynthPreset",
                               "Preset_Bass_Sub.tavikSynthPreset", "Preset_Lead_Saw.tavikSynthPreset",
                               "Preset_Strange_Thing.tavikSynthPreset" });
    const auto catalogue = fakeCatalogue (resources);

    // Saw comes before Deep here but after it in the catalogue, so the result shows which order
    // the favourites list follows.
    model::Favorites favourites;
    favourites.push_back ({ "Lead", "Saw" });
    favourites.push_back ({ "Lead", "Gone" });   // no longer in the catalogue: left out
    favourites.push_back ({ "Nowhere", "Saw" }); // no such category: left out
    favourites.push_back ({ "Bass", "Deep" });

    const auto contents = PresetBrowserContents::build (catalogue, favourites, 2);
    const auto& lists = contents.categories;
    std::vector<juce::String> names;
    for (const auto& l : lists)
        names.push_back (l.name);
    // Known categories get a Chinese display name; one without a translation, such as "Strange",
    // keeps its own.
    EXPECT_EQ (names, (std::vector<juce::String> { utf8 ("全部"), utf8 ("贝斯"), utf8 ("领奏"), "Strange", utf8 ("收藏夹") }));

    EXPECT_EQ (namesOf (lists[4]), (std::vector<juce::String> { "Saw", "Deep" }));
    // The first list holds the five presets by category and then the favourites again, so Saw and
    // Deep appear twice: 5 + 2 = 7 entries.
    EXPECT_EQ (namesOf (lists[0]), (std::vector<juce::String> { "Aero", "Deep", "Sub", "Saw", "Thing", "Saw", "Deep" }));
    std::vector<bool> stars;
    for (const auto& o : lists[0].objects)
        stars.push_back (o.isFavourite);
    // Both copies of a favourite are starred: Deep at 1 and 6, Saw at 3 and 5.
    EXPECT_EQ (stars, (std::vector<bool> { false, true, false, true, false, true, true }));
    EXPECT_EQ (lists[4].objects[1].id, 1);

    // The third Bass preset is current: the browser opens on 贝斯, third row.
    EXPECT_EQ (contents.currentCategory, 1);
    EXPECT_EQ (contents.currentRow, 2);
    // With no current preset there is no category to open on.
    EXPECT_EQ (PresetBrowserContents::build (catalogue, favourites, -1).currentCategory, -1);

    // List 2 is the Lead category with Saw, id 3, as its only row. A row past its end, a negative
    // list and a list past the last of the five give -1 instead of reading out of range.
    EXPECT_EQ (PresetBrowserContents::presetIdAt (lists, 2, 0), 3);
    EXPECT_EQ (PresetBrowserContents::presetIdAt (lists, 2, 1), -1);
    EXPECT_EQ (PresetBrowserContents::presetIdAt (lists, -1, 0), -1);
    EXPECT_EQ (PresetBrowserContents::presetIdAt (lists, 5, 0), -1);
}

TEST (PresetBrowserContents, TheUserListShowsOnlyWithItsFolder)
{
    FakeResources resources ({ "Preset_Bass_Aero.tavikSynthPreset" });
    // createTempFile only picks an unused path, so the directory has to be made separately.
    const auto folder = juce::File::createTempFile ("presets");
    ASSERT_TRUE (folder.createDirectory());

    // Each call reads the folder into a new catalogue, so a change on disk shows in the next
    // result.
    auto shown = [&]
    {
        std::vector<juce::String> names;
        for (const auto& l : PresetBrowserContents::build (fakeCatalogue (resources, folder), {}, 0).categories)
            names.push_back (l.name);
        return names;
    };
    EXPECT_EQ (shown(), (std::vector<juce::String> { utf8 ("全部"), utf8 ("贝斯"), utf8 ("收藏夹") }));
    // The folder's existence is enough: the user list appears although it holds no preset yet.
    ASSERT_TRUE (folder.getChildFile ("User").createDirectory());
    EXPECT_EQ (shown(), (std::vector<juce::String> { utf8 ("全部"), utf8 ("贝斯"), utf8 ("用户"), utf8 ("收藏夹") }));

    // A second user folder is a second 用户 list; its favourites are listed and starred too.
    ASSERT_TRUE (folder.getChildFile ("User.old/Old.tavikSynthPreset").create());
    EXPECT_EQ (shown(), (std::vector<juce::String> { utf8 ("全部"), utf8 ("贝斯"), utf8 ("用户"), utf8 ("用户"), utf8 ("收藏夹") }));
    // The favourite names the category "User" while the preset lies in "User.old", so presets of
    // both folders go by the same category name. Index 3 is the second user list, after all
    // presets, Bass and the first user list.
    const auto lists = PresetBrowserContents::build (fakeCatalogue (resources, folder), model::Favorites { { std::make_pair (std::string ("User"), std::string ("Old")) } }, 0).categories;
    ASSERT_EQ (lists.back().objects.size(), 1u);
    EXPECT_EQ (lists.back().objects[0].name, "Old");
    EXPECT_TRUE (lists[3].objects[0].isFavourite);
    folder.deleteRecursively();
}

namespace
{
// Starts each test without the app data folder and removes it again at the end, also after a
// failed ASSERT. The windows are locals of the test body, so they are gone before the destructor
// deletes the folder.
struct BrowserWindow : testing::Test
{
    BrowserWindow() { model::getAppDataFolder().deleteRecursively(); }
    ~BrowserWindow() override { model::getAppDataFolder().deleteRecursively(); }

    static model::Favorites onDisk()
    {
        // A new Settings object is loaded so that the answer comes from the file and not from what
        // an instance holds in memory.
        model::Settings s;
        s.load();
        return s.favoritesPresets;
    }
};

// Records the program number of the PresetEvents that reach one controller, whatever their kind.
// The handler is given a pointer to this object, so it must be unregistered before it dies, and
// the controller must outlive it.
struct SelectRequests
{
    explicit SelectRequests (MainController& c) : controller (c)
    {
        c.getEventHandler()->addCaller<SelectRequests, PresetEvent> (this, &SelectRequests::onPreset);
    }
    ~SelectRequests() { controller.getEventHandler()->removeCaller<SelectRequests, PresetEvent> (this, &SelectRequests::onPreset); }
    void onPreset (const PresetEvent& e) { programs.push_back (e.programNumber); }

    MainController& controller;
    std::vector<int> programs;
};
} // namespace

TEST_F (BrowserWindow, OpensInItsInstancesWindowOnTheCurrentPresetAndSelectsOnAClick)
{
    // The second window is there to show that an event sent to one instance's handler leaves the
    // other instance's browser closed.
    OpenWindow first, second;
    auto& browser = first.window().presetBrowser;
    EXPECT_FALSE (browser.isVisible());

    PresetEvent ((int) showPresetBrowser, -1, {}).send (first.controller().getEventHandler());
    pump();
    ASSERT_TRUE (browser.isVisible());
    EXPECT_FALSE (second.window().presetBrowser.isVisible());

    // A fresh instance plays the first factory preset: its category and row are selected.
    const Presets catalogue (true);
    const auto& firstPreset = catalogue.presets[0];
    ASSERT_NE (firstPreset.category, nullptr);
    const int c = browser.categoryList->firstSelectedRow();
    // The list of all presets comes first, which moves each catalogue category down by one.
    EXPECT_EQ (c, firstPreset.category->idx + 1);
    EXPECT_EQ (browser.categoryList->rows[c]->name, PresetBrowserContents::categoryDisplayName (firstPreset.category->name));
    EXPECT_EQ (browser.objectList->firstSelectedRow(), 0);
    EXPECT_EQ (browser.objectList->rows[0]->name, firstPreset.name);
    EXPECT_EQ (browser.tab.titleLabel.component->getText(), utf8 ("预置"));

    // Every factory preset is listed once in its category and once under 全部.
    EXPECT_EQ ((size_t) browser.categories[0].objects.size(), catalogue.presets.size());
    // The two additional lists are all presets and the favourites. The favourites are still empty,
    // so the list of all presets has no second copies and its size equals the catalogue's.
    EXPECT_EQ (browser.categories.size(), catalogue.categories.size() + 2);

    // Registered only now, after the event that opened the browser was delivered, so that this one
    // is not counted among the requests.
    SelectRequests requests (first.controller());
    click (*browser.objectList->rows[3]);
    // The click only queues its event; dispatchAll delivers it here without running the message
    // loop.
    first.controller().getEventHandler()->dispatchAll();
    EXPECT_EQ (requests.programs, (std::vector<int> { browser.categories[(size_t) c].objects[3].id }));
    EXPECT_TRUE (browser.isVisible()); // choosing leaves it open

    // A row outside the lists asks for nothing.
    requests.programs.clear();
    // The callback is called directly because no real row could report such indexes.
    browser.onObjectSelected (c, 9999);
    browser.onObjectSelected (-1, 0);
    first.controller().getEventHandler()->dispatchAll();
    EXPECT_TRUE (requests.programs.empty());

    // Icons draw only in a shown window; the rows' glides run to their ends first.
    first.window().setVisible (true);
    for (int tick = 0; tick < 10; ++tick)
    {
        for (auto* row : browser.categoryList->rows)
            row->timerCallback();
        for (auto* row : browser.objectList->rows)
            row->timerCallback();
    }
    const auto image = saveSnapshot (browser, "shell/preset_browser");
    saveSnapshot (browser.tab.createComponentSnapshot (browser.tab.getLocalBounds(), true, 4.0f), "shell/preset_browser_tab");
    // The lists begin 40 pixels from the left, so this point lies in the empty margin beside them.
    EXPECT_EQ (image.getPixelAt (5, 300), TsLookAndFeel::color_background);
}

TEST_F (BrowserWindow, StarsAreKeptInTheSettingsFileAcrossInstances)
{
    OpenWindow first, second;
    PresetEvent ((int) showPresetBrowser, -1, {}).send (ProcessBroadcast::everyInstance);
    pump();

    auto& a = first.window().presetBrowser;
    auto& b = second.window().presetBrowser;
    const Presets catalogue (true);
    // Turns an id into the pair of category and preset name that the settings keep. Names still
    // fit when presets are renumbered; ids would not.
    const auto pairOf = [&catalogue] (int id)
    {
        const auto& p = catalogue.presets[(size_t) id];
        return std::make_pair (p.category->name.toStdString(), p.name.toStdString());
    };

    // Taken while there are no favourites, so positions 1 and 4 of the first list are plain
    // catalogue entries.
    const int idA = a.categories[0].objects[1].id, idB = b.categories[0].objects[4].id;
    // Both calls are needed: the first marks the category row, without which a star toggles
    // nothing, and the second fills the grid.
    a.categoryList->rows[0]->setSelected (true, false);
    a._selectCategory (0, false);
    b.categoryList->rows[0]->setSelected (true, false);
    b._selectCategory (0, false);

    clickStar (*a.objectList->rows[1]);
    clickStar (*b.objectList->rows[4]); // b never saw a's star
    ASSERT_TRUE (first.controller().plugin.settings.waitUntilStored (5000));
    ASSERT_TRUE (second.controller().plugin.settings.waitUntilStored (5000));
    pump();
    // Both stars must be in the file, in the order of the clicks. If b had written its own list
    // over the file, only its star would be left.
    EXPECT_EQ (onDisk(), (model::Favorites { { pairOf (idA), pairOf (idB) } }));

    // Shown again, each window lists both, starred in 全部, their categories and the favourites.
    PresetEvent ((int) showPresetBrowser, -1, {}).send (ProcessBroadcast::everyInstance);
    pump();
    ASSERT_EQ (a.categories.back().objects.size(), 2u);
    EXPECT_EQ (a.categories.back().objects[0].id, idA);
    EXPECT_EQ (a.categories.back().objects[1].id, idB);
    EXPECT_TRUE (a.categories[0].objects[1].isFavourite);

    // Turned off from the favourites list: that very preset leaves the file.
    const int favourites = (int) a.categories.size() - 1;
    a.categoryList->rows[favourites]->setSelected (true, false);
    a._selectCategory (favourites, false);
    // Row 0 of the favourites is the preset a starred first, so only b's remains in the file.
    clickStar (*a.objectList->rows[0]);
    ASSERT_TRUE (first.controller().plugin.settings.waitUntilStored (5000));
    pump();
    EXPECT_EQ (onDisk(), (model::Favorites { { pairOf (idB) } }));
}

// Another instance deletes a user preset while the browser is open: a click or a star on a
// row still acts on the preset that row shows, not on the one now at its number.
TEST_F (BrowserWindow, ARowActsOnThePresetItShowsAfterOthersRenumberThem)
{
    OpenWindow w;
    const auto user = Presets (false).presetsFolder.getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());
    const Presets factory (true);
    // The four files have the same contents, so nothing but the name can tell which one was
    // loaded.
    for (const auto* name : { "Alpha", "Bravo", "Charlie", "Delta" })
        ASSERT_TRUE (user.getChildFile (juce::String (name) + ".tavikSynthPreset")
                         .replaceWithData (factory.presets[1].data, (size_t) factory.presets[1].dataSize));

    PresetEvent ((int) showPresetBrowser, -1, {}).send (w.controller().getEventHandler());
    pump();
    auto& browser = w.window().presetBrowser;
    const int userList = (int) browser.categories.size() - 2; // before the favourites
    ASSERT_EQ (browser.categories[(size_t) userList].name, utf8 ("用户"));
    browser.categoryList->rows[userList]->setSelected (true, false);
    browser._selectCategory (userList, false);
    ASSERT_EQ (browser.objectList->rows[2]->name, "Charlie");

    // The open browser is not told of this. On disk Charlie moves up to the place Bravo had and
    // Delta takes Charlie's, so going by the old number would load Delta.
    ASSERT_TRUE (user.getChildFile ("Bravo.tavikSynthPreset").deleteFile());
    click (*browser.objectList->rows[2]);
    pump();
    // Loading goes on while the synthesizer's timer runs. The wait ends with it, or after 200
    // rounds of 5 ms, so that a stuck load fails the checks below instead of hanging.
    for (int i = 0; i < 200 && w.controller().getSynth()->isTimerRunning(); ++i)
        pump (5);
    EXPECT_EQ (w.controller().plugin.getPresetName(), "Charlie");
    // The expected number comes from a catalogue read after the deletion, since the selection must
    // hold the new number and not the one the row was built with.
    EXPECT_EQ (w.controller().plugin.getSelection().program, Presets (true).getPresetIndex (-1, "Charlie", "User"));

    // Row 2 still shows Charlie, because the click did not rebuild the lists; the star has to find
    // the preset by name as well.
    clickStar (*browser.objectList->rows[2]);
    ASSERT_TRUE (w.controller().plugin.settings.waitUntilStored (5000));
    pump();
    EXPECT_EQ (onDisk(), (model::Favorites { { std::make_pair (std::string ("User"), std::string ("Charlie")) } }));
}
