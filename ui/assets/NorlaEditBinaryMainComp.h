#pragma once
// The dialog in which the user picks the application that edits binaries of one file extension;
// confirming makes it that extension's default application.

#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include <memory>
#include <string>

class NorlaEditBinaryMainComp final : public NorlaJuceDialogComponent
{
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 80;

    NorlaEditBinaryMainComp();
    ~NorlaEditBinaryMainComp() override;

    void SetApplication(const juce::String& path);
    void SetExtension(std::wstring extension) { extension_ = std::move(extension); }
    juce::String GetApplication() const;

    void resized() override;
    bool Validate() override;

private:
    std::wstring extension_;
    TarvoLabel applicationLabel_;
    std::unique_ptr<juce::FilenameComponent> applicationChooser_;
    FormRowLayout layout_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaEditBinaryMainComp)
};
