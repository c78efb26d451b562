#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <FileRaceWorkerPath.h>

// Runs two file race workers at once (each with its own arguments after the worker's path) and
// waits for both: a success only when both started, finished in time and exited with 0. A
// failure carries each worker's output.
inline ::testing::AssertionResult twoRaceWorkersSucceed (const juce::StringArray& firstArguments,
                                                         const juce::StringArray& secondArguments, int timeoutMs)
{
    juce::ChildProcess first, second;
    auto commandFor = [] (const juce::StringArray& arguments)
    {
        juce::StringArray command (TAVIK_FILE_RACE_WORKER);
        command.addArray (arguments);
        return command;
    };
    if (! first.start (commandFor (firstArguments)) || ! second.start (commandFor (secondArguments)))
        return ::testing::AssertionFailure() << "a race worker did not start";
    const auto firstOutput = first.readAllProcessOutput();
    const auto secondOutput = second.readAllProcessOutput();
    if (! first.waitForProcessToFinish (timeoutMs) || ! second.waitForProcessToFinish (timeoutMs))
        return ::testing::AssertionFailure() << "a race worker did not finish in " << timeoutMs << " ms";
    if (first.getExitCode() != 0 || second.getExitCode() != 0)
        return ::testing::AssertionFailure() << "exit codes " << first.getExitCode() << " and " << second.getExitCode()
                                             << "\nfirst: " << firstOutput << "\nsecond: " << secondOutput;
    return ::testing::AssertionSuccess();
}
