/*
 * Builds the file choosers of the binary dialogs and reads them back. ChosenPath decides whether
 * the chooser's text counts as a path, and both ChosenFileExists and RememberFolderOf go through
 * it. The folder that RememberFolderOf stores in the client configuration is the one
 * MakeBinaryFileChooser starts from next time.
 */
#include "ui/assets/BinaryDialogParts.h"

#include "common/TarvoClientConfig.h"
#include "common/ui/NorlaModalDialogs.h"

std::unique_ptr<juce::FilenameComponent> MakeBinaryFileChooser(const juce::String& id)
{
    // A file to open, its name typed or browsed to.
    constexpr bool canEditName = true;
    constexpr bool isDirectory = false;
    constexpr bool isForSaving = false;
    auto chooser =
        std::make_unique<juce::FilenameComponent>(id, juce::File(), canEditName, isDirectory, isForSaving,
                                                  juce::String(), juce::String(), juce::String());
    chooser->setComponentID(id);
    const std::wstring folder = TarvoClientConfig::Instance().GetLastDirForEditFile();
    // juce::File expects an absolute path, so an empty or relative stored folder is passed over
    // and the chooser keeps its own starting point.
    if (!folder.empty() && juce::File::isAbsolutePath(juce::String(folder.c_str())))
        chooser->setDefaultBrowseTarget(juce::File(juce::String(folder.c_str())));
    return chooser;
}

void NameWidget(juce::Component& widget, const juce::String& id)
{
    widget.setName(id);
    widget.setComponentID(id);
}

void WarnTitled(const wchar_t* title)
{
    ShowMessage(2, Translated(title), juce::String());
}

std::wstring ChosenPath(const juce::FilenameComponent& chooser)
{
    // The text may have been typed by hand: blanks around it are dropped, and a bare "a.psd" is
    // not absolute, so it gives the empty string that callers take as no file.
    const juce::String text = chooser.getCurrentFileText().trim();
    if (text.isEmpty() || !juce::File::isAbsolutePath(text))
        return {};
    return juce::File(text).getFullPathName().toWideCharPointer();
}

bool ChosenFileExists(const juce::FilenameComponent& chooser)
{
    const std::wstring path = ChosenPath(chooser);
    return !path.empty() && juce::File(juce::String(path.c_str())).existsAsFile();
}

void RememberFolderOf(const juce::FilenameComponent& chooser)
{
    const std::wstring path = ChosenPath(chooser);
    // Without a usable path the folder stored earlier stays.
    if (!path.empty())
        TarvoClientConfig::Instance().SetLastDirForEditFile(juce::File(juce::String(path.c_str()))
                                                                .getParentDirectory()
                                                                .getFullPathName()
                                                                .toWideCharPointer());
}
