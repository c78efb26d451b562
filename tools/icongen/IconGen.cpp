// Renders an SVG file into a square PNG: tavik_icongen <in.svg> <out.png> <size in pixels>.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: tavik_icongen <in.svg> <out.png> <size>\n";
        return 2;
    }

    // Declared first so that it outlives the drawing and image objects below.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File source (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    // Text that is not a number gives 0, which the size test below rejects.
    const int size = juce::String (argv[3]).getIntValue();

    const auto drawing = juce::Drawable::createFromSVGFile (source);
    if (drawing == nullptr || size <= 0 || size > 4096)
    {
        std::cerr << "tavik_icongen: cannot render " << argv[1] << " at size " << argv[3] << "\n";
        return 1;
    }

    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        // The inner scope destroys the graphics context, finishing its drawing, before the image
        // is encoded.
        juce::Graphics g (image);
        // Proportions are kept: a drawing twice as wide as high fills 64 by 32 pixels of a 64
        // pixel image, with 16 transparent rows above and below.
        drawing->drawWithin (g, juce::Rectangle<float> ((float) size, (float) size), juce::RectanglePlacement::centred, 1.0f);
    }

    target.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old one must go first.
    target.deleteFile();
    juce::FileOutputStream out (target);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "tavik_icongen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
