#pragma once
// The session plug-in's login data: the values of the login session. The plug-in reads them
// all through TarvoLoginData; the local-login dialog stores a user name.

#include "host/kernel/HostObject.h"

#include <string>

class TARVO_HOST_API ITarvoLoginData : public host::IPMUnknown
{
public:
    virtual int32_t GetUserId() const = 0;
    virtual int32_t GetSessionId() const = 0;
    // Handed to the server with the document operations; never interpreted by the plug-in.
    virtual int32_t GetSessionContextValue() const = 0;
    virtual void SetUserName(const std::wstring& name) = 0;
    virtual const std::wstring& GetUserName() const = 0;
    virtual int32_t GetAutoSaveMinutes() const = 0;
    virtual const std::wstring& GetAuthorName() const = 0;
    virtual bool GetPdfExportFlag() const = 0;
    virtual int32_t GetPdfOptimizeValue() const = 0;
    virtual bool GetCheckInWorkflowFlag() const = 0;
    virtual bool IsLocalLogin() const = 0;
    // 0xRRGGBB.
    virtual int32_t GetGlobalTextColour() const = 0;
    virtual bool GetMakePagePdfs() const = 0;
    virtual int32_t GetMaxVersions() const = 0;
    virtual int32_t GetMaxVersionAgeDays() const = 0;
    virtual int32_t GetPageSize() const = 0;
    virtual const std::wstring& GetMathImageAddress() const = 0;
    virtual const std::wstring& GetNormalFontStyle() const = 0;
    virtual const std::wstring& GetBoldFontStyle() const = 0;
    virtual int32_t GetAdvertFrameSetting() const = 0;
    virtual bool GetDamInsertDefault() const = 0;
    virtual bool GetVerifyBinaries() const = 0;
    // The login session's option: a saved document's local users join the session's in local
    // mode; a menu check-in sends the document's images first.
    virtual bool GetSessionOptionFlag() const = 0;
    virtual const std::wstring& GetMathEditorConfig() const = 0;
    // Beginnings of the paragraph style names of numbered and bulleted list paragraphs.
    virtual const std::wstring& GetListStylePrefixN() const = 0;
    virtual const std::wstring& GetListStylePrefixB() const = 0;
};
