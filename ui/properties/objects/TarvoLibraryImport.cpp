#include "ui/properties/objects/TarvoLibraryImport.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Session.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "soap/Commands/SCImportLibraries.h"
#include "soap/access/TarvoServerCall.h"
#include "ui/items/TarvoUpdateManager.h"

std::vector<juce::File> ChooseLibraryFiles()
{
    const host::FileRequest request{host::FileRequest::Mode::Open,
                                    TranslateText(L"Choose a library to import..."),
                                    juce::File::getCurrentWorkingDirectory(), L"*.indl"};
    if (auto* session = host::GetExecutionContextSession())
        return session->GetUserInterface().ChooseFilesToOpen(request);
    return host::InteractiveFrontEnd().ChooseFilesToOpen(request);
}

bool ImportLibraryFiles(const std::vector<juce::File>& files)
{
    SCImportLibraries command;
    juce::StringArray missing;
    int sent = 0;
    for (const juce::File& file : files)
    {
        // A file gone since it was chosen would create a library without content.
        if (!file.existsAsFile())
        {
            missing.add(file.getFullPathName());
            continue;
        }
        SDLibrary library;
        library.Set(SDLibrary::Name, file.getFileNameWithoutExtension().toWideCharPointer());
        library.SetFile(SDLibrary::File, file.getFullPathName().toWideCharPointer(),
                        SDLibrary::kAttachmentType);
        command.Append(SCImportLibraries::Libraries, library);
        ++sent;
    }
    if (!missing.isEmpty())
        ShowMessage(2, juce::String(TranslateText(L"Tarvo").c_str()),
                    juce::String(
                        TranslateText(L"These library files no longer exist and are not imported:").c_str()) +
                        "\n" + missing.joinIntoString("\n"));
    if (sent == 0)
        return false;
    TarvoServerCall call;
    const bool done = call.Perform(command, nullptr, true);
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    return done;
}
