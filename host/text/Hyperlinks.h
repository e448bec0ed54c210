#pragma once
// Hyperlinks: a source (a text range of a story, or a page item), a destination (a text
// anchor, a page or a URL) and the hyperlink that joins them under a name. A hyperlink's kind
// is its destination's kind. A shared hyperlink is one another document handed over (its name
// then carries where it came from). Named entries give destinations a name of their own.

#include "host/model/Document.h"

#include <optional>
#include <string>
#include <vector>

namespace host
{
enum class DestinationKind
{
    TextAnchor = 0,
    Page = 1,
    URL = 2,
};

struct TextAnchorTarget
{
    UID story = kInvalidUID;
    int position = 0;
};

class TARVO_HOST_API Hyperlinks
{
public:
    static UID CreateTextSource(Document& doc, UID story, int start, int end);
    static UID CreateItemSource(Document& doc, UID item);
    // A text anchor may carry a key (an identifier the plug-in gives it).
    static UID CreateTextAnchor(Document& doc, const std::wstring& name, UID story, int position,
                                std::optional<int32_t> key = std::nullopt);
    static UID CreatePageDestination(Document& doc, const std::wstring& name, UID page);
    static UID CreateURLDestination(Document& doc, const std::wstring& name, const std::wstring& url);
    static UID CreateHyperlink(Document& doc, const std::wstring& name, UID source, UID destination);
    static bool IsShared(const Document& doc, UID hyperlink);
    static void SetShared(Document& doc, UID hyperlink, bool shared);

    // The named entries of the hyperlink table, in creation order: a name and the destination
    // it points at.
    static UID CreateNamedEntry(Document& doc, const std::wstring& name, UID destination);
    static std::vector<UID> GetNamedEntries(const Document& doc);
    static UID GetEntryDestination(const Document& doc, UID entry);

    static std::vector<UID> GetHyperlinks(const Document& doc);
    static std::vector<UID> GetDestinations(const Document& doc);
    static bool IsHyperlink(const Document& doc, UID uid);
    static bool IsSource(const Document& doc, UID uid);
    static bool IsDestination(const Document& doc, UID uid);

    static std::wstring GetName(const Document& doc, UID uid);
    static UID GetSource(const Document& doc, UID hyperlink);
    static UID GetDestination(const Document& doc, UID hyperlink);
    static DestinationKind GetKind(const Document& doc, UID destinationOrHyperlink);

    // Sources: a text range, or an item (none for a text source).
    static std::optional<std::pair<int, int>> GetSourceRange(const Document& doc, UID source);
    static UID GetSourceItem(const Document& doc, UID source);
    // The story of a text source; none for an item source.
    static UID GetSourceStory(const Document& doc, UID source);
    // The hyperlink whose source is the item; none when there is none.
    static UID FindHyperlinkOfItem(const Document& doc, UID item);

    // Destinations.
    static std::wstring GetURL(const Document& doc, UID destination);
    static UID GetDestinationPage(const Document& doc, UID destination);
    // What the destination points at, as the host shows it: the URL, the page or the anchor.
    static std::wstring GetInfoText(const Document& doc, UID destination);
    static std::optional<int32_t> GetKey(const Document& doc, UID destination);
    static std::optional<TextAnchorTarget> GetTarget(const Document& doc, UID destination);
};
} // namespace host
