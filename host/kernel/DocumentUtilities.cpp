/*
 * Checks a document's file and puts the outcome into one text, which is both shown in an alert and
 * returned. CheckFile runs the file check and picks the icon, and Describe words the report.
 */
#include "host/kernel/DocumentUtilities.h"

#include "host/files/HostFile.h"
#include "host/files/HostFileCheck.h"
#include "host/kernel/TextFromBytes.h"
#include "host/model/Document.h"
#include "host/ui/UserInterface.h"

#include <juce_core/juce_core.h>

namespace host
{
namespace
{
constexpr const wchar_t* kTitle = L"Check Document File";

// Only 1 takes the singular: "1 object", but "0 objects" and "2 objects".
std::wstring Counted(int64_t n, const wchar_t* one, const wchar_t* many)
{
    return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

std::wstring Describe(const Document& document, const HostFile& file, const HostFileReport& report)
{
    const std::wstring about =
        L"The file \"" + WideFromUtf8(file.GetPath()) + L"\" of the document \"" + document.GetName() + L"\"";
    // Any problem replaces the counts and the size. Two problems read "... has problems: first;
    // second."
    if (!report.problems.empty())
    {
        std::wstring text = about + L" has problems: ";
        for (std::size_t i = 0; i < report.problems.size(); ++i)
            text += (i == 0 ? L"" : L"; ") + WideFromUtf8(report.problems[i]);
        return text + L".";
    }
    std::wstring text = about + L" is sound: " + Counted(report.objects, L"object", L"objects") + L" and " +
                        Counted(report.payloads, L"stored data block", L"stored data blocks") + L" in " +
                        juce::File::descriptionOfSizeInBytes(report.bytes).toWideCharPointer() + L".";
    // The check saw only what is on disk, so a sound result says nothing about unsaved edits.
    if (document.IsModified())
        text += L" The changes made since it was last saved are not in it yet.";
    return text;
}
} // namespace

std::wstring DocumentUtilities::CheckFile(Document& document)
{
    std::wstring text;
    AlertIcon icon = AlertIcon::Information;
    // The reference declared in this condition is also in scope in the else branch, where it is
    // known not to be null.
    if (const std::shared_ptr<HostFile>& file = document.GetHostFile(); file == nullptr)
    {
        text = L"The document \"" + document.GetName() + L"\" has no file yet: save it, then check its file.";
        icon = AlertIcon::Warning;
    }
    else
    {
        const HostFileReport report = HostFileCheck::Run(*file);
        text = Describe(document, *file, report);
        if (!report.problems.empty())
            icon = AlertIcon::Error;
    }
    CAlert::ModalAlert(text, {L"OK"}, 1, icon, kTitle);
    return text;
}
} // namespace host
