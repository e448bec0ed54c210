#pragma once
// The host fixture with the session substitute registered in its session, and helpers to read
// and write the blobs the plug-in stores on objects of a document and the insertion points and
// tags of texts.

#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/document/KivraDocument.h"
#include "session/TarvoSession.h"

#include "host/model/Database.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/api/SessionInterfaceIDs.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class KivraFixture : public VrellFixture
{
protected:
    KivraFixture() { tarvo_.Register(session_); }

    // A new document with one page per spread; its record gets the server id and kind.
    KivraDocument NewServerDocument(const std::wstring& name, int pages, int32_t docId, int32_t kind = 1)
    {
        host::Document& doc = App().NewDocument(name, pages, 400.0, 600.0);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(docId);
        handle.SetDocKind(kind);
        return handle;
    }

    static void PutBlackBox(const host::UIDRef& ref, uint32_t key, const std::string& bytes)
    {
        ref.database->SetBlackBoxData(ref.uid, key, juce::MemoryBlock(bytes.data(), bytes.size()));
    }
    static std::optional<std::string> BlackBox(const host::UIDRef& ref, uint32_t key)
    {
        const auto block = ref.database->GetBlackBoxData(ref.uid, key);
        if (!block)
            return std::nullopt;
        return std::string(static_cast<const char*>(block->getData()), block->getSize());
    }

    // The text with an insertion point's character at every '|'.
    static std::u16string WithInsPoints(std::u16string text)
    {
        for (char16_t& c : text)
            if (c == u'|')
                c = u'\uFEFF';
        return text;
    }
    // The character at the index becomes an insertion point of the EI.
    void MarkInsPoint(const host::UIDRef& text, int index, int32_t eiId)
    {
        host::CustomTextAttributes::Apply(*dynamic_cast<host::Document*>(text.database), text.uid, index, 1,
                                          tarvo::session::kInsPointAttributeClass,
                                          tarvo_.TagUtils().NewInsPointAttribute(eiId)->GetValue());
    }
    // Every '|' of the text becomes an insertion point of the next EI of the list.
    void MarkInsPoints(const host::UIDRef& text, const std::vector<int32_t>& eiIds)
    {
        const std::u16string content =
            host::TextStories::GetText(*dynamic_cast<host::Document*>(text.database), text.uid);
        std::size_t next = 0;
        for (std::size_t i = 0; i < content.size() && next < eiIds.size(); ++i)
            if (content[i] == u'\uFEFF')
                MarkInsPoint(text, static_cast<int>(i), eiIds[next++]);
    }
    // (index, EI) of each insertion point of the text, as the tag utilities read them.
    std::vector<std::pair<int, int32_t>> InsPoints(const host::UIDRef& text)
    {
        std::vector<std::pair<int, int32_t>> points;
        const auto& doc = *dynamic_cast<host::Document*>(text.database);
        for (int i = 0; i < host::TextStories::GetLength(doc, text.uid); ++i)
            if (const auto point = tarvo_.TagUtils().QueryInsPointAttribute(text, i))
                points.emplace_back(i, point->GetEIId());
        return points;
    }
    void Tag(const host::UIDRef& text, int start, int length, const TarvoTextTag& tag)
    {
        host::CustomTextAttributes::Apply(*dynamic_cast<host::Document*>(text.database), text.uid, start,
                                          length, tarvo::session::kTagAttributeClass,
                                          tarvo::session::SessionTagUtils::TagValue(tag, L"tag"));
    }
    // (start, length, object id) of each tagged run of the text.
    std::vector<std::tuple<int, int, int32_t>> Tags(const host::UIDRef& text)
    {
        std::vector<std::tuple<int, int, int32_t>> tags;
        for (const auto& range :
             host::CustomTextAttributes::GetRanges(*dynamic_cast<host::Document*>(text.database), text.uid))
            if (const auto tag = tarvo_.TagUtils().QueryTag(text, range.start);
                tag && range.attributeClass == tarvo::session::kTagAttributeClass)
                tags.emplace_back(range.start, range.length, tag->objectId);
        return tags;
    }

    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
};
