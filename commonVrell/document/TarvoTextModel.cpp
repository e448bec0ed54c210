/*
 * Hands out text-flow ids on demand: each getter loads the story's stored ids into a local
 * TextModelData, asks NewTextFlowId for a number when the stored one is 0, and marks the data
 * dirty, so its destructor writes it back as the getter returns. Story and cells draw on the same
 * document counter, which keeps their new ids apart.
 */
#include "commonVrell/document/TarvoTextModel.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaBufferSerializer.h"

#include "host/model/Database.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/Logger.h"

#include <algorithm>

int32_t TarvoTextModel::NewTextFlowId(int32_t id)
{
    if (id != 0)
        return id;
    KivraDocument document(story_.database, host::Database::kRootUID);
    if (!document.IsValid())
        return 1;
    const int32_t next = document.GetLastTextFlowId();
    const int32_t result = next == 0 ? 1 : next;
    // The counter holds the next free id: 0 gives id 1 and stores 2, 5 gives 5 and stores 6.
    // Adding as uint32_t avoids signed overflow at 2147483647, and the max keeps the counter from
    // falling to 0 when the sum wraps.
    document.SetLastTextFlowId(
        static_cast<int32_t>(std::max(static_cast<uint32_t>(result) + 1, static_cast<uint32_t>(next))));
    return result;
}

int32_t TarvoTextModel::GetStoryTextFlowId()
{
    TextModelData data(story_);
    const int32_t id = NewTextFlowId(data.storyTextFlowId);
    if (id != data.storyTextFlowId)
    {
        data.storyTextFlowId = id;
        data.dirty = true;
    }
    return id;
}

int32_t TarvoTextModel::GetCellTextFlowId(uint32_t table, uint32_t row, uint32_t column)
{
    TextModelData data(story_);
    const TextModelData::GridAddressKey key(table, row, column);
    const auto found = data.cells.find(key);
    // A cell without an entry counts as 0 and so gets a new id.
    const int32_t stored = found == data.cells.end() ? 0 : found->second;
    const int32_t id = NewTextFlowId(stored);
    if (id != stored)
    {
        data.cells.insert_or_assign(key, id);
        data.dirty = true;
    }
    return id;
}

TarvoTextModel::TextModelData::TextModelData(const host::UIDRef& story) : story(story)
{
    NorlaBlackBoxSerializer serializer(story, 0, tarvo::session::kTextFlowDataIID);
    if (serializer.IsOk())
        Read(serializer);
}

TarvoTextModel::TextModelData::~TextModelData()
{
    if (!dirty)
        return;
    try
    {
        NorlaBlackBoxSerializer serializer(story, 1, tarvo::session::kTextFlowDataIID);
        if (serializer.IsOk())
            Write(serializer);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Storing the text-flow ids of a story: {}", e.what());
    }
    catch (...)
    {
        Logger::Instance().Log(Logger::Error, "Storing the text-flow ids of a story failed");
    }
    dirty = false;
}

bool TarvoTextModel::TextModelData::Write(NorlaSerializer& s) const
{
    // The cell count goes before the cells, because Read uses it to know how many groups of four
    // values follow.
    if (!(s.WriteInt32(kVersion) && s.WriteInt32(storyTextFlowId) &&
          s.WriteInt32(static_cast<int32_t>(cells.size()))))
        return false;
    for (const auto& [key, id] : cells)
        if (!(s.WriteInt32(static_cast<int32_t>(key.table)) && s.WriteInt32(static_cast<int32_t>(key.row)) &&
              s.WriteInt32(static_cast<int32_t>(key.column)) && s.WriteUInt32(static_cast<uint32_t>(id))))
            return false;
    return true;
}

bool TarvoTextModel::TextModelData::Read(NorlaSerializer& s)
{
    int32_t version = 0;
    int32_t count = 0;
    if (!(s.ReadInt32(version) && s.ReadInt32(storyTextFlowId)))
        return false;
    // Old cells are dropped before the count is read, so a failed read leaves none of them behind.
    cells.clear();
    if (!s.ReadInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t table = 0, row = 0, column = 0, id = 0;
        if (!(s.ReadInt32(table) && s.ReadInt32(row) && s.ReadInt32(column) && s.ReadInt32(id)))
            return false;
        // If an address occurs twice, the later id wins.
        cells.insert_or_assign(GridAddressKey(static_cast<uint32_t>(table), static_cast<uint32_t>(row),
                                              static_cast<uint32_t>(column)),
                               id);
    }
    return true;
}
