#include "session/NodeIdLedger.h"

#include "session/ContentFolder.h"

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
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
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
    if (folder_.empty())
        return After(last);
    const ContentFolder folder(folder_);
    try
    {
        const ContentFolder::Lock lock(folder, ContentFolder::Lock::Missing::Made);
        std::map<int32_t, int32_t> given = Parse(folder.Read(kLedger).value_or(std::string()));
        const int32_t id = After(std::max(given[eiId], last));
        if (id == 0)
            return 0;
        given[eiId] = id;
        std::string text;
        for (const auto& [entity, lastGiven] : given)
            text += std::to_string(entity) + " " + std::to_string(lastGiven) + "\n";
        folder.Replace(kLedger, text);
        return id;
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "node ids of entity {} cannot be kept in {}: {}", eiId,
                                     folder_.string(), e.what());
        return After(last);
    }
}
} // namespace tarvo::session
