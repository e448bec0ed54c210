#include "commonVrell/annotations/NorlaLocalLoginDialog.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "soap/session/TarvoLoginData.h"

#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"

#include <openssl/crypto.h>

namespace
{
constexpr int kWarningIcon = 2;
constexpr int kLoggedInResult = 0;
constexpr int kExitResult = 1;

void Warn(const wchar_t* text)
{
    ShowMessage(kWarningIcon, "Error", Translated(text));
}
} // namespace

NorlaLocalLoginDialog::NorlaLocalLoginDialog(NorlaLocalLoginUtils& login)
    : NorlaJuceDialogComponent(0), login_(login)
{
    setComponentID("localLoginDialog");
    userLabel_.setComponentID("Username");
    userLabel_.setText(Translated(L"Username:"), juce::dontSendNotification);
    passwordLabel_.setComponentID("Password");
    passwordLabel_.setText(Translated(L"Password:"), juce::dontSendNotification);
    loginButton_.setComponentID("loginButton");
    loginButton_.setButtonText(Translated(L"OK"));
    exitButton_.setComponentID("exitButton");
    exitButton_.setButtonText(Translated(L"Cancel"));
    userEditor_.setComponentID("userNameEditor");
    userEditor_.setMultiLine(false);
    userEditor_.setText(juce::String(TarvoLoginData::Instance().GetUserName().c_str()), false);
    passwordEditor_.setComponentID("passwordEditor");
    passwordEditor_.setMultiLine(false);
    for (juce::TextEditor* editor : {&userEditor_, &passwordEditor_})
        editor->addListener(this);
    loginButton_.addListener(this);
    exitButton_.addListener(this);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &userLabel_, &passwordLabel_, &loginButton_, &exitButton_, &userEditor_, &passwordEditor_})
        addAndMakeVisible(child);
    setSize(kWidth, kHeight);
}

NorlaLocalLoginDialog::~NorlaLocalLoginDialog()
{
    passwordEditor_.clear();
}

void NorlaLocalLoginDialog::resized()
{
    userLabel_.setBounds(10, 10, 110, 24);
    userEditor_.setBounds(110, 10, 150, 24);
    passwordLabel_.setBounds(10, 44, 110, 24);
    passwordEditor_.setBounds(110, 44, 150, 24);
    exitButton_.setBounds(getWidth() - 90, getHeight() - 34, 80, 24);
    loginButton_.setBounds(getWidth() - 180, getHeight() - 34, 80, 24);
}

void NorlaLocalLoginDialog::buttonClicked(juce::Button* button)
{
    if (button == &loginButton_)
        Login();
    else if (button == &exitButton_ && GetOwner() != nullptr)
        GetOwner()->OnDialogResult(kExitResult);
}

void NorlaLocalLoginDialog::Login()
{
    const std::wstring name = userEditor_.getText().toWideCharPointer();
    if (name.empty())
        return Warn(L"The user name can't empty.");
    std::wstring password = passwordEditor_.getText().toWideCharPointer();
    if (password.empty())
        return Warn(L"The password can't empty.");
    if (!login_.CheckOrRegisterUser(name, password))
    {
        OPENSSL_cleanse(password.data(), password.size() * sizeof(wchar_t));
        return Warn(L"Invalid password.");
    }
    login_.CompleteLogin(name, password);
    OPENSSL_cleanse(password.data(), password.size() * sizeof(wchar_t));
    loggedIn_ = true;
    if (GetOwner() != nullptr)
        GetOwner()->OnDialogResult(kLoggedInResult);
}
