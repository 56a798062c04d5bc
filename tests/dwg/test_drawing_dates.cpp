// The date and time texts of the information box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dwg/drawing_dates.h"

namespace virda {
namespace {

TEST(DrawingDates, JulianDaysAsMonthDayYear) {
    const struct {
        uint32_t day;
        const char* text;
    } cases[] = {
        {2447893, "1/1/1990"},
        {2451545, "1/1/2000"},
        {2447958, "3/7/1990"},
        {2451544, "12/31/1999"},
        {2451604, "2/29/2000"},
        {2451605, "3/1/2000"},
        {2415080, "3/1/1900"},
        {2415079, "2/28/1900"},           // 1900 is no leap year
        {0, "0/-1/-4712"},                // a header never filled in: meaningless, but no fault
        {4294967295u, "12/13/11754508"},  // the largest day number: no overflow
    };
    for (const auto& c : cases) {
        char text[DATE_TEXT_SIZE];
        format_julian_date(text, c.day);
        EXPECT_STREQ(text, c.text) << c.day;
    }
}

TEST(DrawingDates, MillisecondsAsHoursAndMinutes) {
    const struct {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {45000000, "12:30"},      {32400000, "9:00"},  {5400000, "1:30"}, {59999, "0:00"},
        {7200000, "2:00"},        {32700000, "9:05"},  {3660000, "1:01"},  // a whole minute is kept
        {86399999, "23:59"},      {90000000, "25:00"},  // editing time past a day
        {4294967295u, "1193:02"},
    };
    for (const auto& c : cases) {
        char text[DATE_TEXT_SIZE];
        format_time_of_day(text, c.ms);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

}  // namespace
}  // namespace virda
