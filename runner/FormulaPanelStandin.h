#pragma once
// Stands in for the formula editor's HTML panel: shows the last event the plug-in sent it, holds
// the MathML of the selected formula in a field, and OK sends the confirmed formula back.

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
class Session;
struct HtmlExtensionEvent;
} // namespace host

class FormulaPanelStandin : public juce::Component
{
public:
    static constexpr const char* kExtensionId = "es.zemtek.tarvowiris.panel";
    static constexpr const char* kOkEvent = "es.zemtek.wiris.okclicked";

    explicit FormulaPanelStandin(host::Session& session);
    ~FormulaPanelStandin() override;

    void resized() override;

private:
    void Show(const host::HtmlExtensionEvent& event);
    void SendFormula();

    host::Session& session_;
    int observer_ = 0;
    juce::Label lastEvent_;
    juce::Label mathLabel_{{}, "MathML"};
    juce::TextEditor mathML_;
    juce::TextButton ok_{"OK"};
};
