#include "host/ui/ScriptedFrontEnd.h"

#include "host/ui/MessageLoop.h"

#include <algorithm>

namespace host
{
namespace
{
// What a dialog shows in text: its labels and text fields, hidden ones too, in child order.
void CollectTexts(const juce::Component& component, std::wstring& texts)
{
    juce::String text;
    if (const auto* label = dynamic_cast<const juce::Label*>(&component))
        text = label->getText();
    else if (const auto* editor = dynamic_cast<const juce::TextEditor*>(&component))
        text = editor->getText();
    if (text.isNotEmpty())
    {
        if (!texts.empty())
            texts += L"\n";
        texts += text.toWideCharPointer();
    }
    for (const auto* child : component.getChildren())
        CollectTexts(*child, texts);
}
} // namespace

std::vector<RecordedUI> ScriptedFrontEnd::GetRecorded(const std::string& kind) const
{
    std::vector<RecordedUI> result;
    for (const auto& r : recorded_)
        if (r.kind == kind)
            result.push_back(r);
    return result;
}

void ScriptedFrontEnd::Record(RecordedUI record)
{
    recorded_.push_back(std::move(record));
    while (recorded_.size() > kMaxRecorded)
        recorded_.pop_front();
}

int ScriptedFrontEnd::Alert(const AlertRequest& request)
{
    RecordedUI record{"alert", request.title, request.message, request.buttons, request.defaultButton,
                      false,   request.icon};
    if (!alertAnswers_.empty())
    {
        record.answer = alertAnswers_.front();
        record.queued = true;
        alertAnswers_.pop_front();
    }
    Record(record);
    return record.answer;
}

int ScriptedFrontEnd::RunModal(juce::Component& content, const std::wstring& title)
{
    RecordedUI record{"dialog", title, {}, {}, 0, false, AlertIcon::None};
    CollectTexts(content, record.text);
    if (!dialogAnswers_.empty())
    {
        auto answer = std::move(dialogAnswers_.front());
        dialogAnswers_.pop_front();
        record.queued = true;
        record.answer = answer(content);
    }
    Record(record);
    if (!record.queued && (live_ || awaitingDialog_))
    {
        // The awaited dialog has come; the wait sees it open.
        awaitingDialog_ = false;
        return recorded_.back().answer = RunLive(content, title);
    }
    return record.answer;
}

ScriptedFrontEnd::LiveDialogScope::LiveDialogScope(ScriptedFrontEnd* frontEnd) : frontEnd_(frontEnd)
{
    if (frontEnd_ != nullptr)
    {
        previous_ = frontEnd_->live_;
        frontEnd_->live_ = true;
    }
}

ScriptedFrontEnd::LiveDialogScope::~LiveDialogScope()
{
    if (frontEnd_ != nullptr)
        frontEnd_->live_ = previous_;
}

int ScriptedFrontEnd::CountLiveDialogs() const
{
    return static_cast<int>(std::count_if(liveHolders_.begin(), liveHolders_.end(),
                                          [](const juce::Component* holder)
                                          { return holder->isCurrentlyModal(false); }));
}

bool ScriptedFrontEnd::IsLiveDialogEnding() const
{
    return std::any_of(liveHolders_.begin(), liveHolders_.end(),
                       [](const juce::Component* holder) { return !holder->isCurrentlyModal(false); });
}

// The dialog sits in a window-like holder that is the modal component; the dialog's buttons
// end the holder's modal state. Acts inside it open no further live dialogs unless their own
// driver scope asks again.
int ScriptedFrontEnd::RunLive(juce::Component& content, const std::wstring& title)
{
    juce::Component holder(juce::String(title.c_str()));
    holder.setComponentID("dialog");
    holder.setSize(std::max(content.getWidth(), 1), std::max(content.getHeight(), 1));
    holder.addAndMakeVisible(content);
    content.setTopLeftPosition(0, 0);
    struct Count
    {
        std::vector<juce::Component*>& live;
        bool& on;
        bool wasOn;
        Count(std::vector<juce::Component*>& l, juce::Component* holder, bool& o) : live(l), on(o), wasOn(o)
        {
            live.push_back(holder);
            on = false;
        }
        ~Count()
        {
            live.pop_back();
            on = wasOn;
        }
    } count(liveHolders_, &holder, live_);
    // A dialog opened by an act in another dialog: the outer one holds a window for that act.
    // JUCE brings the modal components to the front when that window comes to the front, and
    // with the inner holder windowless below a windowed one, each bringing calls the next without
    // end; the inner holder gets a window of its own for its run.
    const bool windowed = std::any_of(liveHolders_.begin(), liveHolders_.end(),
                                      [](const juce::Component* h) { return h->getPeer() != nullptr; });
    if (windowed)
    {
        holder.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        holder.setVisible(true);
    }
    // A holder without a window is not on the screen and cannot take the keyboard focus; the
    // driver gives it a window, and the focus, for the moment of each act.
    holder.enterModalState(windowed);
    const int result = RunModalLoop(holder);
    if (windowed)
        holder.removeFromDesktop();
    holder.removeChildComponent(&content);
    return result;
}

std::vector<juce::File> ScriptedFrontEnd::NextFileAnswer(const FileRequest& request)
{
    RecordedUI record{"file", request.title, {}, {}, 0, false, AlertIcon::None};
    std::vector<juce::File> answer;
    if (!fileAnswers_.empty())
    {
        answer = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        record.queued = true;
    }
    for (const juce::File& file : answer)
        record.text +=
            (record.text.empty() ? L"" : L"\n") + std::wstring(file.getFullPathName().toWideCharPointer());
    record.answer = answer.empty() ? 0 : 1;
    Record(record);
    return answer;
}

std::optional<juce::File> ScriptedFrontEnd::ChooseFile(const FileRequest& request)
{
    const std::vector<juce::File> answer = NextFileAnswer(request);
    if (answer.empty())
        return std::nullopt;
    return answer.front();
}

std::vector<juce::File> ScriptedFrontEnd::ChooseFilesToOpen(const FileRequest& request)
{
    return NextFileAnswer(request);
}

void ScriptedFrontEnd::ProgressBegan(int id, const std::wstring& title, double maximum)
{
    Record({"progress", title, {}, {}, id, false, AlertIcon::None});
    progress_[id] = {id, title, maximum, 0, {}};
}

void ScriptedFrontEnd::ProgressChanged(int id, double position, const std::wstring& text)
{
    if (!text.empty())
        Record({"progress", {}, text, {}, id, false, AlertIcon::None});
    if (auto it = progress_.find(id); it != progress_.end())
    {
        it->second.position = position;
        if (!text.empty())
            it->second.text = text;
    }
}

void ScriptedFrontEnd::ProgressEnded(int id)
{
    progress_.erase(id);
}

std::vector<ProgressState> ScriptedFrontEnd::GetOpenProgress() const
{
    std::vector<ProgressState> open;
    for (const auto& [id, state] : progress_)
        open.push_back(state);
    return open;
}
} // namespace host
