#pragma once
// A front end that shows nothing: answers are queued in advance and every text is recorded.
// An alert without a queued answer takes its default button, a dialog without one ends with
// 0 (cancelled), a file chooser without one is cancelled; the record says so. A file answer may
// name several files: a chooser of several files takes them all, a chooser of one the first. A dialog's
// record holds the texts of its labels and text fields as it was shown, one per line. The record keeps the
// newest kMaxRecorded entries: a host that runs for days does not grow with every order. With live dialogs
// on, a dialog without a queued answer is run as a real modal component instead, until its own buttons end
// it; whoever set them on drives it meanwhile. While a dialog is awaited, one that opens (from a
// callback, or for an error raised on another thread) runs live too.

#include "host/ui/UIFrontEnd.h"

#include <deque>
#include <functional>
#include <map>

namespace host
{
struct RecordedUI
{
    std::string kind; // "alert", "dialog", "file", "progress"
    std::wstring title;
    std::wstring text;
    std::vector<std::wstring> buttons;
    int answer = 0;
    bool queued = false; // the answer came from the queue
    AlertIcon icon = AlertIcon::None;
};

// A progress bar as the scripted front end last showed it.
struct ProgressState
{
    int id = 0;
    std::wstring title;
    double maximum = 0;
    double position = 0;
    std::wstring text;
};

class TARVO_HOST_API ScriptedFrontEnd : public UIFrontEnd
{
public:
    using DialogAnswer = std::function<int(juce::Component&)>;

    void QueueAlertAnswer(int button) { alertAnswers_.push_back(button); }
    // The function may fill the dialog's fields before it answers the result code.
    void QueueDialogAnswer(DialogAnswer answer) { dialogAnswers_.push_back(std::move(answer)); }
    void QueueDialogAnswer(int result)
    {
        dialogAnswers_.push_back([result](juce::Component&) { return result; });
    }
    void QueueFileAnswer(std::optional<juce::File> file)
    {
        fileAnswers_.push_back(file ? std::vector<juce::File>{*file} : std::vector<juce::File>{});
    }
    // An empty list cancels the chooser.
    void QueueFileAnswer(std::vector<juce::File> files) { fileAnswers_.push_back(std::move(files)); }

    static constexpr std::size_t kMaxRecorded = 1000;

    const std::deque<RecordedUI>& GetRecorded() const { return recorded_; }
    std::vector<RecordedUI> GetRecorded(const std::string& kind) const;
    void ClearRecorded() { recorded_.clear(); }
    // The progress bars showing now, oldest first.
    std::vector<ProgressState> GetOpenProgress() const;
    std::size_t CountPendingAnswers() const
    {
        return alertAnswers_.size() + dialogAnswers_.size() + fileAnswers_.size();
    }

    // Live dialogs for the length of the scope (the acts of the component driver).
    class LiveDialogScope
    {
    public:
        explicit LiveDialogScope(ScriptedFrontEnd* frontEnd);
        ~LiveDialogScope();
        LiveDialogScope(const LiveDialogScope&) = delete;
        LiveDialogScope& operator=(const LiveDialogScope&) = delete;

    private:
        ScriptedFrontEnd* frontEnd_;
        bool previous_ = false;
    };
    // A script waits for a dialog: the next one that opens runs live for the script to drive.
    void SetAwaitingDialog(bool awaiting) { awaitingDialog_ = awaiting; }
    // How many live dialogs are running now (nested ones count each). A dialog a button has
    // ended no longer counts, though its modal loop may still be running for a moment: the
    // code that ran it goes on before a script does.
    int CountLiveDialogs() const;
    // Whether a live dialog that a button has ended is still in its modal loop, which dispatches
    // messages for a moment more: the code that ran it goes on before a script does.
    bool IsLiveDialogEnding() const;

    int Alert(const AlertRequest& request) override;
    int RunModal(juce::Component& content, const std::wstring& title) override;
    std::optional<juce::File> ChooseFile(const FileRequest& request) override;
    std::vector<juce::File> ChooseFilesToOpen(const FileRequest& request) override;
    void ProgressBegan(int id, const std::wstring& title, double maximum) override;
    void ProgressChanged(int id, double position, const std::wstring& text) override;
    void ProgressEnded(int id) override;

private:
    int RunLive(juce::Component& content, const std::wstring& title);

    bool live_ = false;
    bool awaitingDialog_ = false;
    std::vector<juce::Component*> liveHolders_;
    std::deque<int> alertAnswers_;
    std::deque<DialogAnswer> dialogAnswers_;
    std::deque<std::vector<juce::File>> fileAnswers_;
    void Record(RecordedUI record);
    // The next queued files, recorded with the chooser's title; empty when cancelled.
    std::vector<juce::File> NextFileAnswer(const FileRequest& request);

    std::deque<RecordedUI> recorded_;
    std::map<int, ProgressState> progress_;
};
} // namespace host
