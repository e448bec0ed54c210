#include "session/NodeIdLedger.h"

#include "common/Logger.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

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

// The ledger's lines, each read whole.
struct Ledger
{
    // The last id given for each entity: the largest any line records.
    std::map<int32_t, int32_t> given;
    // The lines that are not "<entity> <last id given>", and their text.
    std::vector<ContentFolderList::Line> unread;
    std::vector<std::string_view> unreadText;
    // For each entity an unread line may be of, the largest id it may record.
    std::map<int32_t, int32_t> perhapsGiven;
};

// An unread line may still record an id given: its leading number is taken for the entity, and
// every later number for an id given for it. Skipping an id costs nothing; giving one twice does.
void ReadWhatMayBeGiven(std::string_view line, std::map<int32_t, int32_t>& perhapsGiven)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto at = std::find_if_not(line.begin(), line.end(), isDigit);
    const std::optional<int32_t> entity = ContentFolder::ReadId(std::string_view(line.begin(), at));
    if (!entity)
        return;
    for (auto from = std::find_if(at, line.end(), isDigit); from != line.end();
         from = std::find_if(at, line.end(), isDigit))
    {
        at = std::find_if_not(from, line.end(), isDigit);
        const int32_t id = ReadLastNodeId(std::string_view(from, at)).value_or(kLargestNodeId);
        perhapsGiven[*entity] = std::max(perhapsGiven[*entity], id);
    }
}

Ledger Parse(const ContentFolderList& list)
{
    Ledger ledger;
    for (const ContentFolderList::Line& line : list.Lines())
    {
        const std::string_view read = ContentFolder::Trimmed(line.text);
        if (read.empty())
            continue;
        const auto blank = std::find_if(read.begin(), read.end(), ContentFolder::IsBlank);
        const std::size_t end = static_cast<std::size_t>(blank - read.begin());
        std::string_view rest = read.substr(end);
        while (!rest.empty() && ContentFolder::IsBlank(rest.front()))
            rest.remove_prefix(1);
        const std::optional<int32_t> entity = ContentFolder::ReadId(read.substr(0, end));
        const std::optional<int32_t> last = ReadLastNodeId(rest);
        if (!entity || !last)
        {
            ledger.unread.push_back(line);
            ledger.unreadText.push_back(line.text);
            ReadWhatMayBeGiven(read, ledger.perhapsGiven);
        }
        else if (const auto [at, added] = ledger.given.emplace(*entity, *last); !added)
            at->second = std::max(at->second, *last);
    }
    return ledger;
}
} // namespace

int32_t NodeIdLedger::Draw(int32_t eiId, int32_t last) const
{
    if (folder_.Path().empty())
        return After(last);
    const auto notKept = [&](const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "node ids of entity {} cannot be kept in {}: {}", eiId,
                                     folder_.Path().string(), e.what());
    };
    // A ledger that cannot be written is still read (each write of it is whole), and the id drawn
    // above what it holds: only its record of the id is missed.
    std::optional<ContentFolder::Lock> lock;
    try
    {
        lock.emplace(folder_, ContentFolder::Lock::Missing::Made);
    }
    catch (const ContentFolderError& e)
    {
        notKept(e);
    }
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
    // Its lines and their text are views of what was read.
    const ContentFolderList list(read ? std::string_view(*read) : std::string_view());
    Ledger ledger = Parse(list);
    folder_.LogUnread(kLedger, ledger.unreadText, "an entity and its last node id");
    const int32_t id = After(std::max({ledger.given[eiId], ledger.perhapsGiven[eiId], last}));
    if (id == 0 || !lock)
        return id;
    ledger.given[eiId] = id;
    std::string text;
    for (const auto& [entity, lastGiven] : ledger.given)
        text += std::to_string(entity) + " " + std::to_string(lastGiven) + "\n";
    try
    {
        // What is not read may be read by another build, or by the user: it stays as it stands.
        folder_.Replace(kLedger, list.Written(text, ledger.unread));
    }
    catch (const ContentFolderError& e)
    {
        notKept(e);
    }
    return id;
}
} // namespace tarvo::session
