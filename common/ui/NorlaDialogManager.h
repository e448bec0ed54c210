#pragma once
// The receiver through which a dialog's buttons end its modal run.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class NorlaDialogManager
{
public:
    virtual ~NorlaDialogManager() = default;
    // Ends the dialog's modal run with the result.
    virtual void OnDialogResult(int result) = 0;
};

// Ends the modal state of the window (the nearest modal component at or above the one given)
// and remembers the result, for front ends that run the dialog without a window.
class NorlaJuceDialogManager : public NorlaDialogManager
{
public:
    explicit NorlaJuceDialogManager(juce::Component* window) : window_(window) {}

    void OnDialogResult(int result) override;
    const std::optional<int>& GetReportedResult() const { return reported_; }

private:
    juce::Component* window_;
    std::optional<int> reported_;
};
