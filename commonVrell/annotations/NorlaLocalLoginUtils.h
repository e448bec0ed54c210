#pragma once
// The local login: in local mode (no content server) the author of annotations is a local user
// named by a user name and a password typed into the login dialog. The users known to this run
// map names to password verifiers; documents carry the users that annotated them, so that a
// name cannot be taken over with another password. The typed password stays in memory only
// while the user is logged in, to check verifiers made elsewhere; each such check is derived once.

#include "commonVrell/annotations/NorlaLocalLoginDocData.h"

#include <map>
#include <string>

class NorlaLocalLoginUtils
{
public:
    static NorlaLocalLoginUtils& GetInstance();

    // The session's local-login flag, whether or not a local user logged in.
    static bool IsLocalModeActive();
    bool IsLoggedIn() const;
    void SetLoggedIn(bool loggedIn);
    void Logout();
    void SetLoginPending(bool pending) { pending_ = pending; }
    bool IsLoginPending() const { return pending_; }
    // The logged-in user's verifier: what new shapes carry as their author's password.
    std::wstring GetLocalPassword() const { return verifier_; }

    // Runs the login dialog; true when the user logged in.
    bool ShowLoginDialog();
    // At every idle tick: the dialog a chosen annotation tool asked for; cancelled, the
    // annotation tool is left for the host's text tool.
    void CheckPendingLogin();
    // A new name is registered with the password; a known one must match its verifier.
    bool CheckOrRegisterUser(const std::wstring& name, const std::wstring& password);
    // Ends a successful dialog: the session's user name, the password kept while logged in.
    void CompleteLogin(const std::wstring& name, const std::wstring& password);
    // Whether the stored verifier (or legacy password) is the logged-in user's.
    bool MatchesCurrentUser(const std::wstring& stored);

    void MergeDocumentUsers(const host::UIDRef& document);
    void StoreUsersInDocument(const host::UIDRef& document);
    // A document that knows the user's name with another password logs the user out.
    void CheckDocumentPassword(const host::UIDRef& document);

    const NorlaLocalUsers& GetUsers() const { return users_; }
    // Forgets the users and the login (tests).
    void Reset();

private:
    NorlaLocalLoginUtils() = default;
    void ForgetPassword();

    bool pending_ = false;
    NorlaLocalUsers users_;
    bool loggedIn_ = false;
    std::wstring password_;
    std::wstring verifier_;
    // Verifiers made elsewhere, checked against the typed password.
    std::map<std::wstring, bool> checked_;
};
