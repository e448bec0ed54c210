/*
 * Answers questions about the login session by forwarding them to the session's ITarvoLoginData,
 * found in the workspace of the running host session. The facade passes each call to one
 * implementation object, whose getters hand a member function pointer to Read or ReadText. These
 * two decide between the interface's answer and the detached one. All of it hangs on a single
 * pointer that Attach sets and Detach clears, and construction leaves it null, so Attach has to
 * come before the values mean anything. No value is cached: each call asks the interface again.
 */
#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoLoginData.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
class TarvoLoginDataImpl : public TarvoLoginData::Impl
{
public:
    int32_t GetUserId() const override { return Read(&ITarvoLoginData::GetUserId, 0); }
    int32_t GetSessionId() const override { return Read(&ITarvoLoginData::GetSessionId, 0); }
    int32_t GetSessionContextValue() const override
    {
        return Read(&ITarvoLoginData::GetSessionContextValue, 0);
    }
    void SetUserName(const std::wstring& name) override
    {
        // While detached the name is dropped, not kept for a later attach.
        if (data_ != nullptr)
            data_->SetUserName(name);
    }
    const std::wstring& GetUserName() const override { return ReadText(&ITarvoLoginData::GetUserName); }
    int32_t GetAutoSaveMinutes() const override { return Read(&ITarvoLoginData::GetAutoSaveMinutes, 0); }
    const std::wstring& GetAuthorName() const override { return ReadText(&ITarvoLoginData::GetAuthorName); }
    bool GetPdfExportFlag() const override { return Read(&ITarvoLoginData::GetPdfExportFlag, false); }
    int32_t GetPdfOptimizeValue() const override { return Read(&ITarvoLoginData::GetPdfOptimizeValue, 0); }
    bool GetCheckInWorkflowFlag() const override
    {
        return Read(&ITarvoLoginData::GetCheckInWorkflowFlag, false);
    }
    bool IsLocalLogin() const override { return Read(&ITarvoLoginData::IsLocalLogin, false); }
    int32_t GetGlobalTextColour() const override { return Read(&ITarvoLoginData::GetGlobalTextColour, 0); }
    bool GetMakePagePdfs() const override { return Read(&ITarvoLoginData::GetMakePagePdfs, false); }
    int32_t GetMaxVersions() const override { return Read(&ITarvoLoginData::GetMaxVersions, 0); }
    int32_t GetMaxVersionAgeDays() const override { return Read(&ITarvoLoginData::GetMaxVersionAgeDays, 0); }
    int32_t GetPageSize() const override { return Read(&ITarvoLoginData::GetPageSize, 0); }

    void Attach() override
    {
        // A second attach replaces the interface rather than holding two.
        data_ = nullptr;
        // Without a running session the pointer stays null from the reset above, so a failed
        // attach leaves the detached answers and not an earlier session's interface.
        if (auto* session = host::GetExecutionContextSession())
            data_ = session->GetWorkspace().Query<ITarvoLoginData>(tarvo::session::kLoginDataIID);
    }
    void Detach() override { data_ = nullptr; }

    const std::wstring& GetMathImageAddress() const override
    {
        return ReadText(&ITarvoLoginData::GetMathImageAddress);
    }
    const std::wstring& GetNormalFontStyle() const override
    {
        return ReadText(&ITarvoLoginData::GetNormalFontStyle);
    }
    const std::wstring& GetBoldFontStyle() const override
    {
        return ReadText(&ITarvoLoginData::GetBoldFontStyle);
    }
    int32_t GetAdvertFrameSetting() const override
    {
        return Read(&ITarvoLoginData::GetAdvertFrameSetting, 0);
    }
    bool GetDamInsertDefault() const override { return Read(&ITarvoLoginData::GetDamInsertDefault, false); }
    bool GetVerifyBinaries() const override { return Read(&ITarvoLoginData::GetVerifyBinaries, false); }
    bool GetSessionOptionFlag() const override { return Read(&ITarvoLoginData::GetSessionOptionFlag, false); }
    const std::wstring& GetMathEditorConfig() const override
    {
        return ReadText(&ITarvoLoginData::GetMathEditorConfig);
    }
    const std::wstring& GetListStylePrefixN() const override
    {
        return ReadText(&ITarvoLoginData::GetListStylePrefixN);
    }
    const std::wstring& GetListStylePrefixB() const override
    {
        return ReadText(&ITarvoLoginData::GetListStylePrefixB);
    }

private:
    // The interface's answer, or what a detached facade answers.
    template <class T>
    T Read(T (ITarvoLoginData::*getter)() const, T detached) const
    {
        // T is deduced from both the getter and the detached value, so the two must have the same
        // type: a bool getter needs false, and passing 0 would not compile.
        return data_ != nullptr ? (data_->*getter)() : detached;
    }
    const std::wstring& ReadText(const std::wstring& (ITarvoLoginData::*getter)() const) const
    {
        // Returns a reference, so the detached answer has to be an object that outlives the call;
        // a temporary empty string here would dangle.
        return data_ != nullptr ? (data_->*getter)() : empty_;
    }

    ITarvoLoginData* data_ = nullptr;
    // Shared by the text getters while detached; references to it hold as long as the
    // implementation object.
    const std::wstring empty_;
};
} // namespace

TarvoLoginData& TarvoLoginData::Instance()
{
    // Built on the first call, and the language makes that initialisation happen once even with
    // several threads calling.
    static TarvoLoginData loginData;
    return loginData;
}

TarvoLoginData::TarvoLoginData() : impl_(std::make_unique<TarvoLoginDataImpl>()) {}

TarvoLoginData::~TarvoLoginData() = default;
