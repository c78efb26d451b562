#pragma once

#include "shell/AsyncEventManager.h"
#include "shell/editor/ComponentTransformer.h"
#include "shell/editor/PresetBrowserColumns.h"

#include <functional>
#include <memory>
#include <vector>

// The text of the browser's title tab. Its own font (17.5) sizes the tab; it draws with a
// default font of height 14, whose typeface the look and feel chooses.
class LPLabel : public juce::Label
{
public:
    void paint (juce::Graphics&) override;
};

// The preset browser: a full-window overlay with a vertical title tab, a column of
// categories, a grid of the chosen category's rows with favourite stars, and an OK button.
// It knows nothing of presets: the owner gives it named lists, and it reports clicks.
class ListPanel : public Editor
{
public:
    struct Object
    {
        int id = -1;
        juce::String name;
        juce::String detail;
        bool isFavourite = false;
    };

    struct Category
    {
        juce::String name;
        std::vector<Object> objects;
    };

    class TabComponent : public Panel
    {
    public:
        TabComponent();
        void paint (juce::Graphics&) override;
        // Takes the size of the title: as wide as the font is high, as high as the text is long.
        void resized() override;

        ComponentTransformer<juce::Label> titleLabel;
    };

    class LPTextButton : public juce::TextButton
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    };

    ListPanel();
    ~ListPanel() override;

    // Shows the rows of category `index`; false (nothing changed) when there is no such category.
    // The category column is not touched: callers select its row themselves.
    bool _selectCategory (int index, bool animate);

    void paint (juce::Graphics&) override;
    void resized() override;

    // Hides the browser and tells the owner.
    void close();

    std::function<void (int category, int object)> onSelectedObjectClicked;
    std::function<void (int category, int object)> onObjectSelected;
    std::function<void (int category, int object)> onFavouriteToggled;
    std::function<void()> onClose;
    juce::String title;
    std::vector<Category> categories;
    std::unique_ptr<CategoryListPanel> categoryList;
    std::unique_ptr<ObjectListPanel> objectList;
    int selectedCategory = -1;
    int selectedObject = -1;
    LPTextButton okButton;
    TabComponent tab;
    int numColumns = 4;
    // Declared last, so it goes first: a pending rebuild never runs on a half-destroyed panel.
    AsyncEventManager asyncEventManager;

private:
    void favouriteToggled (int row);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListPanel)
};
