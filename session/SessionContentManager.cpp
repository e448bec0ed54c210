// The content manager's content records, each kept with one reference of the manager's own.

#include "session/TarvoSession.h"

#include "common/Logger.h"
#include "common/SafePathComponent.h"
#include "common/SafeXmlParser.h"
#include "common/TarvoClientConfig.h"

#include <juce_core/juce_core.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace tarvo::session
{
namespace
{
int32_t LastIdOf(xercesc::DOMDocument* document)
{
    const xercesc::DOMElement* root = document->getDocumentElement();
    if (root == nullptr)
        return 0;
    const XMLCh* text = root->getAttribute(u"lastid");
    int32_t value = 0;
    for (; text != nullptr && *text >= u'0' && *text <= u'9'; ++text)
        value = value * 10 + (*text - u'0');
    return text != nullptr && *text == 0 ? value : 0;
}

// The managers that hold records: each keeps the XML library initialised while it does, so the
// documents it holds can still be released after the plug-in that started the library ended it.
std::set<const SessionContentManager*>& HoldersOfTheXmlLibrary()
{
    static std::set<const SessionContentManager*> holders;
    return holders;
}

void HoldTheXmlLibrary(const SessionContentManager* manager)
{
    if (HoldersOfTheXmlLibrary().insert(manager).second)
        xercesc::XMLPlatformUtils::Initialize();
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Written whole beside the file, then renamed into its place: a write cut short leaves the file
// as it was.
bool ReplaceFile(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary file goes with its holder when it is not renamed.
    juce::TemporaryFile temporary(juce::File(file.string()));
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(bytes.data(), bytes.size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary.getFile().getFullPathName().toStdString(), file, error);
    return !error;
}

constexpr const char* kEditedList = "edited.txt";
} // namespace

SessionContentManager::~SessionContentManager()
{
    for (auto& [key, entity] : entities_)
        ReleaseContentRecord(entity);
    if (HoldersOfTheXmlLibrary().erase(this) != 0)
        xercesc::XMLPlatformUtils::Terminate();
}

ContentRecord* SessionContentManager::GetContentRecord(int32_t objectKind, int32_t objectId, int32_t, int32_t)
{
    LoadPendingFolder();
    const auto found = entities_.find({objectKind, objectId});
    if (found == entities_.end())
        return nullptr;
    found->second->AddReference();
    return found->second;
}

bool SessionContentManager::PutContentEntity(int32_t objectType, int32_t objectId,
                                             const std::string& contentXML, std::string schema,
                                             std::wstring schemaName)
{
    // Content records are written by a DOM serializer: they never carry a document type.
    SafeXmlParser parser(XmlDocumentType::Refused);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(contentXML.data()),
                                            contentXML.size(), "content");
    try
    {
        parser.ParseSafely(source);
    }
    catch (const SafeXmlError& failure)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content of {} {} not read: {}", objectType, objectId,
                                     failure.what());
        return false;
    }
    HoldTheXmlLibrary(this);
    auto* record = new ContentRecord(objectType, objectId, parser.adoptDocument());
    record->SetLastNodeId(LastIdOf(record->GetDocument()));
    record->SetSchema(std::move(schema), std::move(schemaName));
    auto& kept = entities_[{objectType, objectId}];
    ReleaseContentRecord(kept);
    kept = record;
    if (objectType == 6)
        givenContents_[objectId] = ContentText(objectId).value_or(std::string());
    return true;
}

void SessionContentManager::AdoptContentEntity(int32_t objectType, int32_t objectId,
                                               xercesc::DOMDocument* content)
{
    LoadPendingFolder();
    HoldTheXmlLibrary(this);
    auto* record = new ContentRecord(objectType, objectId, content);
    record->SetLastNodeId(LastIdOf(content));
    auto& kept = entities_[{objectType, objectId}];
    if (kept != nullptr)
        record->SetSchema(kept->GetSchemaBytes(), kept->GetSchemaName());
    record->SetModified(true);
    ReleaseContentRecord(kept);
    kept = record;
    if (objectType == 6)
        givenContents_.erase(objectId);
}

void SessionContentManager::AdoptContentEntity(int32_t objectType, int32_t objectId,
                                               xercesc::DOMDocument* content, std::string schema,
                                               std::wstring schemaName)
{
    AdoptContentEntity(objectType, objectId, content);
    entities_[{objectType, objectId}]->SetSchema(std::move(schema), std::move(schemaName));
}

int32_t SessionContentManager::GetLargestObjectId(int32_t objectType)
{
    LoadPendingFolder();
    int32_t largest = 0;
    for (const auto& [key, record] : entities_)
        if (key.first == objectType)
            largest = std::max(largest, key.second);
    return largest;
}

int SessionContentManager::LoadContentFolder(const std::filesystem::path& folder)
{
    static const std::regex name(R"(EI-([0-9]{1,9})\.xml)");
    int loaded = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(file, match, name))
            continue;
        const int32_t eiId = std::stoi(match[1].str());
        const auto schemaFile = folder / ("EI-" + match[1].str() + ".xsd");
        std::string schema =
            std::filesystem::is_regular_file(schemaFile) ? ReadBytes(schemaFile) : std::string();
        if (PutContentEntity(6, eiId, ReadBytes(entry.path()), std::move(schema),
                             schemaFile.filename().wstring()))
        {
            storedContents_[eiId] = givenContents_[eiId];
            ++loaded;
        }
        else
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} is not XML", file);
    }
    if (error)
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {}", folder.string(), error.message());
    std::ifstream edited(folder / kEditedList);
    for (std::string line; std::getline(edited, line);)
    {
        static const std::regex id(R"([0-9]{1,9})");
        if (std::regex_match(line, id))
            editedEIs_.insert(std::stoi(line));
        else if (!line.empty())
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} lists \"{}\", not an entity",
                                         kEditedList, line);
    }
    return loaded;
}

bool SessionContentManager::StoreEIContent(int32_t eiId)
{
    const auto found = entities_.find({6, eiId});
    const std::optional<std::string> text = ContentText(eiId);
    if (storeFolder_.empty() || found == entities_.end() || !text)
        return true;
    const auto stored = storedContents_.find(eiId);
    if (stored != storedContents_.end() && stored->second == *text)
        return true;
    const std::string name = "EI-" + std::to_string(eiId);
    std::error_code error;
    std::filesystem::create_directories(storeFolder_, error);
    const std::filesystem::path schemaFile = storeFolder_ / (name + ".xsd");
    const std::string& schema = found->second->GetSchemaBytes();
    // A pasted or merged entity brings its schema along: the next session edits it under it too.
    const bool schemaKept =
        schema.empty() ||
        (std::filesystem::is_regular_file(schemaFile, error) && ReadBytes(schemaFile) == schema) ||
        ReplaceFile(schemaFile, schema);
    if (!schemaKept || !ReplaceFile(storeFolder_ / (name + ".xml"), *text))
    {
        Logger::Instance().LogFormat(Logger::Warn, "content of EI {} cannot be kept in {}", eiId,
                                     storeFolder_.string());
        return false;
    }
    storedContents_[eiId] = *text;
    if (!IsEdited(eiId, *found->second) || !editedEIs_.insert(eiId).second)
        return true;
    if (WriteEditedList())
        return true;
    editedEIs_.erase(eiId);
    return false;
}

bool SessionContentManager::StoreContent()
{
    // A folder not read yet holds what the session has: nothing of it was edited.
    if (!contentFolder_.empty())
        return true;
    bool stored = true;
    for (const auto& [key, record] : entities_)
        if (key.first == 6)
            stored = StoreEIContent(key.second) && stored;
    return stored;
}

bool SessionContentManager::WriteEditedList() const
{
    std::string list;
    for (int32_t eiId : editedEIs_)
        list += std::to_string(eiId) + "\n";
    if (ReplaceFile(storeFolder_ / kEditedList, list))
        return true;
    Logger::Instance().LogFormat(Logger::Warn, "the edited entities cannot be listed in {}",
                                 (storeFolder_ / kEditedList).string());
    return false;
}

void SessionContentManager::LoadPendingFolder()
{
    if (contentFolder_.empty())
        return;
    const std::filesystem::path folder = std::move(contentFolder_);
    contentFolder_.clear();
    LoadContentFolder(folder);
}

void SessionContentManager::SetTablePreview(int32_t objectType, int32_t objectId, const std::wstring& path)
{
    tablePreviews_.push_back({objectType, objectId, path});
}

std::vector<TarvoContentFile> SessionContentManager::GetContentFiles() const
{
    // Content type 1 is the XML of an entity, 2 a table preview; kind 1 goes up from the Temp
    // folder by its name.
    constexpr int32_t kEntityContentType = 1;
    constexpr int32_t kTablePreviewType = 2;
    constexpr int32_t kUploaded = 1;
    std::vector<TarvoContentFile> files = contentFiles_;
    const bool hasTemp = login_ != nullptr && MakeSafePathComponent(login_->GetUserName());
    for (const auto& [key, record] : entities_)
        if (hasTemp && key.first == 6 && record->GetDocument() != nullptr &&
            (savedEIs_.contains(key.second) || IsEdited(key.second, *record)) && WriteEIContent(key.second))
            files.push_back(
                {key.second, kEntityContentType, L"EI-" + std::to_wstring(key.second) + L".xml", kUploaded});
    for (const Preview& preview : tablePreviews_)
        files.push_back({preview.objectId, kTablePreviewType,
                         std::filesystem::path(preview.fileName).filename().wstring(), kUploaded});
    return files;
}

std::optional<std::string> SessionContentManager::ContentText(int32_t eiId) const
{
    const auto found = entities_.find({6, eiId});
    if (found == entities_.end() || found->second->GetDocument() == nullptr)
        return std::nullopt;
    xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    xercesc::DOMLSSerializer* writer = static_cast<xercesc::DOMImplementationLS*>(dom)->createLSSerializer();
    xercesc::DOMLSOutput* output = static_cast<xercesc::DOMImplementationLS*>(dom)->createLSOutput();
    xercesc::MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    try
    {
        written = writer->write(found->second->GetDocument(), output);
    }
    catch (const xercesc::XMLException&)
    {
        written = false;
    }
    output->release();
    writer->release();
    if (!written)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

bool SessionContentManager::IsEdited(int32_t eiId, const ContentRecord& record) const
{
    if (record.IsModified() || editedEIs_.contains(eiId))
        return true;
    const auto given = givenContents_.find(eiId);
    return given == givenContents_.end() || ContentText(eiId) != given->second;
}

bool SessionContentManager::WriteEIContent(int32_t eiId) const
{
    const auto user = login_ == nullptr ? std::nullopt : MakeSafePathComponent(login_->GetUserName());
    const std::optional<std::string> text = ContentText(eiId);
    if (!text || !user)
        return true;
    const std::filesystem::path temp = std::filesystem::path(LocalDataFolder(*user)) / "Temp";
    const std::filesystem::path file = temp / ("EI-" + std::to_string(eiId) + ".xml");
    std::error_code error;
    std::filesystem::create_directories(temp, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text->data(), static_cast<std::streamsize>(text->size()));
    out.close();
    if (!out)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content of EI {} cannot be written to {}", eiId,
                                     file.string());
        return false;
    }
    return true;
}

void SessionContentManager::ListSavedContent(int32_t eiId)
{
    const auto found = entities_.find({6, eiId});
    if (login_ == nullptr || !MakeSafePathComponent(login_->GetUserName()) || found == entities_.end() ||
        found->second->GetDocument() == nullptr)
        return;
    savedEIs_.insert(eiId);
}

void SessionContentManager::MarkSaved(int32_t eiId)
{
    LoadPendingFolder();
    if (const auto found = entities_.find({6, eiId}); found != entities_.end())
        found->second->SetModified(false);
}
} // namespace tarvo::session
