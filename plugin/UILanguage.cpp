/*
 * Turns the locale and the UI-scaling preference of the current host session into a locale code
 * and a drawing factor. Both functions work without a session and then give their defaults, "en"
 * and 1.
 */
#include "plugin/UILanguage.h"

#include "host/kernel/Session.h"

#include <cstdint>

namespace
{
struct LocaleRow
{
    uint16_t id;
    const char* code;
};

constexpr LocaleRow kHostLocales[40] = {
    {1, "en_US"},  {2, "en_GB"},  {3, "de_DE"},  {4, "fr_FR"},  {5, "ja_JP"},  {6, "es_ES"},  {7, "pt_BR"},
    {8, "sv_SE"},  {9, "da_DK"},  {10, "nl_NL"}, {11, "it_IT"}, {12, "nb_NO"}, {13, "fi_FI"}, {14, "el_GR"},
    {15, "cs_CZ"}, {16, "pl_PL"}, {17, "hr_HR"}, {18, "hu_HU"}, {19, "ru_RU"}, {20, "sk_SK"}, {21, "sq_AL"},
    {22, "tr_TR"}, {23, "ro_RO"}, {24, "bg_BG"}, {25, "be_BY"}, {26, "et_EE"}, {27, "lv_LV"}, {28, "lt_LT"},
    {29, "sl_SI"}, {30, "uk_UA"}, {31, "he_IL"}, {32, "ar_AE"}, {33, "zh_CN"}, {34, "zh_TW"}, {35, "ko_KR"},
    {36, "ta_IN"}, {37, "th_TH"}, {38, "vi_VN"}, {39, "en_AE"}, {40, "en_IL"},
};
} // namespace

std::string GetUILanguageCode()
{
    auto* session = host::GetExecutionContextSession();
    // The locale number sits in the upper 16 bits of the setting: 0x00060000 gives id 6, hence
    // "es_ES". Without a session, id 0 matches no row.
    uint16_t id = session != nullptr ? static_cast<uint16_t>(session->GetSettings().GetLocale() >> 16) : 0;
    // Ids 39 and 40 are looked up as 1, so both give "en_US".
    if (id == 0x27 || id == 0x28)
        id = 1;
    for (const auto& row : kHostLocales)
        if (row.id == id)
            return row.code;
    return "en";
}

float GetUIScaleFactor()
{
    auto* session = host::GetExecutionContextSession();
    const auto preference = session != nullptr ? session->GetSettings().GetUIScaling() : std::nullopt;
    if (!preference)
        return 1.0f;
    // A preference of 2 gives 1 + 2 * 0.25 = 1.5.
    return static_cast<float>(1.0 + *preference * 0.25);
}
