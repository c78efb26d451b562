#pragma once

#include "shell/editor/ListPanel.h"
#include "shell/model/Settings.h"
#include "shell/presets/Presets.h"

#include <memory>
#include <vector>

class MainController;

// What the preset browser shows, built from a catalogue scan and the stored favourites:
// "全部" (every row of the lists after it), one list per catalogue category under its shown
// name, then "收藏夹" (the favourites in stored order). A row's id is the preset's
// catalogue index; a favourite's star is active wherever the preset is listed.
struct PresetBrowserContents
{
    std::vector<ListPanel::Category> categories;
    // Where the current preset is listed in its own category; -1 when it is not.
    int currentCategory = -1;
    int currentRow = -1;

    static PresetBrowserContents build (const Presets& catalogue, const model::Favorites& favourites, int currentIndex);

    // The shown name of a catalogue category: Chinese for the known ones, else unchanged.
    static juce::String categoryDisplayName (const juce::String& catalogueName);

    // The catalogue index of row `row` of list `category`; -1 when either index is outside the lists.
    static int presetIdAt (const std::vector<ListPanel::Category>& lists, int category, int row);

    // Fills the browser and shows it, opened on the current preset's category and row.
    static void show (ListPanel& browser, PresetBrowserContents contents);

    // The browser's answers to clicks, `listed` being the scan the lists were built from. A
    // chosen row selects its preset through the controller's bus, by number, name and
    // category (a row outside the lists asks for nothing); a star adds the preset to the
    // stored favourites or removes it, saved at once.
    static void rowChosen (MainController& controller, const Presets& listed, const std::vector<ListPanel::Category>& lists,
                           int category, int row);
    static void favouriteToggled (MainController& controller, const Presets& listed, const std::vector<ListPanel::Category>& lists,
                                  int category, int row);
};
