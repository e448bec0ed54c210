/*
 * Checks date parsing and formatting against fixed UTC instants, once under UTC and once under a
 * zone with summer time. The fixture sets TZ before each test, and each expected value is the UTC
 * constant less the zone's offset for that season. The clock and plain ISO formatting do not
 * depend on the zone and are tested apart.
 */
#include "common/DateUtils.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <ctime>
#include <optional>

#include <gtest/gtest.h>

namespace
{
struct Zone
{
    // A POSIX rule counts hours west of Greenwich, so CET-1 is one hour east, the opposite sign of
    // the offsets below.
    const char* tz;
    long summerOffset; // seconds east of UTC in May
    long winterOffset; // in January (and in 1899, under a POSIX rule)

    // Found by GoogleTest through the argument's type, so a failure shows the rule and not raw
    // bytes.
    friend void PrintTo(const Zone& zone, std::ostream* out) { *out << zone.tz; }
};

// POSIX rules need no time-zone database.
const Zone kZones[] = {
    {"UTC0", 0, 0},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 7200, 3600},
};

constexpr time_t kMay6Utc = 1714953600;      // 2024-05-06 00:00:00 UTC
constexpr time_t kJan15NoonUtc = 1705320000; // 2024-01-15 12:00:00 UTC
constexpr time_t kDec31Of1899Utc = -2209075200;

class DateUtilsTest : public testing::TestWithParam<Zone>
{
protected:
    // tzset makes the C library take in the changed variable before any conversion runs.
    void SetUp() override
    {
        zone_.emplace("TZ", GetParam().tz);
        tzset();
    }
    void TearDown() override
    {
        // The variable is given up first and tzset called after it; the other way round the test's
        // zone would stay in effect.
        zone_.reset();
        tzset();
    }

    // Local midnight as a UTC instant. With the CET rule it is 1714953600 - 7200, which is 22:00
    // UTC on 5 May.
    time_t May6() const { return kMay6Utc - GetParam().summerOffset; }

private:
    std::optional<ScopedEnv> zone_;
};
} // namespace

TEST_P(DateUtilsTest, ParsesTheServerAndUiFormatsAsLocalTime)
{
    EXPECT_EQ(ParseDateToTime("2024-05-06", true), May6());
    EXPECT_EQ(ParseDateToTime("06/05/2024", false), May6());
    // The flag picks one format, and text in the other gives 0 with no second attempt.
    EXPECT_EQ(ParseDateToTime("2024-05-06", false), 0);
    EXPECT_EQ(ParseDateToTime("", true), 0);

    EXPECT_EQ(ParseDateTime("2024-05-06 10:30:15"), May6() + 10 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(ParseDateTime("2024-05-06 10:30"), May6() + 10 * 3600 + 30 * 60);
    EXPECT_EQ(ParseDateTime("2024-05-06"), May6()) << "the date is set before both reads stop";
    EXPECT_EQ(ParseDateTime("2024-01-15 12:00:00"), kJan15NoonUtc - GetParam().winterOffset)
        << "daylight saving is the system's decision";
    // A zeroed tm means year 1900, January, day 0, which is 31 December 1899. Empty text therefore
    // does not give 0 here, unlike in ParseDateToTime.
    EXPECT_EQ(ParseDateTime(""), kDec31Of1899Utc - GetParam().winterOffset) << "the all-zero structure";

    EXPECT_EQ(ParseWideTime(L"20240506", L"%Y%m%d"), May6());
    EXPECT_EQ(ParseWideTime(L"2024-05", L"%Y%m%d"), 0);
}

// The year counts from 1900 and the month from zero, hence 124 and 4. The weekday is in neither
// text, so it has to come from normalising.
TEST_P(DateUtilsTest, ParseDateToTmNormalisesEitherOrder)
{
    for (const char* text : {"2024-05-06", "06/05/2024"})
    {
        const tm date = ParseDateToTm(text);
        EXPECT_EQ(date.tm_year, 124) << text;
        EXPECT_EQ(date.tm_mon, 4) << text;
        EXPECT_EQ(date.tm_mday, 6) << text;
        EXPECT_EQ(date.tm_wday, 1) << text << ": normalised, a Monday";
    }
}

TEST_P(DateUtilsTest, FormatsLocalTime)
{
    const time_t moment = May6() + 10 * 3600 + 30 * 60;
    EXPECT_EQ(FormatTime(moment, L"%d/%m/%Y %H:%M"), L"06/05/2024 10:30");
    // Each stamp takes 19 characters; three of them and two separators of 3 make 63.
    const std::wstring full = L"%Y-%m-%d %H:%M:%S | %Y-%m-%d %H:%M:%S | %Y-%m-%d %H:%M:%S";
    EXPECT_EQ(FormatTime(moment, full).size(), 63u) << "63 bytes fit";
    EXPECT_EQ(FormatTime(moment, full + L"!"), L"") << "64 do not";
    EXPECT_EQ(FormatServerDateTime("2024-05-06 10:30:15", L"%d/%m/%Y %H:%M"), L"06/05/2024 10:30");
    EXPECT_EQ(FormatServerDateTime("2024-05-06", L"%d/%m/%Y"), L"06/05/2024");
    // Empty input stays empty and does not turn into the 1899 date.
    EXPECT_EQ(FormatServerDateTime("", L"%d/%m/%Y"), L"");

    tm overflowing{};
    overflowing.tm_year = 124;
    overflowing.tm_mon = 4;
    // 32 May runs over into 1 June, so the formatter must normalise before it prints.
    overflowing.tm_mday = 32;
    overflowing.tm_isdst = -1;
    EXPECT_EQ(FormatDateDmy(overflowing), L"01-06-2024");
}

// The names in one suite must differ, so another zone with a summer offset would need a name of
// its own here.
INSTANTIATE_TEST_SUITE_P(TwoZones, DateUtilsTest, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<Zone>& info)
                         { return info.param.summerOffset == 0 ? "Utc" : "Cet"; });

TEST(DateUtils, IsoDatesAndTheClock)
{
    EXPECT_EQ(FormatIsoDate(2024, 5, 6), "2024-05-06");
    EXPECT_EQ(FormatIsoDate(12, 1, 2), "0012-01-02");

    // time() reads the coarse clock, which can lag the real-time clock by a
    // tick across a second boundary: compare against the same clock.
    const auto seconds = []
    {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // Two readings around the call bracket its result; in whole seconds all three may be equal.
    const int64_t before = seconds();
    const int64_t now = GetCurrentTimeSeconds();
    const int64_t after = seconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
