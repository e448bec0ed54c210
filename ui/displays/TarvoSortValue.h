#pragma once
// One item's value in one column, taken once per sort so that a sort compares these instead of
// reading and converting the item's fields on every comparison. Compares exactly as the
// strategy's own comparison of the column does.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

struct TarvoSortValue
{
    enum class Kind : uint8_t
    {
        None, // an item of another kind: equal to everything, as the strategy's comparison says
        Number,
        Text,
        Date,
    };

    Kind kind = Kind::None;
    // A date whose text is a plain server date-time; its digits are then the number.
    bool plainDate = false;
    // The number; a date's digits when plain, otherwise its time.
    int64_t number = 0;
    // A text's characters, as the item holds them (a sort converts only its distinct texts); a
    // plain date's text, for the rare comparison with a date that is not plain.
    std::wstring text;

    static TarvoSortValue Number(int64_t value) { return {Kind::Number, false, value, {}}; }
    static TarvoSortValue Text(std::wstring value) { return {Kind::Text, false, 0, std::move(value)}; }
    static TarvoSortValue Text(const juce::String& value)
    {
        return Text(std::wstring(value.toWideCharPointer()));
    }
    // Server date texts; one that does not parse counts as 0.
    static TarvoSortValue Date(const std::string& value);

    // Negative when a precedes b ascending.
    static int32_t Compare(const TarvoSortValue& a, const TarvoSortValue& b);
};
