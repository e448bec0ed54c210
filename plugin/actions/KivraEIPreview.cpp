/*
 * Opens a web preview of the selected entity information. PreviewSelectedEI takes the first
 * selected page item, fetches the export groups from the server, has FindAddress fill in the first
 * fitting template and hands the result to the platform once IsWebAddress accepts it. A refusal
 * before that point is shown to the user; a failure to open is only logged.
 */
#include "plugin/actions/KivraEIPreview.h"

#include "commonVrell/document/KivraDocument.h"

#include "soap/Commands/SCGetExportGroupList.h"
#include "soap/access/TarvoServerCall.h"

#include "host/kernel/Session.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwctype>

namespace
{
constexpr int kInformationIcon = 3;

void Inform(const wchar_t* text)
{
    ShowMessage(kInformationIcon, "Tarvo", juce::String(TranslateText(text).c_str()));
}

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& value)
{
    // The search goes on behind the inserted value, so a value that contains the pattern is not
    // replaced again. The pattern must not be empty, as an empty one is found at every position.
    for (std::size_t at = text.find(pattern); at != std::wstring::npos;
         at = text.find(pattern, at + value.size()))
        text.replace(at, pattern.size(), value);
}

std::optional<int32_t> ParseNumber(const std::wstring& piece)
{
    // The length limit keeps std::stoll below from overflowing; a minus sign counts as one of the
    // ten characters.
    if (piece.empty() || piece.size() > 10)
        return std::nullopt;
    std::size_t start = piece[0] == L'-' ? 1 : 0;
    // Refuses a lone "-", on which std::stoll would throw, and blanks, so " 5" is not a number.
    if (start == piece.size() ||
        !std::all_of(piece.begin() + start, piece.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    const long long value = std::stoll(WideToUtf8(piece));
    // Ten digits can exceed 32 bits: "9999999999" passes the checks above and is dropped here.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool Applies(const KivraEIPreview::ExportGroup& group, int32_t eiType)
{
    // A group without a type list fits every type, whereas a list in which no piece is a number
    // fits none.
    if (group.eiTypes.empty())
        return true;
    const auto types = KivraEIPreview::ParseTypeList(group.eiTypes);
    return std::find(types.begin(), types.end(), eiType) != types.end();
}

std::vector<KivraEIPreview::ExportGroup> FetchGroups()
{
    SCGetExportGroupList command;
    command.Set(SCGetExportGroupList::Item0, true);
    TarvoServerCall call;
    std::vector<KivraEIPreview::ExportGroup> groups;
    // A failed call looks like a server without groups: the list is empty and the user is told
    // there is no preview.
    if (!call.Perform(command, nullptr, true))
        return groups;
    // Elements that cannot be read are left out; the order of the others is kept, because
    // FindAddress takes the first fit.
    for (int i = 0; i < command.Count(SCGetExportGroupList::Groups); ++i)
        if (SDExportGroup group; command.GetElement(SCGetExportGroupList::Groups, i, group))
            groups.push_back({group.Get(SDExportGroup::AddressTemplate), group.Get(SDExportGroup::EITypes)});
    return groups;
}
} // namespace

namespace KivraEIPreview
{
std::vector<int32_t> ParseTypeList(const std::wstring& types)
{
    std::vector<int32_t> numbers;
    std::size_t start = 0;
    // With "101,,205" the pieces are "101", "" and "205", giving 101 and 205. After the last piece
    // start is one past the size, which ends the loop; an empty text makes one pass with an empty
    // piece.
    while (start <= types.size())
    {
        const std::size_t comma = std::min(types.find(L',', start), types.size());
        const std::wstring piece = types.substr(start, comma - start);
        if (!piece.empty())
        {
            if (const auto number = ParseNumber(piece))
                numbers.push_back(*number);
            else
                Logger::Instance().LogFormat(
                    Logger::Warn, "Export group type \"{}\" is not a number; skipped", WideToUtf8(piece));
        }
        start = comma + 1;
    }
    return numbers;
}

std::optional<std::wstring> FindAddress(const std::vector<ExportGroup>& groups, int32_t eiType, int32_t eiId,
                                        int32_t instPubId)
{
    for (const ExportGroup& group : groups)
    {
        // List order decides between several fitting groups; one without a template is passed over
        // even if its types fit.
        if (group.addressTemplate.empty() || !Applies(group, eiType))
            continue;
        std::wstring address = group.addressTemplate;
        // The closing percent sign belongs to the pattern, so this step leaves "%idinstpub%"
        // whole. With EI 7 and publication value 3, "e=%id%&p=%idinstpub%" becomes "e=7&p=3".
        ReplaceAll(address, L"%id%", fmt::format(L"{:d}", eiId));
        ReplaceAll(address, L"%idinstpub%", fmt::format(L"{:d}", instPubId));
        return address;
    }
    return std::nullopt;
}

bool IsWebAddress(const std::string& address)
{
    std::string scheme = address.substr(0, address.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return (scheme == "http" || scheme == "https") && address.compare(scheme.size(), 3, "://") == 0;
}

void PreviewSelectedEI(KivraDocument& document)
{
    std::vector<KivraPageItem> selected;
    document.GetSelectedPageItems(selected, false, false);
    // Only the first selected item counts. The test for an empty selection must come first, as
    // front() needs an element. Type 100 is refused, 101 goes on.
    if (selected.empty() || selected.front().GetEIId() == 0 || selected.front().GetEIType() <= 100)
    {
        Inform(L"You must select an entity information box.");
        return;
    }
    const KivraPageItem& box = selected.front();
    const auto address = FindAddress(FetchGroups(), box.GetEIType(), box.GetEIId(), document.GetInstPupId());
    if (!address)
    {
        Inform(L"This entity information has no preview.");
        return;
    }
    const std::string url = WideToUtf8(*address);
    auto* session = host::GetExecutionContextSession();
    // The address comes from a server's template, so its scheme is checked before the platform
    // gets it. The user sees the general message, the log the address.
    if (!IsWebAddress(url))
    {
        Logger::Instance().LogFormat(Logger::Error, "The preview address {} is not http or https; not opened",
                                     url);
        Inform(L"This entity information has no preview.");
        return;
    }
    if (session == nullptr || !session->GetPlatform().OpenURL(url))
        Logger::Instance().LogFormat(Logger::Error, "The preview address {} could not be opened", url);
}
} // namespace KivraEIPreview
