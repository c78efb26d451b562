/*
 * Builds the two scrolling lists of a preset browser: a single column of categories and a grid of
 * objects. In both, the rows array owns the rows while a content component inside the viewport
 * shows them, and both keep the same order, so a row's child index is also its row index. Clicks
 * are turned into that index and passed to the owner's callbacks. Filling the grid takes repeated
 * add() calls and then resized(), which finishes the layout; its rows can then fade in one after
 * another on timer ticks.
 */
#include "shell/editor/PresetBrowserColumns.h"

#include "shell/editor/ListPanel.h"

#include <cmath>

namespace
{
bool drawsWithInterfaceLook (const juce::Component& c)
{
    // A component without a look of its own uses its parent's, so the answer can depend on where
    // the panel sits when a row is added. Rows keep the colours chosen then.
    return dynamic_cast<TsLookAndFeel*> (&c.getLookAndFeel()) != nullptr;
}

int firstSelected (const juce::OwnedArray<RowObject>& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->isSelected())
            return i;
    return -1;
}

void removeAllRows (juce::Component& content, juce::OwnedArray<RowObject>& rows)
{
    // Rows are detached before the array deletes them, going backwards so that the remaining
    // indices stay valid.
    for (int i = content.getNumChildComponents(); --i >= 0;)
        content.removeChildComponent (i);
    rows.clear();
}

// The content keeps its position and the width it is given; it is never lower than the list.
void sizeContent (juce::Component& content, int width, int rowsBottom, int listHeight)
{
    content.setBounds (content.getX(), content.getY(), width, juce::jmax (rowsBottom, listHeight));
}
} // namespace

CategoryListPanel::CategoryListPanel()
{
    // Neither bar is shown, but vertical scrolling still works without one.
    viewport.setScrollBarsShown (false, false, true, false);
    // The false leaves ownership of content with this panel.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
}

CategoryListPanel::~CategoryListPanel()
{
    removeAllRows (content, rows);
}

void CategoryListPanel::add (const juce::String& name, const juce::String& detail)
{
    const int n = rows.size();
    // Passes -1 where the object grid passes 1 or 0 for the favourite state.
    auto* row = new RowObject (name, detail, -1);
    row->textColour = juce::Colour (0x99f2f4fbu);
    row->borderColour = TsLookAndFeel::color_background_brighter1;
    row->selectedTextColour = row->hoverTextColour = drawsWithInterfaceLook (*this) ? TsLookAndFeel::color_accent2
                                                                                      : TsLookAndFeel::color_accent1;
    row->setBounds (0, rowHeight * n, getWidth(), rowHeight);
    row->borders = RowObject::bottom;

    // The pointer turns null if the row is deleted, so a late click finds nothing to act on.
    juce::Component::SafePointer<RowObject> self (row);
    row->onClick = [this, self]
    {
        if (self == nullptr)
            return;
        const int i = content.getIndexOfChildComponent (self.getComponent());
        if (i < 0 || i >= rows.size())
            return;
        rows[i]->setSelected (true, false);
        // A click on the category already selected is reported again, unlike in the object grid.
        if (onCategorySelected)
            onCategorySelected (i);
    };

    rows.add (row);
    content.addAndMakeVisible (row);
    sizeContent (content, content.getWidth(), row->getBottom(), getHeight());
    resized();
    repaint();
}

void CategoryListPanel::clear()
{
    removeAllRows (content, rows);
}

int CategoryListPanel::firstSelectedRow() const
{
    return firstSelected (rows);
}

void CategoryListPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x801d2034u));
    g.fillRect (g.getClipBounds());
}

void CategoryListPanel::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children because the viewport covers the whole panel.
    g.setColour (TsLookAndFeel::color_background_brighter1);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
}

void CategoryListPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * i, w, rowHeight);
    viewport.setBounds (0, 0, w, h);
    // Leaves one empty row's height below the last category.
    sizeContent (content, w, rowHeight * (rows.size() + 1), h);
}

ObjectListPanel::ObjectListPanel()
{
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setViewedComponent (&content, false);
    auto& bar = viewport.getVerticalScrollBar();
    for (const auto id : { juce::ScrollBar::trackColourId, juce::ScrollBar::backgroundColourId, juce::ScrollBar::thumbColourId })
        bar.setColour (id, TsLookAndFeel::color_accent1);
    addAndMakeVisible (viewport);
    fadeIn.reset (6);
}

ObjectListPanel::~ObjectListPanel()
{
    stopTimer();
    removeAllRows (content, rows);
}

// The count comes from the direct parent if that is a ListPanel with a positive number, otherwise
// it is 4. It is never 0, so the layout can divide by it.
int ObjectListPanel::columns() const
{
    if (auto* browser = dynamic_cast<const ListPanel*> (getParentComponent()); browser != nullptr && browser->numColumns > 0)
        return browser->numColumns;
    return 4;
}

int ObjectListPanel::indexOf (const RowObject& row) const
{
    const int i = content.getIndexOfChildComponent (&row);
    return i < rows.size() ? i : -1;
}

// Places one row but leaves its detailArea, the closing right border and the exact content height
// to resized(), so call that after the last row.
void ObjectListPanel::add (const juce::String& name, const juce::String& detail, bool favourite, bool animate)
{
    const int n = rows.size();
    const int cols = columns();
    const int colW = (getWidth() - scrollBarRoom) / cols;

    auto* row = new RowObject (name, detail, favourite ? 1 : 0);
    row->selectedTextColour = row->selectedDetailColour = TsLookAndFeel::color_accent1;
    row->textColour = juce::Colour (0xffffffffu);
    row->detailColour = juce::Colour (0x66f2f4fbu);
    row->hoverTextColour = row->hoverDetailColour = drawsWithInterfaceLook (*this) ? TsLookAndFeel::color_accent2
                                                                                     : TsLookAndFeel::color_accent1;
    row->selectedBackgroundColour = juce::Colour (0x33030412u);
    row->backgroundColour = juce::Colour (0xff1d2034u);
    row->borderColour = TsLookAndFeel::color_background_brighter1;
    row->setBounds ((n % cols) * colW, (n / cols) * rowHeight, colW, rowHeight);

    if (animate)
    {
        // An animated row stays invisible until timerCallback() starts its own fade.
        row->alpha.setCurrentAndTargetValue (0.0);
        row->setAlpha (0.0f);
    }

    // Inner columns draw the dividing line on their left; the first column has none.
    row->borders = RowObject::bottom | (n % cols != 0 ? RowObject::left : 0);

    juce::Component::SafePointer<RowObject> self (row);
    row->onClick = [this, self]
    {
        const int i = self != nullptr ? indexOf (*self) : -1;
        if (i < 0)
            return;
        // A click on the selected row leaves the selection alone and goes to a separate callback.
        if (firstSelectedRow() == i)
        {
            if (onSelectedRowClicked)
                onSelectedRowClicked (i);
            return;
        }
        rows[i]->setSelected (true, false);
        if (onRowSelected)
            onRowSelected (i);
    };
    row->onDoubleClick = [this, self]
    {
        const int i = self != nullptr ? indexOf (*self) : -1;
        if (i >= 0 && onRowDoubleClicked)
            onRowDoubleClicked (i);
    };
    row->onFavouriteToggled = [this, self]
    {
        const int i = self != nullptr ? indexOf (*self) : -1;
        if (i >= 0 && onFavouriteToggled)
            onFavouriteToggled (i);
    };

    rows.add (row);
    content.addAndMakeVisible (row);
    // Grown ahead, not row by row: resizing the content tells every row already in it, which
    // made filling a list of thousands of presets quadratic. resized() sets the exact height.
    if (row->getBottom() > content.getHeight())
        sizeContent (content, content.getWidth(), juce::jmax (row->getBottom(), 2 * content.getHeight()), getHeight());
    repaint();
}

void ObjectListPanel::clear()
{
    removeAllRows (content, rows);
}

int ObjectListPanel::firstSelectedRow() const
{
    return firstSelected (rows);
}

void ObjectListPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1d2034u));
    g.fillRect (0, 0, juce::jmax (0, getWidth() - scrollBarRoom), getHeight());
}

void ObjectListPanel::paintOverChildren (juce::Graphics& g)
{
    g.setColour (TsLookAndFeel::color_background_brighter1);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
}

void ObjectListPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int cols = columns();
    const int colW = (w - scrollBarRoom) / cols;
    const int n = rows.size();

    int nameW = 0;
    for (int i = 0; i < n; ++i)
    {
        auto* row = rows[i];
        row->setBounds ((i % cols) * colW, (i / cols) * rowHeight, colW, rowHeight);
        // Rounded up so that the widest name still fits in whole pixels.
        nameW = juce::jmax (nameW, (int) std::ceil (row->font.getStringWidthFloat (row->name)));
    }
    nameW += 10;

    // An unfilled last line closes with a right border.
    if (n >= 1 && (n - 1) % cols < cols - 1)
        rows[n - 1]->borders |= RowObject::right;

    viewport.setBounds (0, 0, w, h);
    // Six rows in 4 columns give 2 lines. Eight give 3, so a full last line leaves a spare one
    // below it.
    sizeContent (content, w, rowHeight * (n / cols + 1), h);

    // Every second text starts in one column, right of the longest name.
    for (auto* row : rows)
    {
        // A longest name of 84 gives nameW = 94 and x = 114; a row 200 wide then leaves 86 for the
        // detail, and a row narrower than x leaves 0.
        const int x = juce::jmin (row->getWidth(), 20) + nameW;
        row->detailArea = { x, 0, juce::jmax (0, row->getWidth() - x), row->getHeight() };
    }
}

void ObjectListPanel::timerCallback()
{
    if (fadeIn.isSmoothing())
        fadeIn.getNextValue();
    else
        stopTimer();

    const double v = fadeIn.getCurrentValue();
    const int n = rows.size();
    // The fade runs down the list: with 12 rows and v = 0.5, rows 0 to 6 have been started. The
    // tick that stops the timer still passes through here, so the final value is applied too.
    for (int i = 0; i <= v * n && i < n; ++i)
    {
        auto* row = rows[i];
        // Rows already heading for full opacity are left alone, so each tick starts only the newly
        // reached ones.
        if (row->alpha.getTargetValue() != 1.0)
        {
            row->alpha.setTargetValue (1.0);
            row->startTimerUnlessRunning();
        }
    }
    repaint();
}
