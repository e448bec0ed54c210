#pragma once
// The login session's values, read from the session plug-in's login data (ITarvoLoginData)
// through the implementation the facade owns. While detached every getter gives 0, false or the
// empty text and setters do nothing.

#include <cstdint>
#include <memory>
#include <string>

class TarvoLoginData
{
public:
    // The private side, mirroring the session plug-in's login-data interface in its order, with
    // its own attach and detach.
    class Impl
    {
    public:
        virtual ~Impl() = default;
        virtual int32_t GetUserId() const = 0;
        virtual int32_t GetSessionId() const = 0;
        virtual int32_t GetSessionContextValue() const = 0;
        virtual void SetUserName(const std::wstring& name) = 0;
        virtual const std::wstring& GetUserName() const = 0;
        virtual int32_t GetAutoSaveMinutes() const = 0;
        virtual const std::wstring& GetAuthorName() const = 0;
        virtual bool GetPdfExportFlag() const = 0;
        virtual int32_t GetPdfOptimizeValue() const = 0;
        virtual bool GetCheckInWorkflowFlag() const = 0;
        virtual bool IsLocalLogin() const = 0;
        virtual int32_t GetGlobalTextColour() const = 0;
        virtual bool GetMakePagePdfs() const = 0;
        virtual int32_t GetMaxVersions() const = 0;
        virtual int32_t GetMaxVersionAgeDays() const = 0;
        virtual int32_t GetPageSize() const = 0;
        virtual void Attach() = 0;
        virtual void Detach() = 0;
        virtual const std::wstring& GetMathImageAddress() const = 0;
        virtual const std::wstring& GetNormalFontStyle() const = 0;
        virtual const std::wstring& GetBoldFontStyle() const = 0;
        virtual int32_t GetAdvertFrameSetting() const = 0;
        virtual bool GetDamInsertDefault() const = 0;
        virtual bool GetVerifyBinaries() const = 0;
        virtual bool GetSessionOptionFlag() const = 0;
        virtual const std::wstring& GetMathEditorConfig() const = 0;
        virtual const std::wstring& GetListStylePrefixN() const = 0;
        virtual const std::wstring& GetListStylePrefixB() const = 0;
    };

    static TarvoLoginData& Instance();
    virtual ~TarvoLoginData();
    TarvoLoginData(const TarvoLoginData&) = delete;
    TarvoLoginData& operator=(const TarvoLoginData&) = delete;

    int32_t GetUserId() const { return impl_->GetUserId(); }
    // 0: no session.
    int32_t GetSessionId() const { return impl_->GetSessionId(); }
    // Handed to the server with the document operations; never interpreted here.
    int32_t GetSessionContextValue() const { return impl_->GetSessionContextValue(); }
    void SetUserName(const std::wstring& name) { impl_->SetUserName(name); }
    const std::wstring& GetUserName() const { return impl_->GetUserName(); }
    // 0 disables autosave.
    int32_t GetAutoSaveMinutes() const { return impl_->GetAutoSaveMinutes(); }
    const std::wstring& GetAuthorName() const { return impl_->GetAuthorName(); }
    bool GetPdfExportFlag() const { return impl_->GetPdfExportFlag(); }
    int32_t GetPdfOptimizeValue() const { return impl_->GetPdfOptimizeValue(); }
    bool GetCheckInWorkflowFlag() const { return impl_->GetCheckInWorkflowFlag(); }
    bool IsLocalLogin() const { return impl_->IsLocalLogin(); }
    // 0xRRGGBB.
    int32_t GetGlobalTextColour() const { return impl_->GetGlobalTextColour(); }
    bool GetMakePagePdfs() const { return impl_->GetMakePagePdfs(); }
    // 0: no limit.
    int32_t GetMaxVersions() const { return impl_->GetMaxVersions(); }
    int32_t GetMaxVersionAgeDays() const { return impl_->GetMaxVersionAgeDays(); }
    int32_t GetPageSize() const { return impl_->GetPageSize(); }
    // Joins the session plug-in's login data in the host's workspace (first step of start-up).
    void Attach() { impl_->Attach(); }
    // Leaves it (last step of shutdown).
    void Detach() { impl_->Detach(); }
    const std::wstring& GetMathImageAddress() const { return impl_->GetMathImageAddress(); }
    const std::wstring& GetNormalFontStyle() const { return impl_->GetNormalFontStyle(); }
    const std::wstring& GetBoldFontStyle() const { return impl_->GetBoldFontStyle(); }
    int32_t GetAdvertFrameSetting() const { return impl_->GetAdvertFrameSetting(); }
    bool GetDamInsertDefault() const { return impl_->GetDamInsertDefault(); }
    bool GetVerifyBinaries() const { return impl_->GetVerifyBinaries(); }
    // The login session's option: local users of saved documents merge into the session's
    // (local mode), images go to the asset server before a menu check-in.
    bool GetSessionOptionFlag() const { return impl_->GetSessionOptionFlag(); }
    const std::wstring& GetMathEditorConfig() const { return impl_->GetMathEditorConfig(); }
    // Beginnings of the paragraph style names of numbered (N) and bulleted (B) list paragraphs.
    const std::wstring& GetListStylePrefixN() const { return impl_->GetListStylePrefixN(); }
    const std::wstring& GetListStylePrefixB() const { return impl_->GetListStylePrefixB(); }

private:
    TarvoLoginData();

    std::unique_ptr<Impl> impl_;
};
