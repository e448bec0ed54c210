#pragma once
// The session's user-interface facade: everything modal or progress-like goes through the
// current front end, and every text shown is also handed to a listener (the runner prints it).

#include "host/ui/UIFrontEnd.h"

#include <functional>
#include <memory>

namespace host
{
class TARVO_HOST_API UserInterface
{
public:
    // kind is "alert", "dialog", "file" or "progress".
    using TextListener = std::function<void(const std::string& kind, const std::wstring& text)>;

    UserInterface();
    ~UserInterface();

    void SetFrontEnd(std::unique_ptr<UIFrontEnd> frontEnd);
    UIFrontEnd& GetFrontEnd() { return *frontEnd_; }
    void SetTextListener(TextListener listener) { listener_ = std::move(listener); }

    int Alert(const AlertRequest& request);
    int RunModal(juce::Component& content, const std::wstring& title);
    std::optional<juce::File> ChooseFile(const FileRequest& request);
    std::vector<juce::File> ChooseFilesToOpen(const FileRequest& request);

    int BeginProgress(const std::wstring& title, double maximum);
    void SetProgress(int id, double position, const std::wstring& text = {});
    void EndProgress(int id);

    // True while an alert, dialog or file chooser is up.
    bool IsModalRunning() const { return modalDepth_ > 0; }

private:
    struct ModalScope;
    void Tell(const std::string& kind, const std::wstring& text);

    std::unique_ptr<UIFrontEnd> frontEnd_;
    TextListener listener_;
    int modalDepth_ = 0;
    int nextProgress_ = 1;
};

// The user interface of the session this code runs in; there must be one.
TARVO_HOST_API UserInterface& CurrentUserInterface();

// A progress bar for the length of one operation.
class TARVO_HOST_API ProgressBar
{
public:
    ProgressBar(const std::wstring& title, double maximum);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void SetPosition(double position, const std::wstring& text = {});

private:
    UserInterface* ui_;
    int id_;
};

// The host's alert calls.
class TARVO_HOST_API CAlert
{
public:
    // An error at start-up: one OK button.
    static void StartupErrorAlert(const std::wstring& message);
    // A modal alert at start-up; the three numbers are (cancel button, default button, icon).
    static int StartupModalAlert(const std::wstring& message, int cancelButton, int defaultButton, int icon);
    static int ModalAlert(const std::wstring& message, const std::vector<std::wstring>& buttons,
                          int defaultButton, AlertIcon icon, const std::wstring& title = {});
    // The alert for an error code (one OK button): the string the error-string services of the
    // code's plug-in give for it, else the host's own text naming the code.
    static void ErrorAlert(int32_t code);
};
} // namespace host
