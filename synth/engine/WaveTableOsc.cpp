#include "synth/engine/WaveTableOsc.h"

WaveTableSet& WaveTableOsc::editTables()
{
    // Sets handed out through getTables() are read by others: write into a private copy.
    if (tables == nullptr || tables.use_count() != 1 || ! tablesBuiltHere)
    {
        tables = std::make_shared<WaveTableSet> (tables != nullptr ? *tables : WaveTableSet {});
        tablesBuiltHere = true;
    }
    return const_cast<WaveTableSet&> (*tables);  // made non-const by make_shared above
}

void WaveTableOsc::syncTableCounts() noexcept
{
    numFrames = tables != nullptr ? tables->numFrames : 0;
    numTables = tables != nullptr ? tables->numTables() : 0;
    if (numTables == 0)
        numFrames = 0;
    topFrequenciesAscend = numTables > 0;
    for (int k = 1; k < numTables; ++k)
        if (! (tables->frames[0][(size_t) k - 1].topFreq <= tables->frames[0][(size_t) k].topFreq))
            topFrequenciesAscend = false;
    selectTable();
}
