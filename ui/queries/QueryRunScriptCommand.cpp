/*
 * Runs a stored query from a script line and prints what it found. The listener gathers the result
 * lines during the run, because the total that is printed first is known only when Execute
 * returns.
 */
#include "ui/queries/QueryRunScriptCommand.h"

#include "ui/items/TarvoItem.h"
#include "ui/queries/TarvoQueryExecuter.h"

#include "common/TextConversions.h"
#include "soap/session/TarvoLoginData.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

namespace
{
// The whole word must be a number that fits 32 bits: "-1" passes, while "12x", "+5" and an empty
// word throw.
int32_t Number(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

class PrintingListener : public TarvoQueryExecuterListener
{
public:
    void OnQueryItem(TarvoItem* item) override
    {
        lines += fmt::format("item: {} {} {}\n", item->GetType(), item->GetId(), WideToUtf8(item->GetName()));
    }
    void OnQueryFinished() override { finished = true; }

    std::string lines;
    bool finished = false;
};
} // namespace

void RunQueryScriptCommand(const std::vector<std::string>& words, std::ostream& out)
{
    if (words.size() < 3 || words[1] != "run")
        throw std::runtime_error("usage: query run ID [FIRST] [VALUES]");
    const int32_t queryId = Number(words[2]);
    const int32_t first = words.size() > 3 ? Number(words[3]) : -1;
    std::string values;
    // The line was split into words, so the values are joined again with single spaces: "a,b" and
    // "c" become "a,b c".
    for (size_t i = 4; i < words.size(); ++i)
        values += (i > 4 ? " " : "") + words[i];

    TarvoQueryExecuter executer(TarvoLoginData::Instance().GetUserId());
    executer.SetParameterText(Utf8ToWide(values));
    PrintingListener listener;
    const int32_t total = executer.Execute(queryId, listener, first, false);
    // The finish notice, not the total, tells whether the query ran.
    if (!listener.finished)
    {
        out << "query: not run" << std::endl;
        return;
    }
    out << "query: total " << total << "\n" << listener.lines << std::flush;
}
