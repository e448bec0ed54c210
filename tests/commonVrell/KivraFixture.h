#pragma once
// The host fixture with the session substitute registered in its session, and helpers to read
// and write the blobs the plug-in stores on objects of a document.

#include "VrellFixture.h"

#include "KivraDocument.h"
#include "TarvoSession.h"

#include "Database.h"

#include <optional>
#include <string>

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

    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
};
