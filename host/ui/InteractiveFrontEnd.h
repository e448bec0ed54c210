#pragma once
// The front end that shows real JUCE windows: alert windows, dialog windows, file choosers
// and small progress windows. Needs a display.

#include "host/ui/UIFrontEnd.h"

#include <map>
#include <memory>

namespace host
{
class TARVO_HOST_API InteractiveFrontEnd : public UIFrontEnd
{
public:
    InteractiveFrontEnd();
    ~InteractiveFrontEnd() override;

    int Alert(const AlertRequest& request) override;
    int RunModal(juce::Component& content, const std::wstring& title) override;
    std::optional<juce::File> ChooseFile(const FileRequest& request) override;
    std::vector<juce::File> ChooseFilesToOpen(const FileRequest& request) override;
    void ProgressBegan(int id, const std::wstring& title, double maximum) override;
    void ProgressChanged(int id, double position, const std::wstring& text) override;
    void ProgressEnded(int id) override;

private:
    class ProgressWindow;
    std::map<int, std::unique_ptr<ProgressWindow>> progress_;
};
} // namespace host
