/*
 * Gives the preset chooser the second quarter of the strip's width, within a 2 px border.
 */
#include "synth/editor/sections/HeaderComp.h"

HeaderComp::HeaderComp()
{
    addAndMakeVisible (presetComp);
}

void HeaderComp::resized()
{
    const int innerW = std::max (getWidth() - 4, 0);
    const int innerH = std::max (getHeight() - 4, 0);
    presetComp.setBounds ((int) (0.25 * innerW) + 2, 2, (int) (0.25 * innerW), innerH);
}
