#include <gtest/gtest.h>

#include "TestPaths.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace
{
std::string run (const std::string& command)
{
    std::string out;
    if (auto* pipe = popen (command.c_str(), "r"))
    {
        char buffer[4096];
        while (const auto n = fread (buffer, 1, sizeof (buffer), pipe))
            out.append (buffer, n);
        pclose (pipe);
    }
    return out;
}
} // namespace

// The file compiled for AVX runs only after the processor was asked, so it must share no code
// with other files: a function it defines that others may call (an inline one the linker keeps
// one copy of, say) could run AVX instructions anywhere. Its static initialisers run at load,
// before anyone asks, so they hold no AVX instruction either.
TEST (PathPairWide, AvxCodeRunsOnlyThroughItsEntryPoint)
{
    const std::string object = std::string (TAVIK_BUILD_DIR) + "/CMakeFiles/TavikSynth.dir/synth/engine/PathPairWide.cpp.o";
    ASSERT_TRUE (std::filesystem::exists (object)) << object;

    // Code others can see: global (T), weak (W) or unique (u) functions and objects; V marks the
    // exception personality's data reference, which every C++ file shares.
    std::set<std::string> shared;
    std::istringstream symbols (run ("nm --defined-only -C '" + object + "'"));
    for (std::string line; std::getline (symbols, line);)
    {
        if (line.size() < 19 || line.find ("__gxx_personality") != std::string::npos)
            continue;
        const char type = line[17];
        if (type == 'T' || type == 'W' || type == 'u' || type == 'V' || type == 'D' || type == 'B' || type == 'R')
            shared.insert (line.substr (19));
    }
    EXPECT_EQ (shared, std::set<std::string> { "pathpairwide::runVoicePair(VoicePairRun&)" });

    // The static initialisers' instructions: none VEX-encoded (their mnemonics start with v).
    std::istringstream code (run ("objdump -d --no-show-raw-insn '" + object + "'"));
    bool inInitialiser = false;
    int initialisers = 0;
    for (std::string line; std::getline (code, line);)
    {
        if (line.find ("<_GLOBAL__sub_I") != std::string::npos && line.back() == ':')
        {
            inInitialiser = true;
            ++initialisers;
            continue;
        }
        if (line.empty() || line.back() == ':')
        {
            inInitialiser = false;
            continue;
        }
        const auto tab = line.find ('\t');
        if (inInitialiser && tab != std::string::npos)
            EXPECT_NE (line[tab + 1], 'v') << line;
    }
    EXPECT_LE (initialisers, 1);
}
