#pragma once
// Answers to the dialogs the menu actions open, queued on the scripted front end.

#include "host/ui/ScriptedFrontEnd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// The next error dialog is closed; its message goes to `message`.
inline void CatchErrorDialog(host::ScriptedFrontEnd& ui, std::wstring& message)
{
    ui.QueueDialogAnswer(
        [&message](juce::Component& dialog)
        {
            std::vector<juce::Component*> pending{&dialog};
            while (!pending.empty())
            {
                juce::Component* next = pending.back();
                pending.pop_back();
                if (auto* label = dynamic_cast<juce::Label*>(next);
                    label != nullptr && next->getName() == "ErrorLabel")
                    message = label->getText().toWideCharPointer();
                for (juce::Component* child : next->getChildren())
                    pending.push_back(child);
            }
            return 1;
        });
}

// The next text question is answered Ok with the text.
inline void AnswerText(host::ScriptedFrontEnd& ui, const std::wstring& text)
{
    ui.QueueDialogAnswer(
        [text](juce::Component& dialog)
        {
            for (juce::Component* child : dialog.getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*>(child);
                    field != nullptr && field->getName() == "text")
                    field->setText(juce::String(text.c_str()), false);
            return 1;
        });
}
