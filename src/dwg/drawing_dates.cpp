#include "dwg/drawing_dates.h"

#include <cstdio>

namespace virda {

void format_julian_date(char* buffer, uint32_t julian_day) {
    // Julian day to the Gregorian calendar by whole-number steps with truncating division.
    // 64 bits, so that no day number of the header overflows; within the 32-bit range of
    // real dates the results are the same.
    int64_t j = static_cast<int64_t>(julian_day) - 1721119;
    int64_t y = (4 * j - 1) / 146097;
    j = 4 * j - 1 - 146097 * y;
    int64_t d = j / 4;
    j = (4 * d + 3) / 1461;
    d = 4 * d + 3 - 1461 * j;
    d = (d + 4) / 4;
    int64_t m = (5 * d - 3) / 153;
    d = 5 * d - 3 - 153 * m;
    d = (d + 5) / 5;
    y = 100 * y + j;
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    // Month and day are remainders of small divisors and the year of the largest day
    // number has eight digits: each fits an int.
    std::snprintf(buffer, DATE_TEXT_SIZE, "%d/%d/%d", static_cast<int>(m), static_cast<int>(d),
                  static_cast<int>(y));
}

void format_time_of_day(char* buffer, uint32_t milliseconds) {
    // Whole seconds split by whole numbers: a fraction of an hour times 60 comes out just
    // under the minute for most times (1:01 would read 1:00).
    const uint32_t s = milliseconds / 1000;
    std::snprintf(buffer, DATE_TEXT_SIZE, "%u:%02u", s / 3600, s / 60 % 60);
}

}  // namespace virda
