/*
 * Fills a grid of rows from the chosen entry of `categories` and hands what the user does there to
 * the owner as a pair of category and row numbers. Row numbers in the grid are positions in that
 * category's `objects`, so both must be filled in the same order. The last category serves as the
 * favourites list: toggling a star edits it here, after the owner has been told. The grid is then
 * rebuilt through the event queue, not inside the click.
 */
#include "shell/editor/ListPanel.h"

#include "ui/Translated.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr int margin = 10;
} // namespace

void LPLabel::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (14.0f));
    g.setColour (findColour (juce::Label::textColourId));
    g.drawText (getText(), getLocalBounds(), getJustificationType(), true);
}

ListPanel::TabComponent::TabComponent() : titleLabel (std::make_unique<LPLabel>())
{
    titleLabel.setInterceptsMouseClicks (false, false);
    auto& text = *titleLabel.component;
    text.setJustificationType (juce::Justification::centred);
    text.setFont (juce::Font (17.5f));
    text.setColour (juce::Label::textColourId, TsLookAndFeel::color_accent1);
    titleLabel.quarterTurns += 3;
    // Three quarter turns one way equal one the other way; the turn is applied by this call, not
    // by changing the count.
    titleLabel.updateTransform();
    addAndMakeVisible (titleLabel);
}

void ListPanel::TabComponent::paint (juce::Graphics& g)
{
    TsLookAndFeel::drawFancyTab (g, TsLookAndFeel::color_background_brighter1, getLocalBounds(), 10, 0, false);
}

// setSize calls back into this method when the size changes; the second pass finds the size
// already right, so the recursion ends there.
void ListPanel::TabComponent::resized()
{
    auto& text = *titleLabel.component;
    const auto font = text.getFont();
    const int tw = (int) std::ceil (font.getStringWidthFloat (text.getText()));
    // A font 17.5 high gives 19.5, cut to 19; a text 60 wide then makes a tab of 19 by 80.
    setSize ((int) (font.getHeight() + 2.0f), tw + 20);

    // The square turned a quarter anticlockwise: the title reads upwards, its line a little
    // right of the tab's middle, clipped to the tab.
    const int w = getWidth();
    // With w 19 and tw 60 this is 9 - 37 + 3 = -25, so the 75 wide square is centred on 12.5,
    // against 9.5 for the tab.
    titleLabel.setBounds (w / 2 + (-15 - tw) / 2 + 3, 0, tw + 15, tw + 15);
}

void ListPanel::LPTextButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    setState (juce::Button::buttonOver);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ListPanel::LPTextButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    setState (juce::Button::buttonNormal);
    setMouseCursor (juce::MouseCursor::ParentCursor);
}

// Both state flags are ignored, so hovering or pressing changes the mouse cursor but not the
// drawing.
void ListPanel::LPTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds();
    g.setColour (juce::Colour (0xff1c1d2fu));
    g.fillRoundedRectangle (area.toFloat(), 2.0f);
    g.setColour (juce::Colour (0xccf2f4fbu));
    g.setFont (juce::Font (10.0f));
    g.drawText (getButtonText(), area, juce::Justification::centred, true);
}

ListPanel::ListPanel()
    : categoryList (std::make_unique<CategoryListPanel>()),
      objectList (std::make_unique<ObjectListPanel>())
{
    okButton.setButtonText (translated ("\xe7\xa1\xae\xe5\xae\x9a").toUpperCase());

    categoryList->onCategorySelected = [this] (int i) { _selectCategory (i, true); };

    objectList->onRowSelected = [this] (int r)
    {
        // Both fields are written before the owner is called, so a handler that reads them sees
        // the new choice. Picking a category alone leaves them as they are, which lets
        // _selectCategory mark the old row again when its category returns.
        selectedObject = r;
        selectedCategory = categoryList->firstSelectedRow();
        if (onObjectSelected)
            onObjectSelected (selectedCategory, r);
    };
    objectList->onSelectedRowClicked = [this] (int r)
    {
        selectedObject = r;
        selectedCategory = categoryList->firstSelectedRow();
        if (onSelectedObjectClicked)
            onSelectedObjectClicked (selectedCategory, r);
    };
    objectList->onRowDoubleClicked = [this] (int)
    {
        // Goes through the button's handler instead of calling close(), so an owner that replaces
        // onClick changes the double click too.
        if (okButton.onClick)
            okButton.onClick();
    };
    objectList->onFavouriteToggled = [this] (int r) { favouriteToggled (r); };
    okButton.onClick = [this] { close(); };

    // Return and Escape act as OK while the browser shows.
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    addAndMakeVisible (*categoryList);
    addAndMakeVisible (*objectList);
    addAndMakeVisible (okButton);
    addAndMakeVisible (tab);
}

ListPanel::~ListPanel()
{
    // Stops the ticks that _selectCategory may have started before any member is destroyed.
    objectList->stopTimer();
}

void ListPanel::close()
{
    // Hidden first, so onClose already finds the browser invisible.
    setVisible (false);
    if (onClose)
        onClose();
}

bool ListPanel::_selectCategory (int index, bool animate)
{
    if (index < 0 || index >= (int) categories.size())
        return false;

    auto& list = *objectList;
    list.clear();
    for (const auto& object : categories[(size_t) index].objects)
        list.add (object.name, object.detail, object.isFavourite, animate);

    // The remembered row is marked only in its own category and only if it still exists: with row
    // 4 remembered and a list shrunk to 4 rows, 4 < 4 fails and nothing is marked.
    if (selectedCategory == index && selectedObject >= 0 && selectedObject < list.rows.size()
        && list.firstSelectedRow() != selectedObject)
        list.rows[selectedObject]->setSelected (true, false);

    // The rows are new even when the list keeps its bounds, so the layout is run by hand.
    list.resized();

    if (animate)
    {
        // The value must drop to 0 before the new target is set: a list already at 1 would
        // otherwise have nothing to fade. A timer that is already running is left to carry on.
        list.fadeIn.setCurrentAndTargetValue (0.0);
        list.fadeIn.setTargetValue (1.0);
        if (! list.isTimerRunning())
            list.startTimer (ObjectListPanel::tickMs);
    }
    return true;
}

void ListPanel::favouriteToggled (int r)
{
    const int c = categoryList->firstSelectedRow();
    // Without a selected category (or with a row the lists no longer hold) there is nothing to toggle.
    if (c < 0 || c >= (int) categories.size() || r < 0 || r >= (int) categories[(size_t) c].objects.size())
        return;

    // Reported before the lists change, so the owner reads the row that was clicked: turning
    // a star off in the favourites list removes that very row from the list.
    if (onFavouriteToggled)
        onFavouriteToggled (c, r);

    auto& object = categories[(size_t) c].objects[(size_t) r];
    object.isFavourite = ! object.isFavourite;
    // A copy, because `object` may lie in the very vector changed below, where adding or erasing
    // can invalidate the reference.
    const auto toggled = object;

    // The range check on `c` has shown that there is at least one category, so back() is valid.
    auto& favourites = categories.back().objects;
    if (toggled.isFavourite)
    {
        favourites.push_back (toggled);
    }
    else
    {
        const auto same = std::find_if (favourites.begin(), favourites.end(),
                                        [&toggled] (const Object& o) { return o.id == toggled.id; });
        // Matched by id, since the row number in another category says nothing about the place in
        // this list. An id that is not found leaves the list alone.
        if (same != favourites.end())
            favourites.erase (same);
    }

    // The clicked row is rebuilt one turn later, once its click has been handled.
    asyncEventManager.triggerEvent ([this, c] (long long)
    {
        // Checked again because the column may have been refilled between the click and this turn.
        if (c >= 0 && c < categoryList->rows.size())
        {
            categoryList->rows[c]->setSelected (true, false);
            _selectCategory (c, false);
        }
    });
}

// Strips are cut off one after another, each limited to what is left, so a tiny window gives empty
// areas and not negative ones. At 900 by 600 the inner area is 880 by 580: the categories get x
// 40, width 137, and the grid x 177, width 713, both 520 high, ending at the right margin, 890.
void ListPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int W = juce::jmax (0, w - 2 * margin), H = juce::jmax (0, h - 2 * margin);
    const int bottom = juce::jmin (H, 50);
    const int H2 = H - bottom;
    const int tabW = juce::jmin (W, 20);
    const int W2 = W - tabW;
    const int gapT = juce::jmin (H2, 10);
    const int H3 = H2 - gapT;
    const int catW = juce::jmin (W2, 147);
    const int W3 = W2 - catW;
    const int gapL = juce::jmin (catW, 10);

    categoryList->setBounds (margin + tabW + gapL, margin + gapT, catW - gapL, H3);
    objectList->setBounds (margin + tabW + catW, margin + gapT, W3, H3);
    const int okW = juce::jmin (W, 70);
    okButton.setBounds (W - okW - 5, margin + H2 + (bottom - 20) / 2, okW, 20);

    tab.resized();
    // Only the position given here lasts: the tab's own resized() puts the size of the title back.
    tab.setBounds (margin, margin, tabW, juce::jmin (H, 140));
}

void ListPanel::paint (juce::Graphics& g)
{
    const int W = juce::jmax (0, getWidth() - 2 * margin), H = juce::jmax (0, getHeight() - 2 * margin);
    const int tabW = juce::jmin (W, 20);
    // The height the title gave the tab in resized(), so the painted shape follows the length of
    // the text.
    const int tabH = tab.getHeight();
    const auto body = TsLookAndFeel::color_background_brighter1;

    g.fillAll (TsLookAndFeel::color_background);
    g.setColour (body);
    g.fillRoundedRectangle ((float) (tabW + margin), (float) margin, (float) (W - tabW), (float) H, 5.0f);
    TsLookAndFeel::drawFancyTab (g, body, { margin, margin, tabW, juce::jmin (H, tabH + 10) }, 10, 0, true);
    g.setColour (body);
    // Runs from x 20 to 40, across the body's left edge at 30, and so covers its rounded top
    // corner and joins tab and body into one shape.
    g.fillRect (tabW, margin, tabW, juce::jmax (0, juce::jmin (H, tabH + 10) - 10));
}
