// Draws every shipped wave table as the synthesizer loads it (decoded and reduced), one PNG
// per category: each wave a cell with its playing frames stacked from front (first frame)
// to back (last), so the sweep of the position control can be seen at a glance.

#include "synth/WaveLibrary.h"
#include "synth/WaveLoading.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr int cellWidth = 300, cellHeight = 190, columns = 4, frameLength = 1024;

// Integer division passes on whole frames only, and channel 0 alone decides the count.
int playingFrames (const juce::AudioBuffer<float>& buffer)
{
    return WaveLoader::countPlayingFrames (buffer.getReadPointer (0), buffer.getNumSamples() / frameLength, frameLength);
}

void drawWave (juce::Graphics& g, juce::Rectangle<float> area, const juce::AudioBuffer<float>& buffer, const juce::String& name)
{
    g.setColour (juce::Colour (0xff1b1d2a));
    g.fillRect (area.reduced (2.0f));

    const int frames = playingFrames (buffer);
    g.setColour (juce::Colours::white);
    g.setFont (13.0f);
    g.drawText ("\"" + name + "\"  " + juce::String (frames) + (frames == 1 ? " frame" : " frames"),
                area.removeFromTop (18.0f).reduced (6.0f, 0.0f), juce::Justification::centredLeft);

    // At most 24 frames are drawn, spread over the whole wave; later frames sit higher and
    // further right, drawn first so the front frame stays on top.
    const int drawn = juce::jmin (frames, 24);
    // The title strip has already been taken off the top of area, so the plot starts below it.
    const auto plot = area.reduced (8.0f, 6.0f);
    // Room kept free for the stacking offset. The back frame is shifted right by all of depthX and
    // so ends exactly at the plot's right edge.
    const float depthX = plot.getWidth() * 0.18f, depthY = plot.getHeight() * 0.35f;
    const float w = plot.getWidth() - depthX, h = plot.getHeight() - depthY;
    const float* s = buffer.getReadPointer (0);

    for (int i = drawn - 1; i >= 0; --i)
    {
        // Spreads the picks evenly and includes both the first and the last frame: with 64 frames
        // and 24 drawn, i = 1 gives frame 3 and i = 23 gives frame 63. With no frames the loop
        // does not run and only the title appears.
        const int f = drawn > 1 ? (int) std::lround ((double) i * (frames - 1) / (drawn - 1)) : 0;
        const float t = drawn > 1 ? (float) i / (float) (drawn - 1) : 0.0f;
        const float x0 = plot.getX() + t * depthX;
        const float yMid = plot.getBottom() - h * 0.5f - t * depthY;

        juce::Path path;
        // Every fourth sample gives 256 points over roughly 233 pixels, about one per pixel.
        for (int k = 0; k < frameLength; k += 4)
        {
            const float x = x0 + w * (float) k / (float) frameLength;
            // Screen y grows downward, hence the minus. A full-scale sample reaches 0.45 of h from
            // the middle, which leaves a small margin.
            const float y = yMid - 0.45f * h * s[f * frameLength + k];
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        // The hue moves from 0.55 at the front to 0.15 at the back; frames behind the front one
        // are translucent and thinner.
        g.setColour (juce::Colour::fromHSV (0.55f - 0.4f * t, 0.7f, 1.0f, i == 0 ? 1.0f : 0.55f));
        g.strokePath (path, juce::PathStrokeType (i == 0 ? 1.6f : 1.0f));
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: waveview <output folder>\n";
        return 2;
    }
    // Keeps JUCE initialised until main returns. The variable shares the namespace's name, but
    // juce:: still finds the namespace because lookup before :: ignores variables.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const auto library = WaveLibrary::getShared();
    for (const auto& category : library->getPresets().categories)
    {
        // Collects only waves that have a buffer, so the grid has no gaps and the dereference in
        // the drawing loop is valid.
        std::vector<const WaveData*> waves;
        for (const auto& wave : category.waves)
            if (library->findWaveBuffer (wave.id) != nullptr)
                waves.push_back (&wave);
        if (waves.empty())
            continue;

        // Rounds up: 5 waves in 4 columns need (5 + 3) / 4 = 2 rows.
        const int rows = ((int) waves.size() + columns - 1) / columns;
        juce::Image image (juce::Image::RGB, columns * cellWidth, rows * cellHeight + 30, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff10121b));
        g.setColour (juce::Colours::white);
        g.setFont (18.0f);
        g.drawText (category.name, 8, 4, 400, 24, juce::Justification::centredLeft);

        for (size_t i = 0; i < waves.size(); ++i)
        {
            // Cells fill row by row below the 30-pixel heading: index 5 lands in column 1, row 1,
            // at x = 300, y = 220.
            const juce::Rectangle<float> cell ((float) ((int) i % columns * cellWidth), (float) (30 + (int) i / columns * cellHeight),
                                               (float) cellWidth, (float) cellHeight);
            drawWave (g, cell, *library->findWaveBuffer (waves[i]->id), waves[i]->name);
        }

        const auto file = folder.getChildFile ("Waves_" + category.name + ".png");
        // FileOutputStream appends to an existing file, so an old picture has to go first or the
        // new data would follow it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::cerr << "waveview: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    return 0;
}
