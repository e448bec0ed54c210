/*
 * Lets the user pick library files and sends the usable ones to the server in a single command.
 * ImportLibraryFiles() sorts its input into missing, refused and sent files, warns about the first
 * two groups before calling the server, and then passes the command's update group on to the
 * update manager.
 */
#include "ui/properties/objects/TarvoLibraryImport.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/model/Library.h"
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
    // The chooser of the running session is preferred; without a session a temporary front end
    // shows it.
    if (auto* session = host::GetExecutionContextSession())
        return session->GetUserInterface().ChooseFilesToOpen(request);
    return host::InteractiveFrontEnd().ChooseFilesToOpen(request);
}

namespace
{
// Why the host cannot open the file as a library, naming the file; empty when it can.
juce::String NotALibrary(const juce::File& file)
{
    host::Session* session = host::GetExecutionContextSession();
    // A library the session already lists needs no trial read.
    if (session != nullptr && session->GetApplication().GetLibraries().Find(file) != nullptr)
        return {};
    try
    {
        // The result is dropped, since what matters is whether reading throws. Exceptions other
        // than HostError are not taken as a refusal and leave the function.
        host::LibraryList::Read(file);
        return {};
    }
    catch (const host::HostError& refusal)
    {
        return juce::String(Utf8ToWide(refusal.what()).c_str());
    }
}
} // namespace

bool ImportLibraryFiles(const std::vector<juce::File>& files)
{
    SCImportLibraries command;
    juce::StringArray missing;
    juce::StringArray refused;
    int sent = 0;
    for (const juce::File& file : files)
    {
        // A file gone since it was chosen would create a library without content.
        if (!file.existsAsFile())
        {
            missing.add(file.getFullPathName());
            continue;
        }
        // One the host cannot open would become a library nobody can check out.
        if (const juce::String refusal = NotALibrary(file); refusal.isNotEmpty())
        {
            refused.add(refusal);
            continue;
        }
        SDLibrary library;
        // The library is named after its file: "Parts.indl" becomes "Parts".
        library.Set(SDLibrary::Name, file.getFileNameWithoutExtension().toWideCharPointer());
        library.SetFile(SDLibrary::File, file.getFullPathName().toWideCharPointer(),
                        SDLibrary::kAttachmentType);
        command.Append(SCImportLibraries::Libraries, library);
        ++sent;
    }
    // Of five files with one gone and one refused, the user sees two warnings and three are sent.
    if (!missing.isEmpty())
        ShowMessage(2, juce::String(TranslateText(L"Tarvo").c_str()),
                    juce::String(
                        TranslateText(L"These library files no longer exist and are not imported:").c_str()) +
                        "\n" + missing.joinIntoString("\n"));
    if (!refused.isEmpty())
        ShowMessage(
            2, juce::String(TranslateText(L"Tarvo").c_str()),
            juce::String(TranslateText(L"These files are not libraries and are not imported:").c_str()) +
                "\n" + refused.joinIntoString("\n"));
    // An empty input list ends here too, without a message.
    if (sent == 0)
        return false;
    TarvoServerCall call;
    const bool done = call.Perform(command, nullptr, true);
    // Has to follow Perform(), and runs whatever the call returned, which is why the result is
    // kept in done first.
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    return done;
}
