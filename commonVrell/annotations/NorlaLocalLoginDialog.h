#pragma once
// The local login dialog (270 x 120): user name and password, "OK" logs in (registering a new
// name), "Cancel" leaves. Empty fields and a wrong password are told in an alert and the
// dialog stays.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

class NorlaLocalLoginUtils;

class NorlaLocalLoginDialog final : public NorlaJuceDialogComponent, public juce::TextEditor::Listener
{
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 120;

    explicit NorlaLocalLoginDialog(NorlaLocalLoginUtils& login);
    ~NorlaLocalLoginDialog() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor&) override {}

    // True once the login button logged the user in.
    bool LoggedIn() const { return loggedIn_; }

private:
    void Login();

    NorlaLocalLoginUtils& login_;
    juce::Label userLabel_;
    juce::Label passwordLabel_;
    juce::TextButton loginButton_;
    juce::TextButton exitButton_;
    juce::TextEditor userEditor_;
    juce::TextEditor passwordEditor_{"passwordEditor", juce::juce_wchar('*')};
    bool loggedIn_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaLocalLoginDialog)
};
