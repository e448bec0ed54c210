#include "session/NodeIdLedger.h"

#include "session/ContentFolder.h"

#include "common/Logger.h"

#include <algorithm>
#include <map>
#include <regex>

namespace tarvo::session
{
namespace
{
constexpr const char* kLedger = "nodeids.txt";

std::map<int32_t, int32_t> Parse(const std::string& text)
{
    static const std::regex line(R"(([0-9]{1,9}) ([0-9]{1,9}))");
    std::map<int32_t, int32_t> given;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        given[std::stoi((*it)[1].str())] = std::stoi((*it)[2].str());
    return given;
}
} // namespace

int32_t NodeIdLedger::Draw(int32_t eiId, int32_t last) const
{
    if (folder_.empty())
        return last + 1;
    const ContentFolder folder(folder_);
    try
    {
        const ContentFolder::Lock lock(folder, ContentFolder::Lock::Missing::Made);
        std::map<int32_t, int32_t> given = Parse(folder.Read(kLedger).value_or(std::string()));
        const int32_t id = std::max(given[eiId], last) + 1;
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
        return last + 1;
    }
}
} // namespace tarvo::session
