#pragma once
// The login session's values, read from the session plug-in's login data (ITarvoLoginData).
// While detached every getter gives 0, false or the empty text and setters do nothing.

#include <cstdint>
#include <string>

class ITarvoLoginData;

class TarvoLoginData
{
public:
    static TarvoLoginData& Instance();
    virtual ~TarvoLoginData() = default;
    TarvoLoginData(const TarvoLoginData&) = delete;
    TarvoLoginData& operator=(const TarvoLoginData&) = delete;

    int32_t GetUserId() const;
    // 0: no session.
    int32_t GetSessionId() const;
    // Handed to the server with the document operations; never interpreted here.
    int32_t GetSessionContextValue() const;
    void SetUserName(const std::wstring& name);
    const std::wstring& GetUserName() const;
    // 0 disables autosave.
    int32_t GetAutoSaveMinutes() const;
    const std::wstring& GetAuthorName() const;
    bool GetPdfExportFlag() const;
    int32_t GetPdfOptimizeValue() const;
    bool GetCheckInWorkflowFlag() const;
    bool IsLocalLogin() const;
    // 0xRRGGBB.
    int32_t GetGlobalTextColour() const;
    bool GetMakePagePdfs() const;
    // 0: no limit.
    int32_t GetMaxVersions() const;
    int32_t GetMaxVersionAgeDays() const;
    int32_t GetPageSize() const;
    // Joins the session plug-in's login data in the host's workspace (first step of start-up).
    void Attach();
    // Leaves it (last step of shutdown).
    void Detach();
    const std::wstring& GetMathImageAddress() const;
    const std::wstring& GetNormalFontStyle() const;
    const std::wstring& GetBoldFontStyle() const;
    int32_t GetAdvertFrameSetting() const;
    bool GetDamInsertDefault() const;
    bool GetVerifyBinaries() const;
    // The login session's option: local users of saved documents merge into the session's
    // (local mode), images go to the asset server before a menu check-in.
    bool GetSessionOptionFlag() const;
    const std::wstring& GetMathEditorConfig() const;
    // Beginnings of the paragraph style names of numbered (N) and bulleted (B) list paragraphs.
    const std::wstring& GetListStylePrefixN() const;
    const std::wstring& GetListStylePrefixB() const;

private:
    TarvoLoginData() = default;

    ITarvoLoginData* data_ = nullptr;
};
