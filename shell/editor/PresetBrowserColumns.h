#pragma once

#include "shell/editor/RowObject.h"

#include <functional>

// The two scrolling columns of the preset browser. A list reports a row by its index among
// its rows, which is also its index among the content's children and in the owner's list.

// The column of category names: one row per category, 36 pixels high.
class CategoryListPanel : public Editor
{
public:
    static constexpr int rowHeight = 36;

    CategoryListPanel();
    ~CategoryListPanel() override;

    // Appends a category row (no star).
    void add (const juce::String& name, const juce::String& detail);
    // Removes and deletes every row.
    void clear();
    // Index of the first selected row; -1 when none is.
    int firstSelectedRow() const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    std::function<void (int)> onCategorySelected;
    juce::OwnedArray<RowObject> rows;
    Panel content;
    juce::Viewport viewport;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryListPanel)
};

// The grid of a category's presets, each row with its favourite star; new rows can fade in
// one after another.
class ObjectListPanel : public Editor, public juce::Timer
{
public:
    static constexpr int rowHeight = 36;
    static constexpr int scrollBarRoom = 15;
    static constexpr int tickMs = 25;

    ObjectListPanel();
    ~ObjectListPanel() override;

    // Appends a row; with `animate` it starts invisible and the fade shows it.
    void add (const juce::String& name, const juce::String& detail, bool favourite, bool animate);
    void clear();
    int firstSelectedRow() const;
    // Columns of the grid: the browser's setting when the parent is the browser, else 4.
    int columns() const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    std::function<void (int)> onRowSelected;
    std::function<void (int)> onSelectedRowClicked;
    std::function<void (int)> onRowDoubleClicked;
    std::function<void (int)> onFavouriteToggled;
    juce::OwnedArray<RowObject> rows;
    Panel content;
    juce::Viewport viewport;
    juce::SmoothedValue<double> fadeIn;

private:
    int indexOf (const RowObject&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectListPanel)
};
