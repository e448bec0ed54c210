#pragma once
// The library kind's import: "*.indl" files chosen by the user become server libraries.

#include <juce_core/juce_core.h>

#include <vector>

// The files the user picks in the host's chooser; empty when cancelled.
std::vector<juce::File> ChooseLibraryFiles();
// One SCImportLibraries with a record per existing file, in order; files that are gone, and
// files the host cannot open as a library, are named in a warning each and not sent, and with
// none left nothing is sent. True when the server took the libraries.
bool ImportLibraryFiles(const std::vector<juce::File>& files);
