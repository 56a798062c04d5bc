#pragma once
// The text forms of a drawing's time values, as the information box shows them: a Julian
// day as month/day/year and milliseconds since midnight as hours:minutes.
#include <cstdint>

namespace virda {

// Room for either text, whatever the header holds.
inline constexpr int DATE_TEXT_SIZE = 40;

// "3/7/1990": month, day and year without leading zeros. A day number of 0 (a header never
// filled in) gives a meaningless date, shown as the formula makes it.
void format_julian_date(char* buffer, uint32_t julian_day);
// "9:05": hours without a leading zero, minutes always two digits, seconds dropped. Hours
// go past 23 for an editing time of more than a day's milliseconds.
void format_time_of_day(char* buffer, uint32_t milliseconds);

}  // namespace virda
