#include "session/NodeIdLedger.h"

#include "common/Logger.h"

#include <algorithm>
#include <map>

namespace tarvo::session
{
namespace
{
constexpr const char* kLedger = "nodeids.txt";

// One above the last, none (0) past the largest.
int32_t After(int32_t last)
{
    return last < kLargestNodeId ? last + 1 : 0;
}

// The ledger's lines, each read whole: a line that is not "<entity> <last id given>" is left out.
std::map<int32_t, int32_t> Parse(const std::string& text)
{
    std::map<int32_t, int32_t> given;
    for (const std::string_view line : ContentFolder::LinesOf(text))
    {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            continue;
        const std::optional<int32_t> entity = ContentFolder::ReadId(line.substr(0, space));
        const std::optional<int32_t> last = ReadLastNodeId(line.substr(space + 1));
        if (entity && last)
            given[*entity] = *last;
    }
    return given;
}
} // namespace

int32_t NodeIdLedger::Draw(int32_t eiId, int32_t last) const
{
    if (folder_.Path().empty())
        return After(last);
    try
    {
        const ContentFolder::Lock lock(folder_, ContentFolder::Lock::Missing::Made);
        std::optional<std::string> read;
        try
        {
            read = folder_.Read(kLedger, ContentFolder::kLargestList);
        }
        catch (const ContentFolderError& e)
        {
            folder_.LeftAlone(kLedger, std::string(e.what()) +
                                           ": new node ids are drawn above each entity's own last one only");
            return After(last);
        }
        std::map<int32_t, int32_t> given = Parse(read.value_or(std::string()));
        const int32_t id = After(std::max(given[eiId], last));
        if (id == 0)
            return 0;
        given[eiId] = id;
        std::string text;
        for (const auto& [entity, lastGiven] : given)
            text += std::to_string(entity) + " " + std::to_string(lastGiven) + "\n";
        folder_.Replace(kLedger, text);
        return id;
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "node ids of entity {} cannot be kept in {}: {}", eiId,
                                     folder_.Path().string(), e.what());
        return After(last);
    }
}
} // namespace tarvo::session
