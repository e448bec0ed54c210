#pragma once
// The virtual-path import palette's content: the virtual path and the registration tag of the
// selected frames of the front server document, and the import that downloads each frame's
// file beside the document and places it.

#include "host/kernel/HostTypes.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TarvoImportComponent final : public juce::Component,
                                   public juce::Button::Listener,
                                   public juce::ComboBox::Listener,
                                   public juce::TextEditor::Listener
{
public:
    TarvoImportComponent();
    ~TarvoImportComponent() override;

    // Re-reads the selection of the document (a null reference when none is in front).
    void UpdateFromSelection(const host::UIDRef& document);
    // Lists the virtual paths of the CE (of every CE for 0); nothing when it is the current one.
    void FillVirtualPaths(int32_t ceId);
    void ImportVirtualPaths();
    void OnVirtualPathChanged();
    void OnRegistrationTagChanged();

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    juce::ComboBox& GetPathCombo() { return pathCombo_; }
    juce::TextEditor& GetTagEditor() { return tagEditor_; }
    juce::TextButton& GetImportButton() { return import_; }

private:
    juce::Label pathLabel_, tagLabel_;
    juce::ComboBox pathCombo_;
    juce::TextEditor tagEditor_;
    juce::TextButton import_;
    host::UIDRef document_;
    int32_t currentCE_ = -1;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoImportComponent)
};
