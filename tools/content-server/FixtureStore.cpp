#include "FixtureStore.h"

#include "SoapDocument.h"
#include "TextConversions.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace
{
constexpr std::array<const char*, 19> kKindNames = {
    "None",           "Publication", "InstanceGroup", "InstancePub", "ObjFunc",
    "Page",           "EI",          "Document",      "Library",     "Ad",
    "Folder",         "AdvancePage", "Task",          "User",        "Department",
    "AuxDataInstPut", "Binary",      "AuxDataBinary", "Sketch"};

std::optional<int> Number(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

FixtureStore::FixtureStore(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder))
        throw std::runtime_error("Fixture folder not found: " + folder.string());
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
            const auto kind = KindOfName(kindFolder.path().filename().string());
            if (!kindFolder.is_directory() || !kind)
                throw std::runtime_error("Unknown object kind folder: " + kindFolder.path().string());
            for (const auto& file : fs::directory_iterator(kindFolder.path()))
            {
                const auto id = Number(file.path().stem().string());
                if (file.path().extension() != ".xml" || !id)
                    throw std::runtime_error("Object files are named <id>.xml: " + file.path().string());
                WireItem record = ReadRecordFile(file.path());
                AttachFiles(record);
                objects_[*kind][*id] = std::move(record);
            }
        }
    }
}

void FixtureStore::AttachFiles(WireItem& item) const
{
    if (item.kind == WireItem::Kind::File && item.file.source.empty() && item.file.bytes.empty())
    {
        auto found = files_.find(WideToUtf8(item.file.name));
        if (found != files_.end())
            item.file.source = found->second;
    }
    for (WireItem& child : item.items)
        AttachFiles(child);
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

void FixtureStore::Put(int kind, int id, WireItem record)
{
    std::lock_guard<std::mutex> guard(lock_);
    objects_[kind][id] = std::move(record);
}

bool FixtureStore::Remove(int kind, int id)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto k = objects_.find(kind);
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
