#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoLoginData.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
// The interface's answer, or what a detached facade answers.
template <class T>
T Read(const ITarvoLoginData* data, T (ITarvoLoginData::*getter)() const, T detached)
{
    return data != nullptr ? (data->*getter)() : detached;
}

const std::wstring& ReadText(const ITarvoLoginData* data,
                             const std::wstring& (ITarvoLoginData::*getter)() const)
{
    static const std::wstring empty;
    return data != nullptr ? (data->*getter)() : empty;
}
} // namespace

TarvoLoginData& TarvoLoginData::Instance()
{
    static TarvoLoginData loginData;
    return loginData;
}

int32_t TarvoLoginData::GetUserId() const
{
    return Read(data_, &ITarvoLoginData::GetUserId, 0);
}

int32_t TarvoLoginData::GetSessionId() const
{
    return Read(data_, &ITarvoLoginData::GetSessionId, 0);
}

int32_t TarvoLoginData::GetSessionContextValue() const
{
    return Read(data_, &ITarvoLoginData::GetSessionContextValue, 0);
}

void TarvoLoginData::SetUserName(const std::wstring& name)
{
    if (data_ != nullptr)
        data_->SetUserName(name);
}

const std::wstring& TarvoLoginData::GetUserName() const
{
    return ReadText(data_, &ITarvoLoginData::GetUserName);
}

int32_t TarvoLoginData::GetAutoSaveMinutes() const
{
    return Read(data_, &ITarvoLoginData::GetAutoSaveMinutes, 0);
}

const std::wstring& TarvoLoginData::GetAuthorName() const
{
    return ReadText(data_, &ITarvoLoginData::GetAuthorName);
}

bool TarvoLoginData::GetPdfExportFlag() const
{
    return Read(data_, &ITarvoLoginData::GetPdfExportFlag, false);
}

int32_t TarvoLoginData::GetPdfOptimizeValue() const
{
    return Read(data_, &ITarvoLoginData::GetPdfOptimizeValue, 0);
}

bool TarvoLoginData::GetCheckInWorkflowFlag() const
{
    return Read(data_, &ITarvoLoginData::GetCheckInWorkflowFlag, false);
}

bool TarvoLoginData::IsLocalLogin() const
{
    return Read(data_, &ITarvoLoginData::IsLocalLogin, false);
}

int32_t TarvoLoginData::GetGlobalTextColour() const
{
    return Read(data_, &ITarvoLoginData::GetGlobalTextColour, 0);
}

bool TarvoLoginData::GetMakePagePdfs() const
{
    return Read(data_, &ITarvoLoginData::GetMakePagePdfs, false);
}

int32_t TarvoLoginData::GetMaxVersions() const
{
    return Read(data_, &ITarvoLoginData::GetMaxVersions, 0);
}

int32_t TarvoLoginData::GetMaxVersionAgeDays() const
{
    return Read(data_, &ITarvoLoginData::GetMaxVersionAgeDays, 0);
}

int32_t TarvoLoginData::GetPageSize() const
{
    return Read(data_, &ITarvoLoginData::GetPageSize, 0);
}

void TarvoLoginData::Attach()
{
    // A second attach replaces the interface rather than holding two.
    data_ = nullptr;
    if (auto* session = host::GetExecutionContextSession())
        data_ = session->GetWorkspace().Query<ITarvoLoginData>(tarvo::session::kLoginDataIID);
}

void TarvoLoginData::Detach()
{
    data_ = nullptr;
}

const std::wstring& TarvoLoginData::GetMathImageAddress() const
{
    return ReadText(data_, &ITarvoLoginData::GetMathImageAddress);
}

const std::wstring& TarvoLoginData::GetNormalFontStyle() const
{
    return ReadText(data_, &ITarvoLoginData::GetNormalFontStyle);
}

const std::wstring& TarvoLoginData::GetBoldFontStyle() const
{
    return ReadText(data_, &ITarvoLoginData::GetBoldFontStyle);
}

int32_t TarvoLoginData::GetAdvertFrameSetting() const
{
    return Read(data_, &ITarvoLoginData::GetAdvertFrameSetting, 0);
}

bool TarvoLoginData::GetDamInsertDefault() const
{
    return Read(data_, &ITarvoLoginData::GetDamInsertDefault, false);
}

bool TarvoLoginData::GetVerifyBinaries() const
{
    return Read(data_, &ITarvoLoginData::GetVerifyBinaries, false);
}

bool TarvoLoginData::GetSessionOptionFlag() const
{
    return Read(data_, &ITarvoLoginData::GetSessionOptionFlag, false);
}

const std::wstring& TarvoLoginData::GetMathEditorConfig() const
{
    return ReadText(data_, &ITarvoLoginData::GetMathEditorConfig);
}

const std::wstring& TarvoLoginData::GetListStylePrefixN() const
{
    return ReadText(data_, &ITarvoLoginData::GetListStylePrefixN);
}

const std::wstring& TarvoLoginData::GetListStylePrefixB() const
{
    return ReadText(data_, &ITarvoLoginData::GetListStylePrefixB);
}
