#pragma once
// The dialog in which the user rewrites a content node's text: the node's name above a
// multi-line editor holding its whole text, OK and Cancel.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include <string>

class TarvoNodeContentDialog final : public NorlaJuceDialogComponent
{
public:
    TarvoNodeContentDialog(const std::wstring& nodeName, const std::wstring& text);

    void SetText(const std::wstring& text);
    std::wstring GetText() const;

    void resized() override;

private:
    TarvoLabel label_{"lblNodeContent", {}};
    TarvoTextEditor editor_{"teNodeContent"};
    juce::FlexBox layout_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoNodeContentDialog)
};
