#pragma once
// The dialog that gives a binary a new editable file uploaded from disk, or declares that its
// exchange file serves as its editable file. OK does the upload and closes only when it worked.

#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include <cstdint>
#include <memory>

class NorlaDAMAssignEditFileDlg final : public NorlaJuceDialogComponent
{
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 150;

    explicit NorlaDAMAssignEditFileDlg(int32_t binaryId);
    ~NorlaDAMAssignEditFileDlg() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    bool Validate() override;

private:
    bool Upload();

    TarvoLabel sameFileLabel_;
    TarvoToggle sameFileToggle_;
    TarvoLabel fileLabel_;
    std::unique_ptr<juce::FilenameComponent> fileChooser_;
    TarvoLabel fileTypeLabel_;
    TarvoComboBox fileTypeCombo_;
    int32_t binaryId_;
    FormRowLayout layout_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaDAMAssignEditFileDlg)
};
