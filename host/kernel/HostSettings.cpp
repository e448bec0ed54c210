/*
 * Turns a POSIX locale name into the host's numeric language ID by searching a fixed table, first
 * for the whole name and then for the language alone.
 */
#include "host/kernel/HostSettings.h"

#include <string>

namespace host
{
namespace
{
struct Language
{
    uint16_t id;
    const char* name;
};

// The host's languages by ID.
constexpr Language kLanguages[] = {
    {1, "en_US"},  {2, "en_GB"},  {3, "de_DE"},  {4, "fr_FR"},  {5, "ja_JP"},  {6, "es_ES"},  {7, "pt_BR"},
    {8, "sv_SE"},  {9, "da_DK"},  {10, "nl_NL"}, {11, "it_IT"}, {12, "nb_NO"}, {13, "fi_FI"}, {14, "el_GR"},
    {15, "cs_CZ"}, {16, "pl_PL"}, {17, "hr_HR"}, {18, "hu_HU"}, {19, "ru_RU"}, {20, "sk_SK"}, {21, "sq_AL"},
    {22, "tr_TR"}, {23, "ro_RO"}, {24, "bg_BG"}, {25, "be_BY"}, {26, "et_EE"}, {27, "lv_LV"}, {28, "lt_LT"},
    {29, "sl_SI"}, {30, "uk_UA"}, {31, "he_IL"}, {32, "ar_AE"}, {33, "zh_CN"}, {34, "zh_TW"}, {35, "ko_KR"},
    {36, "ta_IN"}, {37, "th_TH"}, {38, "vi_VN"}, {39, "en_AE"}, {40, "en_IL"},
};
} // namespace

uint16_t HostSettings::LanguageIdFromLocaleName(std::string_view name)
{
    // "es_ES.UTF-8@euro" -> "es_ES"
    const std::string base(name.substr(0, name.find_first_of(".@")));
    for (const auto& language : kLanguages)
        if (base == language.name)
            return language.id;
    // A language without the territory the host knows: its first territory.
    const std::string prefix = base.substr(0, base.find('_')) + "_";
    // Table order picks the territory: "en_AU" gives the prefix "en_" and stops at en_US, ID 1,
    // while "pt_PT" ends at pt_BR, ID 7.
    for (const auto& language : kLanguages)
        if (std::string(language.name).rfind(prefix, 0) == 0)
            return language.id;
    // An empty name or "C" lands here, because the prefixes "_" and "C_" match no entry.
    return 1;
}
} // namespace host
