/*
 * Collects a file from disk or the same-file choice, plus a file type, and sends them for one
 * binary in a single import command. Validate checks the input and ends in Upload, so its result
 * covers both bad input and a failed upload. For a file from disk, Upload sends a temporary copy
 * that is deleted when the function ends. The updates in the reply are applied before the returned
 * record decides on success.
 */
#include "ui/assets/NorlaDAMAssignEditFileDlg.h"

#include "ui/assets/BinaryDialogParts.h"
#include "ui/assets/TarvoBinaryActions.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoUpdateManager.h"

#include <filesystem>

namespace
{
// The copy that travels, removed whatever way the upload ends.
struct TemporaryCopy
{
    // Stays empty when no copy is made, which tells the destructor that there is nothing to
    // remove.
    std::filesystem::path path;
    ~TemporaryCopy()
    {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove(path, ignored);
    }
};
} // namespace

NorlaDAMAssignEditFileDlg::NorlaDAMAssignEditFileDlg(int32_t binaryId)
    : NorlaJuceDialogComponent(3), sameFileLabel_("lbSameFile", Translated(L"Use exchange file")),
      sameFileToggle_("cbSameFile"), fileLabel_("lbFile", Translated(L"Edit file:")),
      fileChooser_(MakeBinaryFileChooser("mFilenameCmp")),
      fileTypeLabel_("lbFileType", Translated(L"File type:")), fileTypeCombo_("cmbFileType"),
      binaryId_(binaryId)
{
    NameWidget(sameFileToggle_, "cbSameFile");
    NameWidget(fileTypeCombo_, "cmbFileType");
    sameFileToggle_.setButtonText({});
    sameFileToggle_.addListener(this);
    for (const TarvoBinaryFileType& type : DAMGetBinaryFileTypes())
        fileTypeCombo_.addItem(juce::String(type.name.c_str()), type.id);
    layout_.AddRow(sameFileLabel_, sameFileToggle_);
    layout_.AddRow(fileLabel_, *fileChooser_);
    layout_.AddRow(fileTypeLabel_, fileTypeCombo_);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&sameFileLabel_, &sameFileToggle_, &fileLabel_,
                                                 fileChooser_.get(), &fileTypeLabel_, &fileTypeCombo_})
        addAndMakeVisible(child);
    // Setting the size runs resized, so the rows must already be in the layout.
    setSize(kWidth, kHeight);
}

NorlaDAMAssignEditFileDlg::~NorlaDAMAssignEditFileDlg() = default;

void NorlaDAMAssignEditFileDlg::resized()
{
    layout_.PerformLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}

void NorlaDAMAssignEditFileDlg::buttonClicked(juce::Button* button)
{
    if (button != &sameFileToggle_)
        return NorlaJuceDialogComponent::buttonClicked(button);
    // A ticked box means no file from disk is needed, so the chooser and its label go grey.
    const bool ownFile = !sameFileToggle_.getToggleState();
    fileLabel_.setEnabled(ownFile);
    fileChooser_->setEnabled(ownFile);
}

bool NorlaDAMAssignEditFileDlg::Validate()
{
    // With the box ticked the chooser is not looked at, whatever text it still holds.
    if (!sameFileToggle_.getToggleState() && !ChosenFileExists(*fileChooser_))
    {
        WarnTitled(L"Select editable file");
        return false;
    }
    // A juce::ComboBox reports 0 when nothing is selected, which is why the type ids added as
    // items must not be 0.
    if (fileTypeCombo_.getSelectedId() == 0)
    {
        WarnTitled(L"Select file type");
        return false;
    }
    return Upload();
}

bool NorlaDAMAssignEditFileDlg::Upload()
{
    SCImportBinaries command;
    command.Set(SCImportBinaries::Item1, false);
    SDInfoBinaries record;
    record.Set(SDInfoBinaries::BinaryId, binaryId_);
    record.Set(SDInfoBinaries::FileType, fileTypeCombo_.getSelectedId());
    record.Set(SDInfoBinaries::Item16, false);
    // Declared outside the branch below so that the copy stays on disk until the server call has
    // returned.
    TemporaryCopy copy;
    if (sameFileToggle_.getToggleState())
        record.Set(SDInfoBinaries::Item18, true);
    else
    {
        RememberFolderOf(*fileChooser_);
        // Validate has already made sure that this path is absolute and names an existing file.
        const std::filesystem::path chosen = WideToPath(ChosenPath(*fileChooser_));
        // The session id in front keeps copies of two sessions apart in the shared folder.
        const std::filesystem::path target =
            WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()) /
            (std::to_string(TarvoLoginData::Instance().GetSessionId()) + chosen.filename().string());
        std::error_code error;
        std::filesystem::copy_file(chosen, target, std::filesystem::copy_options::overwrite_existing, error);
        // Set before the error check, so a partly written target is removed as well.
        copy.path = target;
        if (error || !std::filesystem::is_regular_file(target))
            return false;
        record.SetFile(SDInfoBinaries::File, PathToWide(target), SDInfoBinaries::kImportAttachmentType);
    }
    command.Append(SCImportBinaries::Binaries, record);
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return false;
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    SDInfoBinaries updated;
    // The server must hand back a record with a positive id; a missing record or an id of 0 counts
    // as failure, although the updates have been applied by then.
    return command.GetElement(SCImportBinaries::Created, 0, updated) &&
           updated.Get(SDInfoBinaries::BinaryId) > 0;
}
