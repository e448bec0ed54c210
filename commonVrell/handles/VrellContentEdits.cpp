/*
 * Moves content in and out of the host's document: it places files, copies and replaces story
 * text, and reads a story, a placed file's address or a picture of a table. The functions keep no
 * state between calls. Each one that takes a reference first turns it into a host document and
 * checks the object there, so a null or foreign reference ends in an early return. Host exceptions
 * are caught only where a file is placed or a range is copied.
 */
#include "commonVrell/handles/VrellContentEdits.h"

#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "host/output/Renderer.h"
#include "host/text/Composer.h"
#include "host/text/TextStories.h"

#include "common/TextConversions.h"

#include <algorithm>

namespace
{
using host::ObjectType;
using host::TextStories;

// The units are taken by count, so zeros inside the text survive. Text that does not convert gives
// an empty string, the same as empty input.
std::u16string ToUtf16(const std::wstring& text)
{
    const auto converted = WideToUtf16(text.data(), text.size());
    return converted.status == kUtf16Ok ? std::u16string(converted.units, converted.count) : std::u16string();
}
} // namespace

std::wstring AFileToWString(const juce::File& file)
{
    // The wide pointer belongs to the temporary path string, so it has to be copied into the
    // result within this one statement.
    return file.getFullPathName().toWideCharPointer();
}

host::UID PlaceFileInFrame(host::Database* database, const juce::File& file, host::UID frame)
{
    auto* doc = dynamic_cast<host::Document*>(database);
    if (doc == nullptr || frame == host::kInvalidUID)
        return host::kInvalidUID;
    host::UID placed = host::kInvalidUID;
    {
        host::CommandSequence sequence(*doc, "Place");
        try
        {
            placed = host::Links::PlaceFile(*doc, frame, file);
        }
        catch (const host::HostError& e)
        {
            host::SetGlobalErrorCode(host::kCannotOpen, e.what());
        }
    }
    // Runs after the sequence's scope has closed, so the sequence ends with any placing error
    // still set. From here on kInvalidUID is the caller's only sign of failure.
    host::SetGlobalErrorCode(host::kSuccess);
    return placed;
}

int CopyTextRange(const host::UIDRef& source, int start, int length, const host::UIDRef& target,
                  int targetStart, int targetLength)
{
    const host::Document* from = DocumentOf(source);
    host::Document* to = DocumentOf(target);
    if (from == nullptr || to == nullptr || from->GetType(source.uid) != ObjectType::Story ||
        to->GetType(target.uid) != ObjectType::Story)
        return 1;
    // Neither range may reach the end-of-story character.
    const int sourceText = TextStories::GetLength(*from, source.uid) - 1;
    const int targetText = TextStories::GetLength(*to, target.uid) - 1;
    // With a source length of 11 the usable text is 10: start 4 with length 6 passes, length 7 is
    // refused. A target length of 0 is accepted, also at the very end of the text.
    if (length <= 0 || start < 0 || start + length > sourceText || targetStart < 0 || targetLength < 0 ||
        targetStart + targetLength > targetText)
        return 1;
    try
    {
        TextStories::CopyRange(*from, source.uid, start, length, *to, target.uid, targetStart, targetLength);
        return 0;
    }
    catch (const host::HostError&)
    {
        return host::kFailure;
    }
}

int ReplaceTagInStory(const std::wstring& tag, const std::wstring& text, const host::UIDRef& story)
{
    host::Document* doc = DocumentOf(story);
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return 0;
    TextStories::ReplaceAll(*doc, story.uid, ToUtf16(tag), ToUtf16(text));
    return 0;
}

std::string GetStoryTextUtf8(const host::UIDRef& story, std::pair<int, int> range)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return {};
    const std::u16string text = TextStories::GetText(*doc, story.uid);
    const int start = std::clamp(range.first, 0, static_cast<int>(text.size()));
    // The range is a start and an end, not a length. The lower bound is the clamped start, so a
    // reversed range turns empty: for 10 units, (4, 99) reads 4 to 10 and (8, 3) reads nothing.
    const int end = std::clamp(range.second, start, static_cast<int>(text.size()));
    return WideToUtf8(Utf16ToWide(text.data() + start, static_cast<std::size_t>(end - start)));
}

std::wstring GetPlacedFileURI(const VrellPageItem& item)
{
    const host::Document* doc = DocumentOf(item.GetUIDRef());
    if (doc == nullptr || !doc->Contains(item.GetUID()))
        return {};
    const host::UID graphic = host::Links::GetGraphic(*doc, item.GetUID());
    const auto links = host::Links::GetLinks(*doc, graphic);
    // Only the first link counts, and an embedded graphic has no outside address to report.
    if (graphic == host::kInvalidUID || links.empty() || host::Links::IsEmbedded(*doc, links.front()))
        return {};
    const std::string uri = host::Links::GetURI(*doc, host::Links::GetResource(*doc, links.front()));
    if (host::Links::URIToFile(uri).getFileName().isEmpty())
        return {};
    return Utf8ToWide(uri.data(), uri.size());
}

bool ExportTableSnapshot(const host::UIDRef& table, const std::string& utf8Path, double scaleX, double scaleY,
                         double resolutionX, double resolutionY)
{
    const host::Document* doc = DocumentOf(table);
    if (doc == nullptr || doc->GetType(table.uid) != ObjectType::Table)
        return false;
    const auto parts = host::Composer::GetTableParts(*doc, table.uid);
    if (parts.empty())
        return false;
    const host::UID spread = host::Pages::GetSpreadOf(*doc, parts.front().frame);
    // The factors are relative to 72 per inch: scale 1 at resolution 144 gives 2.0, scale 0.5 at
    // the same resolution gives 1.0.
    const juce::Image image = host::Renderer::RenderArea(
        *doc, spread, parts.front().bounds, scaleX * resolutionX / 72.0, scaleY * resolutionY / 72.0, 72.0);
    return image.isValid() &&
           host::Renderer::WritePng(image, juce::File(juce::String(Utf8ToWide(utf8Path).c_str())));
}
