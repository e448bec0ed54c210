#include "commonVrell/annotations/NorlaLocalLoginUtils.h"

#include "commonVrell/annotations/NorlaLocalLoginDialog.h"
#include "soap/session/TarvoLoginData.h"

#include "common/MessageCatalog.h"
#include "common/annotations/NorlaPasswordVerifier.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/ui/SessionTools.h"

#include <openssl/crypto.h>

namespace
{
constexpr int kWarningIcon = 2;
const wchar_t* const kConflictText =
    L"Morvel will do logout because this document uses your user name but different password.\n Please "
    L"login again with correct password.";
} // namespace

NorlaLocalLoginUtils& NorlaLocalLoginUtils::GetInstance()
{
    static NorlaLocalLoginUtils instance;
    return instance;
}

bool NorlaLocalLoginUtils::IsLocalModeActive()
{
    return TarvoLoginData::Instance().IsLocalLogin();
}

bool NorlaLocalLoginUtils::IsLoggedIn() const
{
    return loggedIn_ && IsLocalModeActive();
}

void NorlaLocalLoginUtils::SetLoggedIn(bool loggedIn)
{
    loggedIn_ = loggedIn;
    if (!loggedIn)
        ForgetPassword();
}

void NorlaLocalLoginUtils::Logout()
{
    SetLoggedIn(false);
}

void NorlaLocalLoginUtils::ForgetPassword()
{
    if (!password_.empty())
        OPENSSL_cleanse(password_.data(), password_.size() * sizeof(wchar_t));
    password_.clear();
    checked_.clear();
}

void NorlaLocalLoginUtils::Reset()
{
    Logout();
    pending_ = false;
    users_.clear();
    verifier_.clear();
}

bool NorlaLocalLoginUtils::ShowLoginDialog()
{
    NorlaLocalLoginDialog dialog(*this);
    RunDialog(dialog, L"Login");
    return dialog.LoggedIn();
}

void NorlaLocalLoginUtils::CheckPendingLogin()
{
    if (!pending_)
        return;
    pending_ = false;
    if (!IsLocalModeActive() || IsLoggedIn())
        return;
    if (ShowLoginDialog())
        return;
    if (auto* session = host::GetExecutionContextSession())
        host::SessionTools::ActivateTool(*session, host::kTextToolClass);
}

bool NorlaLocalLoginUtils::CheckOrRegisterUser(const std::wstring& name, const std::wstring& password)
{
    auto found = users_.find(name);
    if (found == users_.end())
    {
        const std::wstring verifier = NorlaPasswordVerifier::Make(password);
        if (verifier.empty())
            return false;
        users_.emplace(name, verifier);
        return true;
    }
    if (!NorlaPasswordVerifier::Matches(found->second, password))
        return false;
    if (!NorlaPasswordVerifier::IsVerifier(found->second))
        found->second = NorlaPasswordVerifier::Make(password);
    return true;
}

void NorlaLocalLoginUtils::CompleteLogin(const std::wstring& name, const std::wstring& password)
{
    ForgetPassword();
    TarvoLoginData::Instance().SetUserName(name);
    password_ = password;
    verifier_ = users_[name];
    checked_[verifier_] = true;
    loggedIn_ = true;
}

bool NorlaLocalLoginUtils::MatchesCurrentUser(const std::wstring& stored)
{
    if (!verifier_.empty() && NorlaPasswordVerifier::SameText(stored, verifier_))
        return true;
    if (password_.empty() || stored.empty())
        return false;
    auto known = checked_.find(stored);
    if (known != checked_.end())
        return known->second;
    const bool matches = NorlaPasswordVerifier::Matches(stored, password_);
    checked_.emplace(stored, matches);
    return matches;
}

void NorlaLocalLoginUtils::MergeDocumentUsers(const host::UIDRef& document)
{
    const NorlaLocalLoginDocData data(document);
    data.GetUsers(users_);
}

void NorlaLocalLoginUtils::StoreUsersInDocument(const host::UIDRef& document)
{
    NorlaLocalLoginDocData data(document);
    data.SetUsers(users_);
}

void NorlaLocalLoginUtils::CheckDocumentPassword(const host::UIDRef& document)
{
    if (!IsLocalModeActive())
        return;
    const std::wstring name = TarvoLoginData::Instance().GetUserName();
    NorlaLocalUsers known;
    NorlaLocalLoginDocData(document).GetUsers(known);
    auto entry = known.find(name);
    // Only a logged-in user can be logged out; before any login there is nothing to warn about.
    if (entry != known.end() && IsLoggedIn() && !MatchesCurrentUser(entry->second))
    {
        ShowMessage(kWarningIcon, "Indications Layer", juce::String(TranslateText(kConflictText).c_str()));
        SetLoggedIn(false);
    }
    // The document's verifier for the name is the one the next login must match.
    for (const auto& [user, verifier] : known)
        users_[user] = verifier;
}
