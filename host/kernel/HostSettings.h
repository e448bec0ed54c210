#pragma once
// The host's own settings that plug-ins read: the UI locale, the UI-scaling preference and
// the UI brightness.

#include "host/kernel/HostTypes.h"

#include <optional>
#include <string_view>

namespace host
{
class TARVO_HOST_API HostSettings
{
public:
    // Locale: the host language ID in the upper 16 bits.
    uint32_t GetLocale() const { return locale_; }
    void SetLanguageId(uint16_t id) { locale_ = static_cast<uint32_t>(id) << 16; }
    // The host's language ID for a POSIX locale name such as "es_ES.UTF-8"; 1 (US English)
    // when the host has no such language.
    static uint16_t LanguageIdFromLocaleName(std::string_view name);

    // Session preference of the UI scaling (0 = 100 %, each step 25 % more); none when unset.
    std::optional<double> GetUIScaling() const { return uiScaling_; }
    void SetUIScaling(std::optional<double> value) { uiScaling_ = value; }

    // 0 darkest to 1 lightest.
    double GetUIBrightness() const { return brightness_; }
    void SetUIBrightness(double value) { brightness_ = value; }

private:
    uint32_t locale_ = 1u << 16;
    std::optional<double> uiScaling_;
    double brightness_ = 0.5;
};
} // namespace host
