/*
 * Shows one chooser for an application and, when confirmed, stores its text in the client
 * configuration under the extension the dialog was given. SetExtension has to come before the user
 * confirms, because Validate uses whatever extension_ holds then. SetApplication can prefill the
 * chooser, and GetApplication returns its text.
 */
#include "ui/assets/NorlaEditBinaryMainComp.h"

#include "common/MessageCatalog.h"
#include "common/TarvoClientConfig.h"
#include "common/ui/NorlaModalDialogs.h"

namespace
{
// The application is a file to open, its name typed or browsed to.
constexpr bool kCanEditName = true;
constexpr bool kIsDirectory = false;
constexpr bool kIsForSaving = false;
} // namespace

NorlaEditBinaryMainComp::NorlaEditBinaryMainComp()
    : NorlaJuceDialogComponent(3), applicationLabel_("appLabel", TranslateText(L"Application path").c_str()),
      applicationChooser_(std::make_unique<juce::FilenameComponent>(
          "mFilenameCmp", juce::File(), kCanEditName, kIsDirectory, kIsForSaving, juce::String(),
          juce::String(), juce::String()))
{
    applicationChooser_->setComponentID("mFilenameCmp");
    layout_.AddRow(applicationLabel_, *applicationChooser_);
    addAndMakeVisible(applicationLabel_);
    addAndMakeVisible(*applicationChooser_);
}

NorlaEditBinaryMainComp::~NorlaEditBinaryMainComp() = default;

void NorlaEditBinaryMainComp::SetApplication(const juce::String& path)
{
    // juce::File expects an absolute path, so an empty or relative one leaves the chooser as it
    // was.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return;
    // Listeners hear of the change later, from the message loop, not inside this call.
    applicationChooser_->setCurrentFile(juce::File(path), true, juce::sendNotificationAsync);
}

juce::String NorlaEditBinaryMainComp::GetApplication() const
{
    return applicationChooser_->getCurrentFileText();
}

void NorlaEditBinaryMainComp::resized()
{
    layout_.PerformLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}

bool NorlaEditBinaryMainComp::Validate()
{
    const juce::String application = GetApplication();
    // An empty choice is refused before the configuration is touched, so the extension keeps the
    // application it had.
    if (application.isEmpty())
    {
        ShowMessage(
            2, "Tarvo",
            juce::String(TranslateText(L"Please, select an application to edit the binary.").c_str()));
        return false;
    }
    TarvoClientConfig::Instance().SetDefaultApp(extension_, application.toWideCharPointer());
    return true;
}
