#pragma once
// The options of one request on tarvo-companion's command line: "--name" flags and "--name VALUE"
// options, each name known to the request; a value option may be given more than once.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be understood; main prints it with the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct CompanionOption
{
    std::string name; // without the leading "--"
    bool takesValue;
};

class CompanionOptions
{
public:
    // Throws UsageError for an unknown option, a missing value or a stray word.
    CompanionOptions(const std::vector<std::string>& words, const std::vector<CompanionOption>& known);

    bool Flag(const std::string& name) const;
    // The last value given, or the default.
    int32_t Int(const std::string& name, int32_t defaultValue) const;
    std::vector<int32_t> Ints(const std::string& name) const;
    std::wstring Text(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;

    // A whole number that fits 32 bits, or UsageError naming the option.
    static int32_t ParseInt(const std::string& option, const std::string& text);

private:
    std::map<std::string, std::vector<std::string>> given_;
};
