/*
 * Sorts the words of a command line into a map from option name to the values given for it, and
 * answers typed questions from that map. The constructor checks names and missing values against
 * the known options. Numbers are parsed later, when Int or Ints asks for them, so a bad number
 * shows up as a UsageError at that point.
 */
#include "tools/companion/CompanionOptions.h"

#include "common/TextConversions.h"

#include <algorithm>
#include <charconv>

CompanionOptions::CompanionOptions(const std::vector<std::string>& words,
                                   const std::vector<CompanionOption>& known)
{
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0)
            throw UsageError("unexpected argument " + word);
        const std::string name = word.substr(2);
        auto option = std::find_if(known.begin(), known.end(),
                                   [&](const CompanionOption& o) { return o.name == name; });
        if (option == known.end())
            throw UsageError("unknown option " + word);
        if (!option->takesValue)
        {
            // An empty string records that the flag was given, so Flag need only look for the
            // name.
            given_[name].push_back({});
            continue;
        }
        if (i + 1 >= words.size())
            throw UsageError(word + " needs a value");
        // The next word is taken as it stands, even one beginning with "--", and the increment
        // keeps the loop from reading it again as an option.
        given_[name].push_back(words[++i]);
    }
}

bool CompanionOptions::Flag(const std::string& name) const
{
    return given_.count(name) != 0;
}

int32_t CompanionOptions::Int(const std::string& name, int32_t defaultValue) const
{
    const auto values = Values(name);
    return values.empty() ? defaultValue : ParseInt("--" + name, values.back());
}

std::vector<int32_t> CompanionOptions::Ints(const std::string& name) const
{
    std::vector<int32_t> numbers;
    for (const std::string& value : Values(name))
        numbers.push_back(ParseInt("--" + name, value));
    return numbers;
}

std::wstring CompanionOptions::Text(const std::string& name) const
{
    const auto values = Values(name);
    return values.empty() ? std::wstring() : Utf8ToWide(values.back());
}

std::vector<std::string> CompanionOptions::Values(const std::string& name) const
{
    auto found = given_.find(name);
    return found == given_.end() ? std::vector<std::string>() : found->second;
}

int32_t CompanionOptions::ParseInt(const std::string& option, const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" leaves stop short of end and
    // is refused. "3000000000" fails through error, as it does not fit 32 bits.
    if (text.empty() || error != std::errc() || stop != end)
        throw UsageError(option + " needs a whole number, not " + text);
    return value;
}
