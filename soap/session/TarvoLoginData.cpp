#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoLoginData.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
class TarvoLoginDataImpl : public TarvoLoginData::Impl
{
public:
    int32_t GetUserId() const override { return data_ != nullptr ? data_->GetUserId() : 0; }
    int32_t GetSessionId() const override { return data_ != nullptr ? data_->GetSessionId() : 0; }
    int32_t GetSessionContextValue() const override
    {
        return data_ != nullptr ? data_->GetSessionContextValue() : 0;
    }
    void SetUserName(const std::wstring& name) override
    {
        if (data_ != nullptr)
            data_->SetUserName(name);
    }
    const std::wstring& GetUserName() const override
    {
        return data_ != nullptr ? data_->GetUserName() : empty_;
    }
    int32_t GetAutoSaveMinutes() const override { return data_ != nullptr ? data_->GetAutoSaveMinutes() : 0; }
    const std::wstring& GetAuthorName() const override
    {
        return data_ != nullptr ? data_->GetAuthorName() : empty_;
    }
    bool GetPdfExportFlag() const override { return data_ != nullptr && data_->GetPdfExportFlag(); }
    int32_t GetPdfOptimizeValue() const override
    {
        return data_ != nullptr ? data_->GetPdfOptimizeValue() : 0;
    }
    bool GetCheckInWorkflowFlag() const override
    {
        return data_ != nullptr && data_->GetCheckInWorkflowFlag();
    }
    bool IsLocalLogin() const override { return data_ != nullptr && data_->IsLocalLogin(); }
    int32_t GetGlobalTextColour() const override
    {
        return data_ != nullptr ? data_->GetGlobalTextColour() : 0;
    }
    bool GetMakePagePdfs() const override { return data_ != nullptr && data_->GetMakePagePdfs(); }
    int32_t GetMaxVersions() const override { return data_ != nullptr ? data_->GetMaxVersions() : 0; }
    int32_t GetMaxVersionAgeDays() const override
    {
        return data_ != nullptr ? data_->GetMaxVersionAgeDays() : 0;
    }
    int32_t GetPageSize() const override { return data_ != nullptr ? data_->GetPageSize() : 0; }

    void Attach() override
    {
        // A second attach replaces the interface rather than holding two.
        data_ = nullptr;
        if (auto* session = host::GetExecutionContextSession())
            data_ = session->GetWorkspace().Query<ITarvoLoginData>(tarvo::session::kLoginDataIID);
    }
    void Detach() override { data_ = nullptr; }

    const std::wstring& GetMathImageAddress() const override
    {
        return data_ != nullptr ? data_->GetMathImageAddress() : empty_;
    }
    const std::wstring& GetNormalFontStyle() const override
    {
        return data_ != nullptr ? data_->GetNormalFontStyle() : empty_;
    }
    const std::wstring& GetBoldFontStyle() const override
    {
        return data_ != nullptr ? data_->GetBoldFontStyle() : empty_;
    }
    const std::wstring& GetListStylePrefixN() const override
    {
        return data_ != nullptr ? data_->GetListStylePrefixN() : empty_;
    }
    const std::wstring& GetListStylePrefixB() const override
    {
        return data_ != nullptr ? data_->GetListStylePrefixB() : empty_;
    }
    int32_t GetAdvertFrameSetting() const override
    {
        return data_ != nullptr ? data_->GetAdvertFrameSetting() : 0;
    }
    bool GetDamInsertDefault() const override { return data_ != nullptr && data_->GetDamInsertDefault(); }
    bool GetVerifyBinaries() const override { return data_ != nullptr && data_->GetVerifyBinaries(); }
    bool GetSessionOptionFlag() const override { return data_ != nullptr && data_->GetSessionOptionFlag(); }
    const std::wstring& GetMathEditorConfig() const override
    {
        return data_ != nullptr ? data_->GetMathEditorConfig() : empty_;
    }

private:
    ITarvoLoginData* data_ = nullptr;
    const std::wstring empty_;
};
} // namespace

TarvoLoginData& TarvoLoginData::Instance()
{
    static TarvoLoginData loginData;
    return loginData;
}

TarvoLoginData::TarvoLoginData() : impl_(std::make_unique<TarvoLoginDataImpl>()) {}

TarvoLoginData::~TarvoLoginData() = default;
