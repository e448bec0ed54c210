#pragma once
// The modal questions and messages of the whole program, shown through the host's front end
// (JUCE windows, or answers scripted by a test or a headless host). Message thread only.
// Icon codes: 1 question, 2 warning, 3 information; anything else shows no icon.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class NorlaJuceDialogComponent;

// Runs the dialog (not owned) modally; the result it reported (1 OK, 0 Cancel in the base), or
// 0 when its window was closed otherwise. Focus goes back to where it was.
int RunDialog(NorlaJuceDialogComponent& dialog, const std::wstring& title, bool resizable = false);

void ShowMessage(int icon, const juce::String& title, const juce::String& message);
// The button texts are shown as given. 1 or 2 for the button pressed, 0 when closed otherwise.
int AskTwoButtons(int icon, const juce::String& title, const juce::String& message, const juce::String& first,
                  const juce::String& second);
// 1 Yes, 2 No, 0 closed otherwise.
int AskYesNo(int icon, const juce::String& title, const juce::String& message);
void ShowMessageWithDetail(int icon, const juce::String& title, const juce::String& message,
                           const juce::String& detail);
int AskYesNoWithDetail(int icon, const juce::String& title, const juce::String& message,
                       const juce::String& detail);
// A one-line field named "text" holding `text`; whatever the answer, `text` is what the field
// held when the dialog closed. 1 Ok, 2 Cancel, 0 closed otherwise.
int AskText(int icon, const juce::String& title, const juce::String& message, std::wstring& text);
