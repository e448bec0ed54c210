#pragma once
// JUCE for a test program: its message thread is the test's main thread, as it is the host's
// main thread in the runner. An object of a class with JUCE's leak detector that is never
// deleted fails the program at exit. A program that needs JUCE adds the environment once, in a file of
// its own, with the options of what it tests:
//     const auto* const environment = AddJuceTestEnvironment({.readyXml = true});

#include <filesystem>

#include <gtest/gtest.h>

struct JuceTestOptions
{
    // X errors about windows that are already gone are logged, not fatal, as in the host.
    bool tolerateXErrors = true;
    // The XML library is ready for the whole run, as the plug-in makes it ready when it loads.
    bool readyXml = false;
    // When set, the log goes to this folder under HOME before any test runs, where the
    // plug-in's load would put it, so steps that fail before a load log there too.
    std::filesystem::path logFolderUnderHome;
};

testing::Environment* AddJuceTestEnvironment(JuceTestOptions options = {});
