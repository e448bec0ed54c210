#include "host/files/TreeLoader.h"

#include "host/files/HostFile.h"
#include "host/files/HostFileFormat.h"
#include "host/files/ObjectRows.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/HostError.h"
#include "host/model/Database.h"

#include <map>
#include <vector>

namespace host
{
namespace
{
constexpr int kMaxDepth = hostfile::kMaxTreeDepth;

[[noreturn]] void Damaged(const std::string& problem)
{
    throw HostError("the file is damaged (" + problem + ")");
}

struct Box
{
    int64_t payload;
    uint64_t size;
};

class Assembly
{
public:
    explicit Assembly(const std::shared_ptr<HostFile>& file) : file_(file)
    {
        ReadObjects();
        ReadBoxes();
    }

    juce::ValueTree Root()
    {
        juce::ValueTree root = Object(Database::kRootUID, 0);
        if (used_ != objects_.size())
            Damaged("it holds objects outside the tree");
        return root;
    }

private:
    void ReadObjects()
    {
        SqliteStatement rows(file_->Connection(), "SELECT uid, body FROM objects");
        while (rows.Step())
        {
            const int64_t uid = rows.Int(0);
            juce::ValueTree body = objectrows::Decode(rows.Bytes(1));
            if (static_cast<juce::int64>(body.getProperty(ids::uid, 0)) != uid)
                Damaged("an object's row does not match its UID");
            objects_.emplace(uid, std::move(body));
        }
    }

    void ReadBoxes()
    {
        SqliteStatement rows(
            file_->Connection(),
            "SELECT owner, slot, payload, size FROM boxes JOIN payloads ON payloads.id = payload "
            "ORDER BY owner, slot");
        while (rows.Step())
        {
            auto& boxes = boxes_[rows.Int(0)];
            if (rows.Int(1) != static_cast<int64_t>(boxes.size()) || rows.Int(3) < 0)
                Damaged("an object's black-box entries are out of order");
            boxes.push_back({rows.Int(2), static_cast<uint64_t>(rows.Int(3))});
        }
    }

    juce::ValueTree Object(int64_t uid, int depth)
    {
        auto it = objects_.find(uid);
        if (it == objects_.end())
            Damaged("an object of the tree is missing");
        if (!it->second.isValid())
            Damaged("an object is in the tree twice");
        const juce::ValueTree body = std::move(it->second);
        it->second = {};
        ++used_;
        return Resolve(body, uid, depth);
    }

    // owner: the object's UID for its own body, 0 for a part without a UID.
    juce::ValueTree Resolve(const juce::ValueTree& body, int64_t owner, int depth)
    {
        if (depth > kMaxDepth)
            Damaged("the tree is nested too deeply");
        juce::ValueTree node(body.getType());
        node.copyPropertiesFrom(body, nullptr);
        std::size_t slot = 0;
        const std::vector<Box>* boxes = nullptr;
        if (auto it = boxes_.find(owner); owner != 0 && it != boxes_.end())
            boxes = &it->second;
        for (const auto& child : body)
        {
            if (child.hasType(objectrows::childObject))
                node.appendChild(Object(static_cast<juce::int64>(child.getProperty(ids::uid)), depth + 1),
                                 nullptr);
            else if (owner != 0 && child.hasType(ids::blackBox))
            {
                if (boxes == nullptr || slot >= boxes->size())
                    Damaged("a black-box entry has no data");
                juce::ValueTree box(child.createCopy());
                box.setProperty(ids::data, Data((*boxes)[slot++]), nullptr);
                node.appendChild(box, nullptr);
            }
            else
                node.appendChild(Resolve(child, 0, depth + 1), nullptr);
        }
        if (boxes != nullptr && slot != boxes->size())
            Damaged("an object has black-box data without an entry");
        return node;
    }

    juce::var Data(const Box& box)
    {
        if (box.size >= hostfile::kStoredFromSize)
            return juce::var(new StoredBlob(file_, box.payload, box.size));
        juce::MemoryBlock bytes;
        SqliteStatement parts(file_->Connection(),
                              "SELECT data FROM payload_parts WHERE payload = ? ORDER BY part");
        parts.Bind(1, box.payload);
        while (parts.Step())
        {
            const auto data = parts.Bytes(0);
            if (bytes.getSize() + data.size() > box.size)
                Damaged("a payload has another size than recorded");
            bytes.append(data.data(), data.size());
        }
        if (bytes.getSize() != box.size)
            Damaged("a payload has another size than recorded");
        return juce::var(std::move(bytes));
    }

    const std::shared_ptr<HostFile>& file_;
    std::map<int64_t, juce::ValueTree> objects_;
    std::map<int64_t, std::vector<Box>> boxes_;
    std::size_t used_ = 0;
};
} // namespace

juce::ValueTree TreeLoader::Load(const std::shared_ptr<HostFile>& file)
{
    return Assembly(file).Root();
}
} // namespace host
