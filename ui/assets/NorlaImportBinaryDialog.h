#pragma once
// The dialog that uploads files as a binary asset: a new binary, or a new version of one the user
// has checked out. A binary has an editable file and an exchange file (the one layouts place),
// at least one of them, and the exchange file may be the editable one. OK uploads and closes
// only when the server created or updated the binary.

#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include <cstdint>
#include <memory>

class NorlaImportBinaryDialog final : public NorlaJuceDialogComponent,
                                      public juce::ComboBox::Listener,
                                      public juce::FilenameComponentListener
{
public:
    static constexpr int kWidth = 510;
    static constexpr int kHeight = 394;

    // mode 1 checks a binary in; context goes to the server with the binary's state question.
    NorlaImportBinaryDialog(int32_t binaryId, int32_t mode, int32_t context);
    ~NorlaImportBinaryDialog() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    bool Validate() override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void filenameComponentChanged(juce::FilenameComponent* chooser) override;

    // The binary created or updated by the last upload (0 before one worked).
    int32_t GetBinaryId() const { return binaryId_; }

private:
    void LoadBinary();
    void EditableToggled();
    void ExchangeToggled();
    void SameFileToggled();
    // The first failed check's warning, or none.
    const wchar_t* FirstFailedCheck() const;
    bool Upload();

    int32_t binaryId_;
    int32_t mode_;
    int32_t context_;
    TarvoLabel nameLabel_;
    TarvoTextEditor nameEditor_;
    TarvoLabel editableOptionLabel_;
    TarvoToggle editableToggle_;
    TarvoLabel editableFileLabel_;
    std::unique_ptr<juce::FilenameComponent> editableChooser_;
    TarvoLabel fileTypeLabel_;
    TarvoComboBox fileTypeCombo_;
    TarvoLabel stageLabel_;
    TarvoComboBox stageCombo_;
    TarvoLabel exchangeOptionLabel_;
    TarvoToggle exchangeToggle_;
    TarvoLabel sameFileLabel_;
    TarvoToggle sameFileToggle_;
    TarvoLabel exchangeFileLabel_;
    std::unique_ptr<juce::FilenameComponent> exchangeChooser_;
    FormRowLayout layout_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaImportBinaryDialog)
};
