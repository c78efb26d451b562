/*
 * Turns a catalogue scan and the stored favourites into the preset browser's lists, fills the
 * browser with them and answers its clicks. build() makes the lists, show() moves them into the
 * browser, and presetIdAt() later turns a clicked category and row back into a catalogue index.
 * That index has meaning only for the scan the lists came from, so both click handlers take that
 * scan and look up the preset's names in it before they act.
 */
#include "shell/editor/PresetBrowserContents.h"

#include "ui/Translated.h"
#include "shell/MainController.h"
#include "shell/events/Events.h"

#include <algorithm>

namespace
{
juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

} // namespace

juce::String PresetBrowserContents::categoryDisplayName (const juce::String& catalogueName)
{
    static const std::pair<const char*, const char*> shown[] = {
        { "Acoustic", "\xe5\x8e\x9f\xe5\xa3\xb0" },
        { "Bass", "\xe8\xb4\x9d\xe6\x96\xaf" },
        { "Chords", "\xe5\x92\x8c\xe5\xbc\xa6" },
        { "Lead", "\xe9\xa2\x86\xe5\xa5\x8f" },
        { "Pads", "\xe9\x93\xba\xe5\x9e\xab" },
        { "Percussive", "\xe6\x89\x93\xe5\x87\xbb\xe4\xb9\x90\xe5\x99\xa8" },
        { "Plucked", "\xe6\x8b\xa8\xe5\xbc\xa6" },
        { "Voice", "\xe8\xaf\xad\xe9\x9f\xb3" },
        { "User", "\xe7\x94\xa8\xe6\x88\xb7" },
    };
    // The match is exact and case-sensitive: "bass" would come back unchanged. The result is for
    // display only; requests and stored favourites carry the catalogue's own name.
    for (const auto& [name, chinese] : shown)
        if (catalogueName == name)
            return translated (chinese);
    return catalogueName;
}

PresetBrowserContents PresetBrowserContents::build (const Presets& catalogue, const model::Favorites& favourites, int currentIndex)
{
    PresetBrowserContents contents;
    auto& lists = contents.categories;

    for (const auto& category : catalogue.categories)
    {
        // A list sits at its category's idx, whatever order the scan gives. A gap stays an empty,
        // unnamed list: with only idx 0 and 2, there are three lists and list 1 is blank.
        const auto at = (size_t) juce::jmax (0, category.idx);
        if (lists.size() <= at)
            lists.resize (at + 1);
        lists[at].name = categoryDisplayName (category.name);
    }

    for (const auto& preset : catalogue.presets)
    {
        // The favourites and the full list are not in yet, so idx is still the position in
        // `lists`.
        if (preset.category == nullptr || preset.category->idx < 0 || preset.category->idx >= (int) lists.size())
            continue;
        auto& objects = lists[(size_t) preset.category->idx].objects;
        if (preset.idx == currentIndex)
        {
            contents.currentCategory = preset.category->idx;
            // Read before the push_back, so the size is the row this preset is about to take:
            // after three rows it is row 3.
            contents.currentRow = (int) objects.size();
        }
        objects.push_back ({ preset.idx, preset.name, {}, false });
    }

    ListPanel::Category favouritesList { translated ("\xe6\x94\xb6\xe8\x97\x8f\xe5\xa4\xb9"), {} };
    for (const auto& [categoryName, presetName] : favourites)
    {
        // Found as a request finds it, in whichever user folder holds it.
        const int found = catalogue.getPresetIndex (-1, fromUtf8 (presetName), fromUtf8 (categoryName));
        if (found < 0)
            continue; // kept in the stored list; the catalogue no longer holds it
        const auto* preset = &catalogue.presets[(size_t) found];
        if (preset->category == nullptr || preset->category->idx < 0 || preset->category->idx >= (int) lists.size())
            continue;

        favouritesList.objects.push_back ({ preset->idx, preset->name, {}, true });
        // The preset's own row was added with its star off. It is marked before the full list
        // copies the rows, so the copies carry the star too.
        for (auto& object : lists[(size_t) preset->category->idx].objects)
            if (object.id == preset->idx)
                object.isFavourite = true;
    }
    // Added only after the loop, so that the bounds check above counts category lists alone.
    lists.push_back (std::move (favouritesList));

    ListPanel::Category all { translated ("\xe5\x85\xa8\xe9\x83\xa8"), {} };
    // The favourites are among these lists, so a favourite has two rows here: one from its
    // category and one from the favourites.
    for (const auto& list : lists)
        all.objects.insert (all.objects.end(), list.objects.begin(), list.objects.end());
    lists.insert (lists.begin(), std::move (all));

    // The list put in front moved each category on by one: a current preset of idx 2 is now in
    // list 3. Its row is unchanged.
    if (contents.currentCategory >= 0)
        ++contents.currentCategory;
    return contents;
}

int PresetBrowserContents::presetIdAt (const std::vector<ListPanel::Category>& lists, int category, int row)
{
    if (category < 0 || category >= (int) lists.size())
        return -1;
    const auto& objects = lists[(size_t) category].objects;
    return row >= 0 && row < (int) objects.size() ? objects[(size_t) row].id : -1;
}

void PresetBrowserContents::show (ListPanel& browser, PresetBrowserContents contents)
{
    browser.categories = std::move (contents.categories);

    auto& column = *browser.categoryList;
    column.clear();
    // One row per list in the same order, so a row's index in the column is also its category's
    // index.
    for (const auto& list : browser.categories)
        column.add (list.name, {});

    // Opened on the current preset's list, or on the first: each list filled is thousands of
    // rows when the user has thousands of presets, so only the one shown is filled.
    const int c = contents.currentCategory, r = contents.currentRow;
    const int opened = c >= 0 && r >= 0 && c < column.rows.size() ? c : 0;
    if (! column.rows.isEmpty())
    {
        // Marks the row without running its onClick; the call after it opens the list directly.
        column.rows[opened]->setSelected (true, false);
        browser._selectCategory (opened, false);
    }

    browser.title = translated ("\xe9\xa2\x84\xe7\xbd\xae");
    browser.tab.titleLabel.component->setText (browser.title, juce::dontSendNotification);
    browser.resized();
    browser.repaint();

    if (c >= 0 && r >= 0)
    {
        auto& grid = *browser.objectList;
        if (r < grid.rows.size())
        {
            // Again selected without notifying, so that showing the browser does not run the row's
            // click callback.
            if (grid.firstSelectedRow() != r)
                grid.rows[r]->setSelected (true, false);
            browser.selectedCategory = c;
            browser.selectedObject = r;
        }
    }

    browser.setVisible (true);
}

void PresetBrowserContents::rowChosen (MainController& controller, const Presets& listed, const std::vector<ListPanel::Category>& lists,
                                       int category, int row)
{
    const int id = presetIdAt (lists, category, row);
    if (id < 0)
        return; // a row outside the lists names no preset
    const auto preset = listed.identityOf (id);
    if (auto* bus = controller.getEventHandler())
        bus->triggerEvent<PresetEvent> ((int) selectPreset, id, juce::String(), preset.name, preset.category, preset.folder);
}

void PresetBrowserContents::favouriteToggled (MainController& controller, const Presets& listed,
                                              const std::vector<ListPanel::Category>& lists, int category, int row)
{
    // The star belongs to the preset the row shows, whatever a fresh scan numbers it now.
    const auto preset = listed.identityOf (presetIdAt (lists, category, row));
    // A favourite is stored by category and name, so an identity that lacks either has nothing to
    // toggle.
    if (preset.name.isEmpty() || preset.category.isEmpty())
        return;

    // Stored in the background: the settings file's lock may be held by another program.
    // The notice comes only while the controller's settings exist.
    controller.plugin.settings.storeFavouritePreset (preset.category.toStdString(), preset.name.toStdString(),
                                                     [&controller] (const juce::String& message)
                                                     { NotificationEvent ({}, message).send (controller.getEventHandler()); });
}
