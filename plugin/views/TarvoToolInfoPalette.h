#pragma once
// The text-info palette: a diagnostic read-only text of what the plug-in knows of the current
// selection: the tag of a text selection, the stored data of the selected frames with the tag of
// the selected box, or the stored data of the page in the front window when nothing is selected.
// At most one exists.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"

#include <memory>
#include <string>

namespace host
{
class Document;
}

class TarvoToolInfoPalette final : public JuceIDPanel, public NorlaPostInit
{
public:
    TarvoToolInfoPalette();
    ~TarvoToolInfoPalette() override;

    static TarvoToolInfoPalette* GetInstance();

    // The front document (null: none) and the host's selection of it.
    void UpdateFromSelection(host::Document* front);
    // No document is open.
    void ClearText();
    // What the selection shows, as UpdateFromSelection puts it into the text area.
    static std::wstring DescribeSelection(host::Document* front);

    juce::TextEditor& GetTextArea() { return *text_; }

    juce::Point<int> ConstrainSize(juce::Point<int> proposed) override;
    void resized() override;
    void PostInit() override;

private:
    std::unique_ptr<juce::TextEditor> text_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoToolInfoPalette)
};
