/*
 * Holds fixture content in memory, read from folders on disk: objects by kind and id, named
 * collections, lookup tables, files by name and numbered virtual folders. Add may be called for
 * several folders, and a later one wins where both bring the same key. Records name their files,
 * and the store binds those names to paths while loading and again whenever a lookup is answered.
 * Each public method that uses the maps takes lock_ for its own duration, while AttachFilesLocked
 * relies on its caller holding it. Records are handed out as copies, so a changed object has to be
 * stored again with Put.
 */
#include "tools/content-server/FixtureStore.h"

#include "common/TextConversions.h"
#include "tools/content-server/SoapDocument.h"

#include <array>
#include <charconv>
#include <fstream>
#include <stdexcept>

namespace
{
// The position in this list is the kind's number, as KindOfName returns it: "Page" is 5 and
// "Document" is 7. Entries must not be reordered or left out.
constexpr std::array<const char*, 19> kKindNames = {
    "None",           "Publication", "InstanceGroup", "InstancePub", "ObjFunc",
    "Page",           "EI",          "Document",      "Library",     "Ad",
    "Folder",         "AdvancePage", "Task",          "User",        "Department",
    "AuxDataInstPut", "Binary",      "AuxDataBinary", "Sketch"};

// The whole text has to be a number that fits an int. "12" and "-3" are accepted; "12a", "+12", an
// empty text and a value out of range give nothing.
std::optional<int> Number(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Records named <id>.xml in a folder.
template <class Use>
void ForEachRecord(const std::filesystem::path& folder, Use use)
{
    for (const auto& file : std::filesystem::directory_iterator(folder))
    {
        // An entry with another extension or a name that is no number throws and ends the load, so
        // these folders can hold nothing but records.
        const auto id = Number(file.path().stem().string());
        if (file.path().extension() != ".xml" || !id)
            throw std::runtime_error("Record files are named <id>.xml: " + file.path().string());
        use(*id, FixtureStore::ReadRecordFile(file.path()));
    }
}
} // namespace

void FixtureStore::Add(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    // A missing folder is refused before the maps are touched. An exception further down leaves in
    // place what was read until then.
    if (!fs::is_directory(folder))
        throw std::runtime_error("Fixture folder not found: " + folder.string());
    std::lock_guard<std::mutex> guard(lock_);
    // Files come before the records, so that attaching finds them. Only the bare file name is the
    // key, and subfolders are not entered.
    const fs::path files = folder / "files";
    if (fs::is_directory(files))
        for (const auto& file : fs::directory_iterator(files))
            if (file.is_regular_file())
                files_[file.path().filename().string()] = file.path();

    const fs::path objects = folder / "objects";
    if (fs::is_directory(objects))
    {
        for (const auto& kindFolder : fs::directory_iterator(objects))
        {
            // The folder may be named by kind or by number, so objects/Page and objects/5 fill the
            // same kind.
            const auto kind = KindOfName(kindFolder.path().filename().string());
            if (!kindFolder.is_directory() || !kind)
                throw std::runtime_error("Unknown object kind folder: " + kindFolder.path().string());
            ForEachRecord(kindFolder.path(),
                          [&](int id, WireItem record)
                          {
                              // The guard above already holds the mutex, which is not recursive;
                              // calling AttachFiles here would lock it a second time.
                              AttachFilesLocked(record);
                              objects_[*kind][id] = std::move(record);
                          });
        }
    }
    for (const char* name : {"documents", "libraries", "queries"})
        if (fs::is_directory(folder / name))
            ForEachRecord(folder / name,
                          [&](int id, WireItem record)
                          {
                              AttachFilesLocked(record);
                              collections_[name][id] = std::move(record);
                          });

    const fs::path lookups = folder / "lookups";
    if (fs::is_directory(lookups))
    {
        for (const auto& entry : fs::directory_iterator(lookups))
        {
            // The file lookups/PageStages/7.xml gets the key "PageStages" and "7", while
            // lookups/PageStages.xml gets the same name with an empty key. Files with other
            // extensions are passed over here.
            if (entry.is_directory())
            {
                for (const auto& keyed : fs::directory_iterator(entry.path()))
                    if (keyed.path().extension() == ".xml")
                        lookups_[{entry.path().filename().string(), keyed.path().stem().string()}] =
                            ReadRecordFile(keyed.path());
            }
            else if (entry.path().extension() == ".xml")
                lookups_[{entry.path().stem().string(), std::string()}] = ReadRecordFile(entry.path());
        }
    }

    // Unlike the other parts, folders of the same number do not replace each other: they are
    // listed in the order they were added, and VirtualFile searches them from the last.
    const fs::path virtualPaths = folder / "virtual";
    if (fs::is_directory(virtualPaths))
        for (const auto& path : fs::directory_iterator(virtualPaths))
            if (const auto id = Number(path.path().filename().string()); path.is_directory() && id)
                virtualFolders_[*id].push_back(path.path());

    // Records of earlier folders may name files this one brings, new or in place of an earlier
    // folder's.
    for (auto& [kind, records] : objects_)
        for (auto& [id, record] : records)
            AttachFilesLocked(record);
    for (auto& [name, records] : collections_)
        for (auto& [id, record] : records)
            AttachFilesLocked(record);
}

void FixtureStore::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    objects_.clear();
    collections_.clear();
    lookups_.clear();
    files_.clear();
    virtualFolders_.clear();
}

void FixtureStore::AttachFiles(WireItem& item) const
{
    std::lock_guard<std::mutex> guard(lock_);
    AttachFilesLocked(item);
}

// Needs lock_ held. Goes down through nested items. A file item that has bytes of its own is left
// alone, and one whose name is unknown keeps the source it had.
void FixtureStore::AttachFilesLocked(WireItem& item) const
{
    // The latest folder's file of the name, also over one an earlier folder brought.
    if (item.kind == WireItem::Kind::File && item.file.bytes.empty())
    {
        auto found = files_.find(WideToUtf8(item.file.name));
        if (found != files_.end())
            item.file.source = found->second;
    }
    for (WireItem& child : item.items)
        AttachFilesLocked(child);
}

std::map<int, WireItem> FixtureStore::Collection(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = collections_.find(name);
    // An unknown name gives an empty map, the same as a collection without records.
    return found != collections_.end() ? found->second : std::map<int, WireItem>();
}

std::optional<WireItem> FixtureStore::Lookup(const std::string& name, const std::string& key) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = lookups_.find({name, key});
    if (found == lookups_.end())
        return std::nullopt;
    // Add stores lookup records without attaching files, so that happens here, on the copy, with
    // the files known at the time of the call.
    WireItem data = found->second;
    AttachFilesLocked(data);
    return data;
}

std::optional<std::filesystem::path> FixtureStore::VirtualFile(int pathId,
                                                               const std::wstring& relativePath) const
{
    const std::filesystem::path relative(relativePath);
    if (relative.empty() || relative.is_absolute())
        return std::nullopt;
    // Only plain names below the root pass: a/b.txt does, while a/../b.txt and ./a do not. A
    // trailing slash is refused as well, because it leaves an empty last part.
    for (const auto& part : relative)
        if (part.empty() || part == "." || part == ".." || part.native().find('\0') != std::string::npos)
            return std::nullopt;
    std::lock_guard<std::mutex> guard(lock_);
    auto found = virtualFolders_.find(pathId);
    if (found == virtualFolders_.end())
        return std::nullopt;
    // Later folders take precedence, as with every other part of the fixture.
    for (auto root = found->second.rbegin(); root != found->second.rend(); ++root)
        if (std::filesystem::is_regular_file(*root / relative))
            return *root / relative;
    return std::nullopt;
}

std::optional<WireItem> FixtureStore::Find(int kind, int id) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto k = objects_.find(kind);
    if (k == objects_.end())
        return std::nullopt;
    auto o = k->second.find(id);
    if (o == k->second.end())
        return std::nullopt;
    // The caller gets a copy; changes to it count only after Put, which is how MarkCheckedOut
    // works.
    return o->second;
}

std::vector<int> FixtureStore::Ids(int kind) const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<int> ids;
    auto k = objects_.find(kind);
    if (k != objects_.end())
        for (const auto& [id, record] : k->second)
            ids.push_back(id);
    return ids;
}

// Creates the kind if needed and replaces a record with the same id. Files named in the record are
// not attached here; the next Add or an explicit AttachFiles does that.
void FixtureStore::Put(int kind, int id, WireItem record)
{
    std::lock_guard<std::mutex> guard(lock_);
    objects_[kind][id] = std::move(record);
}

bool FixtureStore::Remove(int kind, int id)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto k = objects_.find(kind);
    // True only if there was such a record, so removing an id twice gives false the second time.
    return k != objects_.end() && k->second.erase(id) > 0;
}

std::optional<std::filesystem::path> FixtureStore::File(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = files_.find(name);
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> FixtureStore::KindOfName(const std::string& name)
{
    // Numbers are tried first and are not checked against the table, so "42" gives kind 42
    // although no name stands for it.
    if (auto number = Number(name))
        return number;
    for (size_t i = 0; i < kKindNames.size(); ++i)
        if (name == kKindNames[i])
            return static_cast<int>(i);
    return std::nullopt;
}

WireItem FixtureStore::ReadRecordFile(const std::filesystem::path& file)
{
    return ReadSoapDocument(file, soap_new_norlas__array,
                            [](norlas__array& array) { return ReadWireItem(&array); });
}

namespace
{
// Covers what must be escaped in element text. Quotes stay as they are, so the result does not
// suit attribute values.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // Replacing character by character in one pass keeps the ampersands of the entities just
        // written from being escaped again.
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void WriteItem(std::ostream& out, const WireItem& item, int depth)
{
    // Two spaces for each level; the record's own items start at depth 1.
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    const auto plain = [&](const char* type, const std::string& value)
    { out << indent << "<item xsi:type=\"" << type << "\">" << Escaped(value) << "</item>\n"; };
    switch (item.kind)
    {
    case WireItem::Kind::Int:
        return plain("xsd:int", std::to_string(item.integer));
    case WireItem::Kind::Boolean:
        return plain("xsd:boolean", item.flag ? "true" : "false");
    case WireItem::Kind::String:
        return plain("xsd:string", WideToUtf8(item.text));
    // The narrow kinds are written as they stand, whereas wide text is converted to UTF-8 first,
    // to match the encoding the header declares.
    case WireItem::Kind::CString:
        return plain("xsd:cstring", item.narrow);
    case WireItem::Kind::DateTime:
        return plain("xsd:dateTime", item.narrow);
    case WireItem::Kind::Array:
        out << indent << "<item xsi:type=\"norlas:array\">\n";
        for (const WireItem& entry : item.items)
            WriteItem(out, entry, depth + 1);
        out << indent << "</item>\n";
        return;
    // Kinds without a case above, files among them, are written as the empty element, which still
    // takes up its position in the list.
    default:
        out << indent << "<item xsi:type=\"norlas:empty\"/>\n";
    }
}
} // namespace

void FixtureStore::WriteRecordFile(const std::filesystem::path& file, const WireItem& record)
{
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line ends as written on every platform.
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<record xmlns:norlas=\"http://tempuri.org/norlas.xsd\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"
           "        xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    // The record itself becomes the root element, so only its items are written; a record without
    // items gives an empty root.
    for (const WireItem& item : record.items)
        WriteItem(out, item, 1);
    out << "</record>\n";
    // Stream errors stick, so this one test also catches a file that could not be opened.
    if (!out)
        throw std::runtime_error("Cannot write " + file.string());
}
