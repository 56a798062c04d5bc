// DOS packed dates and times, the clock, file attributes from host modes, and the
// program's copy of the environment.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>

#include "platform/dos_state.h"

extern char** environ;

namespace virda::dos {

using namespace detail;

// The year since 1980 sits in bits 9 to 15, the month in 5 to 8 and the day in 0 to 4: 15 March
// 2024 gives 44 << 9 | 3 << 5 | 15 = 0x586F. Seven bits of year end at 2107.
uint16_t pack_date(int year, int month, int day) {
    if (year < 1980) return uint16_t((1 << 5) | 1);  // the earliest date DOS knows
    if (year > 2107) year = 2107;
    return uint16_t(((year - 1980) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

// Seconds are stored halved, so odd ones round down: 13:45:31 unpacks as 13:45:30.
uint16_t pack_time(int hour, int minute, int second) {
    return uint16_t(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

// Fields are returned as stored, including a month or day of 0; null pointers are skipped.
void unpack_date(uint16_t date, int* year, int* month, int* day) {
    if (year) *year = 1980 + (date >> 9);
    if (month) *month = (date >> 5) & 0x0F;
    if (day) *day = date & 0x1F;
}

void unpack_time(uint16_t time, int* hour, int* minute, int* second) {
    if (hour) *hour = time >> 11;
    if (minute) *minute = (time >> 5) & 0x3F;
    if (second) *second = (time & 0x1F) * 2;
}

void get_date(int* year, int* month, int* day, int* weekday) {
    time_t now = ::time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    if (year) *year = t.tm_year + 1900;
    if (month) *month = t.tm_mon + 1;
    if (day) *day = t.tm_mday;
    if (weekday) *weekday = t.tm_wday;
}

void get_time(int* hour, int* minute, int* second, int* hundredths) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm t{};
    localtime_r(&now.tv_sec, &t);
    if (hour) *hour = t.tm_hour;
    if (minute) *minute = t.tm_min;
    if (second) *second = t.tm_sec;
    // Ten million nanoseconds make a hundredth, so the result runs from 0 to 99.
    if (hundredths) *hundredths = int(now.tv_nsec / 10000000);
}

namespace detail {

void pack_host_time(int64_t seconds, uint16_t* date, uint16_t* time) {
    time_t when = time_t(seconds);
    tm t{};
    if (!localtime_r(&when, &t) || t.tm_year + 1900 < 1980) {
        *date = pack_date(1980, 1, 1);
        *time = 0;
        return;
    }
    // pack_date would clamp the year alone and keep month and day. Clamping the whole moment keeps
    // later times from sorting before earlier ones; 58 is the last second that can be stored.
    if (t.tm_year + 1900 > 2107) {
        *date = pack_date(2107, 12, 31);
        *time = pack_time(23, 59, 58);
        return;
    }
    *date = pack_date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    *time = pack_time(t.tm_hour, t.tm_min, t.tm_sec);
}

int64_t unpack_host_time(uint16_t date, uint16_t time) {
    tm t{};
    int y, mo, d, h, mi, s;
    unpack_date(date, &y, &mo, &d);
    unpack_time(time, &h, &mi, &s);
    t.tm_year = y - 1900;
    // A zero month or day counts as 1, so an all-zero date becomes 1 January 1980 instead of
    // slipping back into 1979.
    t.tm_mon = (mo ? mo : 1) - 1;
    t.tm_mday = d ? d : 1;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // Lets mktime work out whether daylight saving applies, since the packed form does not record
    // it and pack_host_time stores local time.
    t.tm_isdst = -1;
    return int64_t(mktime(&t));
}

uint8_t host_attributes(const std::string& host_name, unsigned mode) {
    uint8_t a = 0;
    if (S_ISDIR(mode))
        a |= ATTR_DIRECTORY;
    else
        a |= ATTR_ARCHIVE;
    // Only the owner's write bit decides; group and other permissions play no part.
    if (!(mode & S_IWUSR)) a |= ATTR_READONLY;
    // Host "dot files" are what DOS would call hidden.
    if (!host_name.empty() && host_name[0] == '.' && host_name != "." && host_name != "..")
        a |= ATTR_HIDDEN;
    return a;
}

}  // namespace detail

namespace {

// The host environment is copied at first use. Later changes on either side do not reach the
// other, and of duplicate names the first is kept.
std::map<std::string, std::string>& environment() {
    static std::map<std::string, std::string> env = [] {
        std::map<std::string, std::string> copy;
        for (char** e = environ; e && *e; ++e) {
            std::string item = *e;
            size_t eq = item.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            copy.emplace(item.substr(0, eq), item.substr(eq + 1));
        }
        return copy;
    }();
    return env;
}

}  // namespace

// The pointer leads into the map's own string, so it holds only until that name is set again or
// removed.
const char* getenv(const char* name) {
    if (!name) return nullptr;
    auto& env = environment();
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
}

// A null value removes the name, while an empty one leaves it set to "".
void setenv(const char* name, const char* value) {
    if (!name || !*name) return;
    auto& env = environment();
    if (value)
        env[name] = value;
    else
        env.erase(name);
}

}  // namespace virda::dos
