#pragma once
// The replaceable front end behind every alert, modal dialog, file chooser and progress bar:
// interactive (JUCE windows) or scripted (answers queued in advance, every text recorded).

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace host
{
enum class AlertIcon : int
{
    None = 0,
    Question = 1,
    Warning = 2,
    Information = 3,
    Error = 4,
};

struct AlertRequest
{
    std::wstring title;
    std::wstring message;
    // Button texts, first to last; an empty list means one "OK" button.
    std::vector<std::wstring> buttons;
    // 1-based index of the default button.
    int defaultButton = 1;
    AlertIcon icon = AlertIcon::None;
};

struct FileRequest
{
    enum class Mode
    {
        Open,
        Save,
        Folder,
    };
    Mode mode = Mode::Open;
    std::wstring title;
    juce::File initial;
    // Wildcards separated by ';', for example "*.indd;*.idml"; empty for every file.
    std::wstring patterns;
};

class TARVO_HOST_API UIFrontEnd
{
public:
    virtual ~UIFrontEnd();

    // The 1-based index of the chosen button.
    virtual int Alert(const AlertRequest& request) = 0;
    // Shows the component modally; the result code is what the dialog ended with.
    virtual int RunModal(juce::Component& content, const std::wstring& title) = 0;
    // Nothing when the user cancelled.
    virtual std::optional<juce::File> ChooseFile(const FileRequest& request) = 0;
    // Several files to open at once, in the order the chooser gives them; empty when the user
    // cancelled.
    virtual std::vector<juce::File> ChooseFilesToOpen(const FileRequest& request) = 0;

    virtual void ProgressBegan(int id, const std::wstring& title, double maximum) = 0;
    virtual void ProgressChanged(int id, double position, const std::wstring& text) = 0;
    virtual void ProgressEnded(int id) = 0;
};
} // namespace host
