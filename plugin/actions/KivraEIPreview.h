#pragma once
// Opens the web preview of the selected box's EI: the first export group whose EI types include
// the EI's type gives the address template. The address goes to the platform's URL opener as one
// argument, and only when it is http or https; no shell sees it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KivraDocument;

namespace KivraEIPreview
{
struct ExportGroup
{
    std::wstring addressTemplate;
    std::wstring eiTypes; // comma-separated; empty for every type
};

// The numbers of a type list; empty pieces are dropped, pieces that are not numbers skipped
// and logged.
std::vector<int32_t> ParseTypeList(const std::wstring& types);
// The address of the first group that applies, with "%id%" and "%idinstpub%" filled in.
std::optional<std::wstring> FindAddress(const std::vector<ExportGroup>& groups, int32_t eiType, int32_t eiId,
                                        int32_t instPubId);
bool IsWebAddress(const std::string& address);

void PreviewSelectedEI(KivraDocument& document);
} // namespace KivraEIPreview
