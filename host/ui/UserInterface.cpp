/*
 * Passes alerts, dialogs, file choosers and progress to the current front end, after handing their
 * text to the listener. A scripted front end is there from construction, so there is one to call
 * before any other is set. The modal calls also raise a shared depth counter while the front end
 * runs. CAlert and ProgressBar work on the user interface of the session in the execution context,
 * so they need such a session.
 */
#include "host/ui/UserInterface.h"

#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace host
{
UIFrontEnd::~UIFrontEnd() = default;

// Counts instead of setting a flag, so nesting works: a dialog makes the depth 1, an alert raised
// from it 2, and closing the alert returns it to 1 with the dialog still up. The destructor lowers
// it on an exception too.
struct UserInterface::ModalScope
{
    explicit ModalScope(int& depth) : depth_(depth) { ++depth_; }
    ~ModalScope() { --depth_; }
    int& depth_;
};

UserInterface::UserInterface() : frontEnd_(std::make_unique<ScriptedFrontEnd>()) {}

UserInterface::~UserInterface() = default;

void UserInterface::SetFrontEnd(std::unique_ptr<UIFrontEnd> frontEnd)
{
    // Null is ignored, which keeps the pointer valid for the calls below. Replacing a front end
    // destroys the old one, so references from GetFrontEnd end here.
    if (frontEnd)
        frontEnd_ = std::move(frontEnd);
}

void UserInterface::Tell(const std::string& kind, const std::wstring& text)
{
    if (listener_)
        listener_(kind, text);
}

int UserInterface::Alert(const AlertRequest& request)
{
    // Works on a copy so that the front end gets a filled button list. Title "Save" and message
    // "Disk full" are told as "Save: Disk full".
    AlertRequest complete = request;
    if (complete.buttons.empty())
        complete.buttons.push_back(L"OK");
    Tell("alert", complete.title.empty() ? complete.message : complete.title + L": " + complete.message);
    ModalScope scope(modalDepth_);
    return frontEnd_->Alert(complete);
}

int UserInterface::RunModal(juce::Component& content, const std::wstring& title)
{
    // A dialog that describes itself (its accessible description) is told with that text, so a
    // failure it shows reads the same where nobody sees the window.
    const std::wstring description = content.getDescription().toWideCharPointer();
    Tell("dialog", description.empty() ? title : title + L": " + description);
    ModalScope scope(modalDepth_);
    return frontEnd_->RunModal(content, title);
}

std::optional<juce::File> UserInterface::ChooseFile(const FileRequest& request)
{
    Tell("file", request.title);
    ModalScope scope(modalDepth_);
    return frontEnd_->ChooseFile(request);
}

std::vector<juce::File> UserInterface::ChooseFilesToOpen(const FileRequest& request)
{
    Tell("file", request.title);
    ModalScope scope(modalDepth_);
    return frontEnd_->ChooseFilesToOpen(request);
}

int UserInterface::BeginProgress(const std::wstring& title, double maximum)
{
    // Ids count up from 1, so bars that overlap stay apart.
    const int id = nextProgress_++;
    Tell("progress", title);
    frontEnd_->ProgressBegan(id, title, maximum);
    return id;
}

void UserInterface::SetProgress(int id, double position, const std::wstring& text)
{
    // An empty text moves the bar without telling the listener.
    if (!text.empty())
        Tell("progress", text);
    frontEnd_->ProgressChanged(id, position, text);
}

void UserInterface::EndProgress(int id)
{
    frontEnd_->ProgressEnded(id);
}

UserInterface& CurrentUserInterface()
{
    auto* session = GetExecutionContextSession();
    jassert(session != nullptr);
    return session->GetUserInterface();
}

// The id needs ui_, which is declared first and so set first. The pointer is kept so that the bar
// ends on the interface it began on, which must outlive it.
ProgressBar::ProgressBar(const std::wstring& title, double maximum)
    : ui_(&CurrentUserInterface()), id_(ui_->BeginProgress(title, maximum))
{
}

ProgressBar::~ProgressBar()
{
    ui_->EndProgress(id_);
}

void ProgressBar::SetPosition(double position, const std::wstring& text)
{
    ui_->SetProgress(id_, position, text);
}

void CAlert::StartupErrorAlert(const std::wstring& message)
{
    CurrentUserInterface().Alert({L"", message, {L"OK"}, 1, AlertIcon::Error});
}

int CAlert::StartupModalAlert(const std::wstring& message, int cancelButton, int defaultButton, int icon)
{
    std::vector<std::wstring> buttons{L"OK"};
    // Any non-zero value adds Cancel as button 2, after OK as button 1.
    if (cancelButton != 0)
        buttons.push_back(L"Cancel");
    return CurrentUserInterface().Alert({L"", message, buttons, defaultButton, static_cast<AlertIcon>(icon)});
}

int CAlert::ModalAlert(const std::wstring& message, const std::vector<std::wstring>& buttons,
                       int defaultButton, AlertIcon icon, const std::wstring& title)
{
    return CurrentUserInterface().Alert({title, message, buttons, defaultButton, icon});
}

void CAlert::ErrorAlert(int32_t code)
{
    Session* session = GetExecutionContextSession();
    jassert(session != nullptr);
    // When the lookup gives nothing, the host's text shows the code as unsigned hex: -1 reads
    // 0xFFFFFFFF.
    const std::optional<std::wstring> text = session->GetErrorStrings().Lookup(code);
    session->GetUserInterface().Alert(
        {L"",
         text.value_or(fmt::format(L"The operation failed (error 0x{:X}).", static_cast<uint32_t>(code))),
         {L"OK"},
         1,
         AlertIcon::Error});
}
} // namespace host
