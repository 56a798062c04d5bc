// The date and time texts of the information box.
#include <gtest/gtest.h>

#include <cstdint>

#include "dwg/drawing_dates.h"

namespace virda {
namespace {

TEST(DrawingDates, JulianDaysAndMillisecondsAsTheirTexts) {
    enum Kind { DATE, TIME };
    const struct {
        Kind kind;
        uint32_t value;
        const char* text;
    } cases[] = {
        {DATE, 2447893, "1/1/1990"},
        {DATE, 2451545, "1/1/2000"},
        {DATE, 2447958, "3/7/1990"},
        {DATE, 2451544, "12/31/1999"},
        {DATE, 2451604, "2/29/2000"},
        {DATE, 2451605, "3/1/2000"},
        {DATE, 2415079, "2/28/1900"},  // 1900 is no leap year
        {DATE, 2415080, "3/1/1900"},
        {DATE, 0, "0/-1/-4712"},  // a header never filled in: meaningless, but no fault
        {DATE, 4294967295u, "12/13/11754508"},  // the largest day number: no overflow
        {TIME, 45000000, "12:30"},
        {TIME, 32400000, "9:00"},
        {TIME, 5400000, "1:30"},
        {TIME, 59999, "0:00"},
        {TIME, 7200000, "2:00"},
        {TIME, 32730000, "9:05"},  // seconds dropped, the minute's leading zero kept
        {TIME, 3660000, "1:01"},   // a whole minute is not lost to rounding
        {TIME, 86399999, "23:59"},
        {TIME, 90000000, "25:00"},  // an editing time past a day
        {TIME, 4294967295u, "1193:02"},
    };
    for (const auto& c : cases) {
        char text[DATE_TEXT_SIZE];
        if (c.kind == DATE)
            format_julian_date(text, c.value);
        else
            format_time_of_day(text, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

}  // namespace
}  // namespace virda
