// The local login: registering and checking users by verifier, the users a document keeps, the
// check of a document that comes to the front, the pending login and the dialog itself.

#include "tests/commonVrell/annotations/AnnotationsFixture.h"

#include "commonVrell/annotations/NorlaLocalLoginDialog.h"
#include "commonVrell/annotations/NorlaLocalLoginDocData.h"

#include "common/NorlaMemSerializer.h"
#include "common/annotations/NorlaPasswordVerifier.h"

#include <algorithm>

namespace
{
// Tests the login singleton from two sides: through its own calls, and through the raw bytes of
// the users record. UsersPayload and PutUsers read and write that record without
// NorlaLocalLoginDocData, so a test can see what is really stored, or store a record with clear
// passwords.
class LocalLogin : public AnnotationsFixture
{
protected:
    NorlaLocalLoginUtils& Login() { return NorlaLocalLoginUtils::GetInstance(); }
    // Checking or registering a user does not log in by itself; CompleteLogin does. A failed
    // ASSERT_TRUE leaves only this helper, so the calling test goes on without a login.
    void LogIn(const std::wstring& name, const std::wstring& password)
    {
        ASSERT_TRUE(Login().CheckOrRegisterUser(name, password));
        Login().CompleteLogin(name, password);
    }
    // The payload of the document's users record, after its frame.
    static std::string UsersPayload(host::Document& doc)
    {
        // The first 8 bytes are the frame, two 32-bit numbers as PutUsers writes them. A missing
        // or shorter record gives an empty string, which callers that read the count must rule out
        // first.
        const auto blob = doc.GetBlackBoxData(host::Database::kRootUID, NorlaLocalLoginDocData::kKey);
        if (!blob || blob->getSize() < 8)
            return {};
        return std::string(static_cast<const char*>(blob->getData()) + 8, blob->getSize() - 8);
    }
    // Writes the users as given, passwords in clear. The payload is a 32-bit count, then for each
    // user the name and the password, each as a byte length and its UTF-16 units without a
    // terminator. For ana with viejo that is 4 + (4 + 6) + (4 + 10) = 28 bytes, so the frame holds
    // 1 and 28 and the whole record takes 36 bytes.
    static void PutUsers(host::Document& doc,
                         const std::vector<std::pair<std::u16string, std::u16string>>& users)
    {
        NorlaMemSerializer payload(nullptr, 0, 1);
        payload.WriteInt32(static_cast<int32_t>(users.size()));
        for (const auto& [name, password] : users)
            for (const std::u16string& text : {name, password})
            {
                // The length counts bytes, not characters: three characters give 6.
                payload.WriteUInt32(static_cast<uint32_t>(text.size() * 2));
                payload.Write(text.data(), text.size() * 2);
            }
        std::string blob(8, '\0');
        const uint32_t frame[2] = {1, static_cast<uint32_t>(payload.Size())};
        std::memcpy(blob.data(), frame, 8);
        blob.append(static_cast<const char*>(payload.Data()), payload.Size());
        doc.SetBlackBoxData(host::Database::kRootUID, NorlaLocalLoginDocData::kKey,
                            juce::MemoryBlock(blob.data(), blob.size()));
    }
    // Compares raw bytes, so the text is found wherever it lies in the record, without parsing the
    // fields before it.
    static bool HoldsUtf16(const std::string& bytes, const std::u16string& text)
    {
        const std::string needle(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes.find(needle) != std::string::npos;
    }
};
} // namespace

TEST_F(LocalLogin, TheFirstLoginRegistersTheNameAndAnotherPasswordIsRefused)
{
    EXPECT_TRUE(NorlaLocalLoginUtils::IsLocalModeActive());
    EXPECT_FALSE(Login().IsLoggedIn());
    LogIn(L"ana", L"secreto");
    EXPECT_TRUE(Login().IsLoggedIn());
    EXPECT_EQ(TarvoLoginData::Instance().GetUserName(), L"ana");
    ASSERT_EQ(Login().GetUsers().count(L"ana"), 1u);
    const std::wstring verifier = Login().GetUsers().at(L"ana");
    EXPECT_TRUE(NorlaPasswordVerifier::IsVerifier(verifier));
    EXPECT_EQ(verifier.find(L"secreto"), std::wstring::npos);
    EXPECT_EQ(Login().GetLocalPassword(), verifier) << "new shapes carry the verifier";
    // The name is known by now, so the same call that registered it only checks the password; an
    // empty one is refused like a wrong one.
    EXPECT_FALSE(Login().CheckOrRegisterUser(L"ana", L"otro"));
    EXPECT_FALSE(Login().CheckOrRegisterUser(L"ana", L""));
    EXPECT_TRUE(Login().CheckOrRegisterUser(L"ana", L"secreto"));
    Login().Logout();
    EXPECT_FALSE(Login().IsLoggedIn());
}

TEST_F(LocalLogin, TheDocumentKeepsNamesInCodePointOrderWithVerifiersOnly)
{
    host::Document& doc = NewDocument();
    LogIn(L"ana", L"secreto");
    // The second login comes without a logout; both names stay registered, which the count of 2
    // below relies on.
    LogIn(L"Bea", L"clave");
    Login().StoreUsersInDocument({&doc, host::Database::kRootUID});
    const std::string payload = UsersPayload(doc);
    ASSERT_GE(payload.size(), 4u);
    int32_t count = 0;
    std::memcpy(&count, payload.data(), 4);
    EXPECT_EQ(count, 2);
    // The length 6 is needed because the literals contain zero bytes: without it the string would
    // end after the first letter. 'B' is 0x42 and 'a' is 0x61, so code point order puts Bea first,
    // where an order that ignores case would put ana first.
    EXPECT_LT(payload.find(std::string("B\0e\0a\0", 6)), payload.find(std::string("a\0n\0a\0", 6)))
        << "'B' comes before 'a'";
    EXPECT_FALSE(HoldsUtf16(payload, u"secreto"));
    EXPECT_FALSE(HoldsUtf16(payload, u"clave"));
    EXPECT_TRUE(HoldsUtf16(payload, u"pbkdf2-sha256$"));

    // Reads the record back through the class itself: names and verifiers must come back exactly
    // as the login holds them.
    NorlaLocalUsers read;
    NorlaLocalLoginDocData({&doc, host::Database::kRootUID}).GetUsers(read);
    EXPECT_EQ(read, Login().GetUsers());
}

TEST_F(LocalLogin, ALegacyClearPasswordLogsInAndBecomesAVerifierAtOnce)
{
    host::Document& doc = NewDocument();
    PutUsers(doc, {{u"ana", u"viejo"}});
    // The merge changes both sides: the login gets a verifier made from the clear password, and
    // the document's record is replaced.
    Login().MergeDocumentUsers({&doc, host::Database::kRootUID});
    EXPECT_TRUE(NorlaPasswordVerifier::IsVerifier(Login().GetUsers().at(L"ana")));
    EXPECT_FALSE(HoldsUtf16(UsersPayload(doc), u"viejo")) << "the record was written again at once";
    // A merged user counts as registered, so a new password is refused rather than taken over,
    // while the old one still matches its verifier.
    EXPECT_FALSE(Login().CheckOrRegisterUser(L"ana", L"nuevo"));
    EXPECT_TRUE(Login().CheckOrRegisterUser(L"ana", L"viejo"));
}

TEST_F(LocalLogin, ACutOrOversizedUsersRecordKeepsWhatWasRead)
{
    host::Document& doc = NewDocument();
    std::string blob(8, '\0');
    const uint32_t frame[2] = {1, 8};
    std::memcpy(blob.data(), frame, 8);
    // The count claims 2,147,483,647 users, but only one zero length follows, so the data ends
    // before the first user has a password. The reader has to stop at the end of the data, not
    // trust the count, and no half-read user may be kept.
    const int32_t payload[2] = {0x7FFFFFFF, 0};
    blob.append(reinterpret_cast<const char*>(payload), 8);
    doc.SetBlackBoxData(host::Database::kRootUID, NorlaLocalLoginDocData::kKey,
                        juce::MemoryBlock(blob.data(), blob.size()));
    NorlaLocalUsers read;
    NorlaLocalLoginDocData({&doc, host::Database::kRootUID}).GetUsers(read);
    EXPECT_TRUE(read.empty());
}

TEST_F(LocalLogin, AFrontDocumentWithAnotherPasswordLogsOut)
{
    host::Document& same = NewDocument(L"same");
    host::Document& other = NewDocument(L"other");
    LogIn(L"ana", L"secreto");
    Login().StoreUsersInDocument({&same, host::Database::kRootUID});
    // The same name with another password is what causes the logout; luis is there to show that
    // the document's other users are taken in as well.
    PutUsers(other, {{u"ana", u"distinto"}, {u"luis", u"x"}});

    Login().CheckDocumentPassword({&same, host::Database::kRootUID});
    EXPECT_TRUE(Login().IsLoggedIn());
    // With no alert so far, the single one counted below must come from the second check.
    EXPECT_TRUE(UI().GetRecorded("alert").empty());

    Login().CheckDocumentPassword({&other, host::Database::kRootUID});
    EXPECT_FALSE(Login().IsLoggedIn());
    const auto alerts = UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Indications Layer");
    EXPECT_EQ(alerts[0].text,
              L"Morvel will do logout because this document uses your user name but different "
              L"password.\n Please login again with correct password.");
    EXPECT_EQ(Login().GetUsers().count(L"luis"), 1u) << "the document's users are merged";
    EXPECT_FALSE(Login().CheckOrRegisterUser(L"ana", L"secreto")) << "the document's password now holds";
    EXPECT_TRUE(Login().CheckOrRegisterUser(L"ana", L"distinto"));
}

TEST_F(LocalLogin, ACancelledPendingLoginLeavesForTheTextTool)
{
    // Starts from a tool other than the text tool, so that the change of tool can be seen.
    App().SetActiveTool(host::kPointerToolClass);
    Login().SetLoginPending(true);
    // The answer has to be queued before the check, because the dialog is opened and answered
    // inside that call.
    UI().QueueDialogAnswer(1);
    Login().CheckPendingLogin();
    EXPECT_FALSE(Login().IsLoginPending());
    EXPECT_EQ(App().GetActiveTool(), host::kTextToolClass);
    EXPECT_EQ(UI().GetRecorded("dialog").size(), 1u);

    // Nothing pending: no dialog.
    Login().CheckPendingLogin();
    // The first check cleared the pending state, so the count stays at 1 instead of reaching 2.
    EXPECT_EQ(UI().GetRecorded("dialog").size(), 1u);
}

TEST_F(LocalLogin, TheDialogRefusesEmptyFieldsAndWrongPasswords)
{
    // The user must exist before the cases run: for an unknown name the first password would be
    // registered, and "mal" would be accepted. The logout makes the final check depend on the
    // dialog's own login.
    LogIn(L"ana", L"secreto");
    Login().Logout();
    struct Case
    {
        std::wstring name, password, alert;
        bool loggedIn;
    };
    // The accepted login comes last, so the refused cases run while nobody is logged in. An empty
    // alert text means that no alert is expected.
    const Case cases[] = {{L"", L"x", L"The user name can't empty.", false},
                          {L"ana", L"", L"The password can't empty.", false},
                          {L"ana", L"mal", L"Invalid password.", false},
                          {L"ana", L"secreto", L"", true}};
    for (const Case& c : cases)
    {
        // Alerts add up over the loop, so they are cleared to let each case count only its own.
        UI().ClearRecorded();
        NorlaLocalLoginDialog dialog(Login());
        EXPECT_EQ(dialog.getWidth(), 270);
        EXPECT_EQ(dialog.getHeight(), 120);
        dynamic_cast<juce::TextEditor*>(dialog.findChildWithID("userNameEditor"))->setText(c.name.c_str());
        dynamic_cast<juce::TextEditor*>(dialog.findChildWithID("passwordEditor"))
            ->setText(c.password.c_str());
        // Calls the button handler directly, so the outcome is there on return without a running
        // message loop.
        dialog.buttonClicked(dynamic_cast<juce::Button*>(dialog.findChildWithID("loginButton")));
        EXPECT_EQ(dialog.LoggedIn(), c.loggedIn);
        const auto alerts = UI().GetRecorded("alert");
        if (c.alert.empty())
            EXPECT_TRUE(alerts.empty());
        else
        {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].title, L"Error");
            EXPECT_EQ(alerts[0].text, c.alert);
        }
    }
    EXPECT_TRUE(Login().IsLoggedIn());
}
