/*
 * Keeps the state that the server's operations change: documents, libraries, presets, binaries and
 * received files. The constructor builds its maps from the fixture store and makes a temporary
 * folder, which the destructor removes. An uploaded file is first written by Receive under its
 * name, and KeepVersion can then copy it to a place of its own for one version. Nothing here takes
 * the model's lock, so callers must hold it already, as Handle does.
 */
#include "tools/content-server/ContentModel.h"

#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/StyleRecords.h"
#include "tools/content-server/WireRecord.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
// Objects of these two kinds live in this model's own maps, so NewId has to search those as well
// as the store.
constexpr int kDocumentKind = 7;
constexpr int kLibraryKind = 8;

std::filesystem::path MakeStorage()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-content-server-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so afterwards pattern holds the name of
    // the folder it made.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Cannot make a storage folder for the stand-in server");
    return pattern;
}

// File names become path components below the storage folder. A name for which
// MakeSafePathComponent gives no result ends the operation with an exception, and Handle turns
// that into an error reply.
std::wstring SafeName(const std::wstring& name)
{
    const auto safe = MakeSafePathComponent(name);
    if (!safe)
        throw std::runtime_error("Refused file name: " + WideToUtf8(name));
    return *safe;
}
} // namespace

ContentModel::ContentModel(FixtureStore& store) : store_(store), storage_(MakeStorage())
{
    for (auto& [id, record] : store_.Collection("documents"))
    {
        Document document;
        document.record = std::move(record);
        // The source must be copied into versions before the file field of the record is emptied
        // below. A version below 1 counts as 1: a record with version 0 and a file gets the entry
        // 1, and CurrentVersion then answers 1.
        const WireFile* file = wire::Get(document.record, SDInfoDoc::File);
        if (file != nullptr && !file->source.empty())
            document.versions[std::max(1, wire::Get(document.record, SDInfoDoc::Version))] = file->source;
        // The file travels on its own (SCDownloadDoc); the record names it.
        wire::Put(document.record, SDInfoDoc::File.kPosition, WireItem::Empty());
        documents_.emplace(id, std::move(document));
    }
    for (auto& [id, record] : store_.Collection("libraries"))
    {
        Library library;
        // Read the file before the record is moved into the library.
        if (const WireFile* file = wire::Get(record, SDLibrary::File))
            library.file = file->source;
        library.record = std::move(record);
        libraries_.emplace(id, std::move(library));
    }
    // When two presets share an id, the later one replaces the earlier.
    if (const auto presets = store_.Lookup("Presets"))
        for (const WireItem& preset : wire::Entries(*presets, 0))
            presets_[wire::Get(preset, SDPresetInfo::Id)] = preset;
}

ContentModel::~ContentModel()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(storage_, ignored);
}

ContentModel::Document* ContentModel::FindDocument(int32_t id)
{
    auto found = documents_.find(id);
    return found != documents_.end() ? &found->second : nullptr;
}

// An empty reference finds nothing, even when a document's own reference is empty too.
ContentModel::Document* ContentModel::DocumentOfFile(const std::wstring& reference)
{
    for (auto& [id, document] : documents_)
        if (!reference.empty() && wire::Get(document.record, SDInfoDoc::FileReference) == reference)
            return &document;
    return nullptr;
}

ContentModel::Document* ContentModel::DocumentOfPage(int32_t pageId)
{
    for (auto& [id, document] : documents_)
        for (const WireItem& page : wire::Get(document.record, SDInfoDoc::Pages))
            if (wire::Get(page, SDInfoPages::PageId) == pageId)
                return &document;
    return nullptr;
}

// Documents are searched in order of id and the first match wins, so a document that has the
// entity only through a page comes before a later one that lists it directly.
ContentModel::Document* ContentModel::DocumentOfEntity(int32_t entityId)
{
    for (auto& [id, document] : documents_)
    {
        for (const WireItem& entity : wire::Get(document.record, SDInfoDoc::EIs))
            if (wire::Get(entity, SDInfoEI::EIId) == entityId)
                return &document;
        for (const WireItem& page : wire::Get(document.record, SDInfoDoc::Pages))
            if (wire::Get(page, SDInfoPages::EIId) == entityId)
                return &document;
    }
    return nullptr;
}

ContentModel::Library* ContentModel::FindLibrary(int32_t id)
{
    auto found = libraries_.find(id);
    return found != libraries_.end() ? &found->second : nullptr;
}

int32_t ContentModel::CurrentVersion(const Document& document)
{
    // The map is ordered by version, so its last entry is the newest. Without a file, the number
    // in the record stands.
    return document.versions.empty() ? wire::Get(document.record, SDInfoDoc::Version)
                                     : document.versions.rbegin()->first;
}

std::filesystem::path ContentModel::CurrentFile(const Document& document)
{
    return document.versions.empty() ? std::filesystem::path() : document.versions.rbegin()->second;
}

std::wstring ContentModel::UserName(int32_t userId) const
{
    if (const auto user = store_.Find(SOUser::kKind, userId))
        if (auto name = wire::Get(*user, SOUser::Name); !name.empty())
            return name;
    return fmt::format(L"user {}", userId);
}

// The highest id in use is looked up on the first call for a kind and only counted up afterwards.
// With ids 3 and 9 present the calls give 10, then 11; with none the first is 1. Ids added later
// by other means are not noticed.
int32_t ContentModel::NewId(int kind)
{
    int32_t& last = lastIds_[kind];
    if (last == 0)
    {
        for (int id : store_.Ids(kind))
            last = std::max(last, id);
        if (kind == kDocumentKind)
            for (const auto& [id, document] : documents_)
                last = std::max(last, id);
        if (kind == kLibraryKind)
            for (const auto& [id, library] : libraries_)
                last = std::max(last, id);
    }
    return ++last;
}

std::filesystem::path ContentModel::Receive(const RecordedRequest& request, const WireFile& file)
{
    // The content id links the file named in the parameters to its attached bytes. An empty id
    // matches no attachment.
    const WireFile* received = nullptr;
    for (const WireFile& attachment : request.attachments)
        if (!file.contentId.empty() && attachment.contentId == file.contentId)
            received = &attachment;
    if (received == nullptr)
        throw std::runtime_error("The request did not carry the file " + WideToUtf8(file.name));
    const std::filesystem::path target = storage_ / "received" / WideToPath(SafeName(file.name));
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(received->bytes.data(), static_cast<std::streamsize>(received->bytes.size()));
    if (!out)
        throw std::runtime_error("Cannot store " + target.string());
    // The key is the name as the client sent it, not the result of SafeName, so Received must be
    // asked with the same spelling.
    received_[file.name] = target;
    return target;
}

std::optional<std::filesystem::path> ContentModel::Received(const std::wstring& name) const
{
    auto found = received_.find(name);
    if (found == received_.end())
        return std::nullopt;
    return found->second;
}

std::filesystem::path ContentModel::KeepVersion(const std::string& prefix, int32_t id, int32_t version,
                                                const std::filesystem::path& source, const std::wstring& name)
{
    // For prefix "document", id 12, version 3 and name "a.bin" the path is document-12/3/a.bin
    // below the storage folder. The file is copied because a later upload of the same name
    // overwrites the received one.
    const std::filesystem::path target =
        storage_ / fmt::format("{}-{}", prefix, id) / std::to_string(version) / WideToPath(SafeName(name));
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}
