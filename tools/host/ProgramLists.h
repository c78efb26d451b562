#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reads a VST3 bundle's units and program lists straight from its edit controller, the way
// a host fills its program menu: the module's factory makes the component and its
// controller, the two are connected, and the controller's IUnitInfo is asked for each list
// and each program's name.
namespace ProgramLists
{
struct List
{
    int id = 0;
    juce::String name;
    int declaredCount = 0;       // the count the list's info gives
    juce::StringArray programs;  // the names read, one per program
    int unreadNames = 0;         // programs whose name the controller refused
};

struct Result
{
    bool read = false;
    juce::String error;
    int rootUnitProgramList = -1; // the root unit's list id (-1: none)
    std::vector<List> lists;
};

Result read (const juce::File& bundle);
} // namespace ProgramLists
