#pragma once
// Keeps a layout document's paragraph and character styles in step with its styles document:
// compares them by full name, marks the document's styles that the styles document no longer has
// ("***" in front of the name) or has with other attributes ("!!!"), and reports them. The update
// first loads every style of the styles document into the document. One object serves one
// comparison; the markers stay in the document until the next comparison clears them.

#include "host/kernel/HostTypes.h"

#include <string>
#include <vector>

namespace host
{
class Document;
enum class StyleKind;
} // namespace host

class TarvoDocStylesUpdater
{
public:
    explicit TarvoDocStylesUpdater(const host::UIDRef& document);
    TarvoDocStylesUpdater(const TarvoDocStylesUpdater&) = delete;
    TarvoDocStylesUpdater& operator=(const TarvoDocStylesUpdater&) = delete;

    // closeFlag: the styles document is closed marked as the session plug-in's flag A.
    void UpdateDocumentStyles(const std::wstring& stylesPath, bool closeFlag);
    void CompareWithStylesDocument(const std::wstring& stylesPath, bool closeFlag);

    bool HasObsoleteStyles() const { return obsoleteFound_; }
    bool HasModifiedStyles() const { return modifiedFound_; }
    // One line per style under a heading per list, group names joined by " | ".
    std::wstring BuildReport() const;

    static constexpr const wchar_t* kObsoleteMarker = L"***";
    static constexpr const wchar_t* kModifiedMarker = L"!!!";

private:
    struct StyleRecord
    {
        host::UID uid = host::kInvalidUID;
        std::wstring fullName;
    };
    struct KindLists
    {
        std::vector<StyleRecord> obsolete;
        std::vector<StyleRecord> modified;
    };

    host::Document* Target() const;
    void Reset();
    void Compare(host::Document& target, host::Document& styles);
    void ClearMarkers(host::Document& target, host::StyleKind kind);
    void CompareStyleTree(host::Document& target, const host::Document& styles, host::UID group,
                          host::StyleKind kind, KindLists& lists);
    void FindObsoleteStyles(host::Document& target, const host::Document& styles, host::StyleKind kind,
                            KindLists& lists);
    void MarkChangedStyles(host::Document& target);

    host::UIDRef document_;
    bool obsoleteFound_ = false;
    bool modifiedFound_ = false;
    KindLists paragraph_;
    KindLists character_;
};
