#pragma once

// Drawing tests write what they drew to <build>/snapshots/<name>.png, so a person can look.
#include <juce_gui_basics/juce_gui_basics.h>

// The test binary lives in the build folder (build/<flavour>/), so the folder is found from
// it; no compile definition, so adding the helper does not rebuild every test.
inline juce::File snapshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("snapshots");
}

// Writes the image as <name>.png (a name may hold sub-folders) and returns the file written.
inline juce::File saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto file = snapshotFolder().getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! image.isValid() || ! png.writeImageToStream (image, out))
        return {};
    return file;
}

// Renders the component at scale 1 (headless), writes it and returns the rendered image
// for pixel checks.
inline juce::Image saveSnapshot (juce::Component& component, const juce::String& name)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    saveSnapshot (image, name);
    return image;
}
