#pragma once
// What the binary dialogs share: their file choosers and their warnings.

#include "common/ui/Translated.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

// A chooser of one existing file, typed or browsed, starting in the folder the last editable
// file came from.
std::unique_ptr<juce::FilenameComponent> MakeBinaryFileChooser(const juce::String& id);
// Names the widget and gives it the same component ID, so scripts find it.
void NameWidget(juce::Component& widget, const juce::String& id);
// A warning alert titled with the translated text and no message.
void WarnTitled(const wchar_t* title);
// Whether the chooser names an existing file.
bool ChosenFileExists(const juce::FilenameComponent& chooser);
// Stores the folder of the chooser's file as where the next choosers start.
void RememberFolderOf(const juce::FilenameComponent& chooser);
std::wstring ChosenPath(const juce::FilenameComponent& chooser);
