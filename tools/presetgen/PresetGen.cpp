// Writes the factory presets: one ".tavikSynthPreset" state block per design line.
//   tavik_presetgen <design list> <output folder>
#include "tools/presetgen/PresetDesign.h"
#include <iostream>
#include <map>
#include <set>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tavik_presetgen <design list> <output folder>\n";
        return 2;
    }

    const juce::File list (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    juce::StringArray lines;
    // A list that cannot be read leaves no lines, and the count test at the end then reports the
    // failure.
    list.readLines (lines);

    std::set<juce::String> seen;
    std::map<juce::String, int> perCategory;
    int numFull = 0, written = 0;

    // Also succeeds when the folder already exists.
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    // The first bad line ends the run. Presets written before it stay in the folder.
    try
    {
        for (auto& raw : lines)
        {
            // Only line ends are cut, so spaces inside the fields reach the parser unchanged.
            auto line = raw.trimCharactersAtEnd ("\r\n");
            // A comment needs its '#' in the first column.
            if (line.trim().isEmpty() || line.startsWith ("#"))
                continue;

            auto sound = presetgen::designFromLine (line);
            auto fileName = "Preset_" + sound.category + "_" + sound.name + ".tavikSynthPreset";
            // Two designs with the same category and name would share a file, and the later would
            // replace the earlier.
            if (! seen.insert (fileName).second)
                throw std::runtime_error ("duplicate preset " + fileName.toStdString());

            numFull += sound.full ? 1 : 0;
            ++perCategory[sound.category];

            auto block = presetgen::toStateBlock (sound);
            auto file = outDir.getChildFile (fileName);
            juce::MemoryBlock existing;
            // Leave an unchanged file alone so the resource table is not rebuilt for nothing.
            if (! (file.loadFileAsData (existing) && existing == block))
                if (! file.replaceWithData (block.getData(), block.getSize()))
                    throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
            // Counts presets that were already up to date as well.
            ++written;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "tavik_presetgen: " << e.what() << "\n";
        return 1;
    }

    // The catalogue's shape: 286 sounds in 8 categories, 34 of them in the fuller form.
    const std::map<juce::String, int> expected { { "Acoustic", 33 }, { "Bass", 47 }, { "Chords", 53 }, { "Lead", 55 },
                                                 { "Pads", 20 }, { "Percussive", 20 }, { "Plucked", 38 }, { "Voice", 20 } };
    // Compares each category, so a sound moved from Bass to Lead fails although the total stays at
    // 286. The test follows the writing, so the files are there even when it fails.
    if (perCategory != expected || numFull != 34)
    {
        std::cerr << "tavik_presetgen: design list has " << written << " sounds, " << numFull
                  << " in the full form; expected 286 and 34\n";
        return 1;
    }
    return 0;
}
