/*
 * Lets the user name a binary and pick its editable file, its exchange file or both, then uploads
 * the choice. The constructor registers the listeners, fills the file types and, for a nonzero
 * binary id, asks the server for the current values; an id of 0 starts with both options on. The
 * toggle handlers enable and disable the controls that depend on them, and a new file type reloads
 * the stages. Validate runs the checks and ends in Upload, which turns the controls into one
 * request.
 */
#include "ui/assets/NorlaImportBinaryDialog.h"

#include "ui/assets/BinaryDialogParts.h"
#include "ui/assets/TarvoBinaryActions.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"

namespace
{
juce::String InBinariesFolder(const std::wstring& fileName)
{
    return juce::File(juce::String(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false).c_str()))
        .getChildFile(juce::String(fileName.c_str()))
        .getFullPathName();
}
} // namespace

NorlaImportBinaryDialog::NorlaImportBinaryDialog(int32_t binaryId, int32_t mode, int32_t context)
    : NorlaJuceDialogComponent(3), binaryId_(binaryId), mode_(mode), context_(context),
      nameLabel_("lbAssetName", Translated(L"Name:")), nameEditor_("edBinaryName"),
      editableOptionLabel_("lbOpcEditFile", Translated(L"Editable file:")), editableToggle_("cbOpcEditFile"),
      editableFileLabel_("lbEditFileName", Translated(L"Editable file:")),
      editableChooser_(MakeBinaryFileChooser("mFilenameCmp")),
      fileTypeLabel_("lbFileType", Translated(L"File type:")), fileTypeCombo_("cmbFileType"),
      stageLabel_("lbStage", Translated(L"Stage:")), stageCombo_("cbStage"),
      exchangeOptionLabel_("lbOpcExcFile", Translated(L"Exchange file:")), exchangeToggle_("cbOpcExcFile"),
      sameFileLabel_("lbOpcExcSameFile", Translated(L"Use editable:")), sameFileToggle_("cbOpcExcSameFile"),
      exchangeFileLabel_("lbExcFileName", Translated(L"Exchange file:")),
      exchangeChooser_(MakeBinaryFileChooser("mExcFilenameCmp"))
{
    for (juce::Component* widget :
         std::initializer_list<juce::Component*>{&nameEditor_, &editableToggle_, &fileTypeCombo_,
                                                 &stageCombo_, &exchangeToggle_, &sameFileToggle_})
        NameWidget(*widget, widget->getName());
    // The listeners go in before LoadBinary runs, because it counts on comboBoxChanged and
    // SameFileToggled being called while it sets the controls.
    for (juce::Button* toggle : {&editableToggle_, &exchangeToggle_, &sameFileToggle_})
    {
        toggle->setButtonText({});
        toggle->addListener(this);
    }
    fileTypeCombo_.addListener(this);
    stageCombo_.addListener(this);
    editableChooser_->addListener(this);
    exchangeChooser_->addListener(this);

    layout_.AddRow(nameLabel_, nameEditor_);
    layout_.AddEmptyRow();
    layout_.AddRow(editableOptionLabel_, editableToggle_);
    layout_.AddRow(editableFileLabel_, *editableChooser_);
    layout_.AddRow(fileTypeLabel_, fileTypeCombo_);
    layout_.AddRow(stageLabel_, stageCombo_);
    layout_.AddEmptyRow();
    layout_.AddRow(exchangeOptionLabel_, exchangeToggle_);
    layout_.AddRow(sameFileLabel_, sameFileToggle_);
    layout_.AddRow(exchangeFileLabel_, *exchangeChooser_);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &nameLabel_, &nameEditor_, &editableOptionLabel_, &editableToggle_, &editableFileLabel_,
             editableChooser_.get(), &fileTypeLabel_, &fileTypeCombo_, &stageLabel_, &stageCombo_,
             &exchangeOptionLabel_, &exchangeToggle_, &sameFileLabel_, &sameFileToggle_, &exchangeFileLabel_,
             exchangeChooser_.get()})
        addAndMakeVisible(child);

    // The types must be listed before LoadBinary, which selects one of them by id.
    for (const TarvoBinaryFileType& type : DAMGetBinaryFileTypes())
        fileTypeCombo_.addItem(juce::String(type.name.c_str()), type.id);
    if (binaryId_ != 0)
    {
        LoadBinary();
        fileTypeCombo_.setEnabled(false);
    }
    else
    {
        // No notification is needed here: the controls start out enabled, which already fits both
        // options being on.
        editableToggle_.setToggleState(true, juce::dontSendNotification);
        exchangeToggle_.setToggleState(true, juce::dontSendNotification);
    }
    stageCombo_.setEnabled(TarvoPrivileges::Instance().HasPrivilege(1129, 0, 0));
    // Setting the size runs resized, so it has to follow the adding of the rows.
    setSize(kWidth, kHeight);
}

NorlaImportBinaryDialog::~NorlaImportBinaryDialog()
{
    // The choosers outlive this body, as members are destroyed after it, so they are told to drop
    // the dialog first.
    editableChooser_->removeListener(this);
    exchangeChooser_->removeListener(this);
}

void NorlaImportBinaryDialog::LoadBinary()
{
    TarvoServerCall call;
    SCGetBinaryInfo info;
    info.Set(SCGetBinaryInfo::BinaryId, binaryId_);
    info.Set(SCGetBinaryInfo::Item1, context_);
    // After a failed call the name stays empty and both options stay off, so Validate refuses the
    // dialog until the user fills it in.
    if (!call.Perform(info, nullptr, true))
        return;
    nameEditor_.setText(juce::String(info.Get(SCGetBinaryInfo::Item2).c_str()), false);
    const std::wstring editable = info.Get(SCGetBinaryInfo::Item3);
    const std::wstring exchange = info.Get(SCGetBinaryInfo::Item4);
    if (!editable.empty())
    {
        editableToggle_.setToggleState(true, juce::dontSendNotification);
        if (mode_ == 1)
        {
            // The synchronous notification runs comboBoxChanged before this call returns, and that
            // fills the stage list for the type. The stage on the next line needs its item in that
            // list, so the two lines cannot be swapped.
            fileTypeCombo_.setSelectedId(info.Get(SCGetBinaryInfo::Item5), juce::sendNotificationSync);
            stageCombo_.setSelectedId(info.Get(SCGetBinaryInfo::Item7), juce::dontSendNotification);
            // Loading sends no notification, so filenameComponentChanged does not put the stored
            // file's name into an empty name field.
            editableChooser_->setCurrentFile(juce::File(InBinariesFolder(editable)), false,
                                             juce::dontSendNotification);
        }
    }
    else
        editableToggle_.setToggleState(false, juce::sendNotificationSync);
    // The same-file flag is tested first and wins over a stored exchange file name.
    if (info.Get(SCGetBinaryInfo::Item6))
    {
        exchangeToggle_.setToggleState(true, juce::dontSendNotification);
        // Ticking the box with a synchronous notification runs SameFileToggled, which disables the
        // exchange chooser.
        sameFileToggle_.setToggleState(true, juce::sendNotificationSync);
    }
    else if (!exchange.empty())
    {
        exchangeToggle_.setToggleState(true, juce::dontSendNotification);
        // As with the editable file, the name from the server is looked up in the user's local
        // binaries folder and set without a notification.
        exchangeChooser_->setCurrentFile(juce::File(InBinariesFolder(exchange)), false,
                                         juce::dontSendNotification);
    }
    else
        exchangeToggle_.setToggleState(false, juce::sendNotificationSync);
}

void NorlaImportBinaryDialog::resized()
{
    layout_.PerformLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}

void NorlaImportBinaryDialog::buttonClicked(juce::Button* button)
{
    if (button == &editableToggle_)
        EditableToggled();
    else if (button == &exchangeToggle_)
        ExchangeToggled();
    else if (button == &sameFileToggle_)
        SameFileToggled();
    else
        NorlaJuceDialogComponent::buttonClicked(button);
}

void NorlaImportBinaryDialog::EditableToggled()
{
    const bool on = editableToggle_.getToggleState();
    // The file, its type and its stage describe the editable file alone, so they follow its option
    // together.
    for (juce::Component* widget :
         std::initializer_list<juce::Component*>{editableChooser_.get(), &editableFileLabel_, &fileTypeLabel_,
                                                 &fileTypeCombo_, &stageLabel_, &stageCombo_})
        widget->setEnabled(on);
    if (on)
    {
        sameFileLabel_.setEnabled(true);
        sameFileToggle_.setEnabled(exchangeToggle_.getToggleState());
    }
    else
    {
        sameFileLabel_.setEnabled(false);
        sameFileToggle_.setEnabled(false);
        // Without an editable file there is nothing for the exchange file to share. If the box was
        // ticked, the notification runs SameFileToggled at once, which enables the exchange
        // chooser so that a separate file can be picked. A box already clear sends nothing.
        sameFileToggle_.setToggleState(false, juce::sendNotificationSync);
    }
}

void NorlaImportBinaryDialog::ExchangeToggled()
{
    const bool on = exchangeToggle_.getToggleState();
    if (on)
    {
        sameFileLabel_.setEnabled(editableToggle_.getToggleState());
        sameFileToggle_.setEnabled(true);
    }
    else
    {
        sameFileLabel_.setEnabled(false);
        sameFileToggle_.setEnabled(false);
        sameFileToggle_.setToggleState(false, juce::sendNotificationSync);
    }
    // These two lines must come last. Clearing the same-file box above can run SameFileToggled,
    // which enables the chooser; with the exchange option off it has to end up disabled.
    exchangeFileLabel_.setEnabled(on);
    exchangeChooser_->setEnabled(on);
}

void NorlaImportBinaryDialog::SameFileToggled()
{
    // Ticking the box greys the chooser but keeps its text, which FirstFailedCheck and Upload then
    // leave unread.
    const bool separate = !sameFileToggle_.getToggleState();
    exchangeFileLabel_.setEnabled(separate);
    exchangeChooser_->setEnabled(separate);
}

void NorlaImportBinaryDialog::comboBoxChanged(juce::ComboBox* combo)
{
    // The stage combo reports here too, but nothing depends on the stage.
    if (combo != &fileTypeCombo_)
        return;
    // Stages belong to a file type, so the old ones go before the lookup starts and cannot be
    // picked for the new type, whatever the lookup brings.
    stageCombo_.clear(juce::dontSendNotification);
    TellingFailure("The file type's choice",
                   [this]
                   {
                       for (const TarvoBinaryStageData& stage :
                            TarvoGlobalData::Instance().GetBinaryStages(fileTypeCombo_.getSelectedId()))
                       {
                           stageCombo_.addItem(juce::String(stage.name.c_str()), stage.id);
                           // If several stages are marked as default, the last one stays selected.
                           // If none is, the selection remains 0 and FirstFailedCheck asks for a
                           // stage.
                           if (stage.isDefault)
                               stageCombo_.setSelectedId(stage.id, juce::dontSendNotification);
                       }
                   });
}

void NorlaImportBinaryDialog::filenameComponentChanged(juce::FilenameComponent* chooser)
{
    // Either chooser can supply the name, but text already there is kept. Choosing logo.psd first
    // gives "logo"; choosing banner.png afterwards leaves "logo" in place.
    if (nameEditor_.getText().isEmpty())
        nameEditor_.setText(chooser->getCurrentFile().getFileNameWithoutExtension(), true);
}

// Returns the warning for the first rule that is broken, or null when all hold. The text is
// untranslated, since WarnTitled translates it. The order decides which warning the user sees when
// several rules are broken.
const wchar_t* NorlaImportBinaryDialog::FirstFailedCheck() const
{
    const bool editable = editableToggle_.getToggleState();
    const bool exchange = exchangeToggle_.getToggleState();
    if (!editable && !exchange)
        return L"You must select editable file or exchange file";
    if (editable && !ChosenFileExists(*editableChooser_))
        return L"Select editable file";
    if (editable && fileTypeCombo_.getSelectedId() == 0)
        return L"Select file type";
    if (editable && stageCombo_.getSelectedId() == 0)
        return L"Select stage";
    // A separate exchange file has to exist on disk; with the same-file box ticked the chooser is
    // not consulted.
    if (exchange && !sameFileToggle_.getToggleState() && !ChosenFileExists(*exchangeChooser_))
        return L"Select exchange file";
    return nullptr;
}

bool NorlaImportBinaryDialog::Validate()
{
    // The name is checked apart from the other rules because its failure also moves the keyboard
    // focus to the field to be filled.
    if (nameEditor_.getText().isEmpty())
    {
        WarnTitled(L"The name cannot be empty.");
        nameEditor_.grabKeyboardFocus();
        return false;
    }
    if (const wchar_t* warning = FirstFailedCheck())
    {
        WarnTitled(warning);
        return false;
    }
    return Upload();
}

bool NorlaImportBinaryDialog::Upload()
{
    TarvoBinaryUpload upload;
    upload.binaryId = binaryId_;
    upload.name = nameEditor_.getText().toWideCharPointer();
    // Type and stage may both be 0 when just an exchange file is sent, because the checks ask for
    // them together with an editable file.
    upload.fileType = fileTypeCombo_.getSelectedId();
    upload.stage = stageCombo_.getSelectedId();
    const bool editable = editableToggle_.getToggleState();
    if (editable)
    {
        upload.editablePath = ChosenPath(*editableChooser_);
        RememberFolderOf(*editableChooser_);
    }
    if (exchangeToggle_.getToggleState())
    {
        if (sameFileToggle_.getToggleState())
            upload.sameFile = true;
        else
        {
            upload.exchangePath = ChosenPath(*exchangeChooser_);
            // One folder is remembered for both choosers, and the editable file's takes
            // precedence. With D:\src\a.psd as the editable and D:\out\a.png as the exchange file,
            // D:\src is stored.
            if (!editable)
                RememberFolderOf(*exchangeChooser_);
            // The same file chosen twice travels once, as the editable file.
            if (!upload.editablePath.empty() && upload.editablePath == upload.exchangePath)
            {
                upload.exchangePath.clear();
                upload.sameFile = true;
            }
        }
    }
    // Any nonzero mode gives true here, so 1 and 2 have the same effect on the request.
    upload.mode = mode_ != 0;
    // A context of -1 is the one value that turns this off; 0 leaves it on.
    upload.import = context_ != -1;
    const int32_t id = DAMImportBinariesToServer(upload);
    // A positive id replaces the one the dialog was opened with, so a new binary takes the number
    // the upload returned. Otherwise the old id is kept and Validate reports failure.
    if (id > 0)
        binaryId_ = id;
    return id > 0;
}
