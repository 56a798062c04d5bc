// mkdev: writes the device catalogue VIRDA.DEV from its readable list (data/devices.txt).
//   mkdev devices.txt VIRDA.DEV
// The list has a [display] and an [input] section; each line holds id, x resolution,
// y resolution, colours and the name (the rest of the line). '#' starts a comment line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 2 bytes of id, 35 of name and three 2-byte numbers: 2 + 35 + 6 = 43.
constexpr int RECORD_SIZE = 43;
constexpr int DISPLAY_RECORDS = 57, INPUT_RECORDS = 11;
constexpr int NAME_SIZE = 35;  // NUL included

struct DeviceLine {
    long id, x_resolution, y_resolution, colours;
    std::string name;
};

// Stores the low byte first, whatever the host's byte order: -2 becomes FE FF. The value must have
// passed fits_i16, since the cast would silently cut a larger one.
void put_i16(std::vector<uint8_t>& out, size_t at, long value) {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

bool fits_i16(long v) {
    return v >= -32768 && v <= 32767;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdev devices.txt VIRDA.DEV\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mkdev: cannot read %s\n", argv[1]);
        return 1;
    }
    // Index 0 holds display lines and 1 input lines, the order in which they are written.
    std::vector<DeviceLine> sections[2];
    int section = -1, line_number = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++line_number;
        // Counting '\r' as blank makes empty lines of a CRLF file skip too.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, 9, "[display]") == 0) {
            section = 0;
            continue;
        }
        if (line.compare(start, 7, "[input]") == 0) {
            section = 1;
            continue;
        }
        std::istringstream fields(line);
        DeviceLine d;
        // A data line before the first section heading is refused like a malformed one.
        if (section < 0 || !(fields >> d.id >> d.x_resolution >> d.y_resolution >> d.colours)) {
            std::fprintf(stderr, "mkdev: %s:%d: expected id, x, y, colours and a name\n", argv[1],
                         line_number);
            return 1;
        }
        // The name is all that remains, inner spaces included; the loop below trims trailing
        // spaces and a CRLF's '\r'.
        std::getline(fields >> std::ws, d.name);
        while (!d.name.empty() && (d.name.back() == ' ' || d.name.back() == '\r'))
            d.name.pop_back();
        // Unused slots are written as zeros, so an id of 0 would look like one. A name stops at 34
        // characters to leave room for its NUL.
        if (d.id == 0 || !fits_i16(d.id) || !fits_i16(d.x_resolution) ||
            !fits_i16(d.y_resolution) || !fits_i16(d.colours) || d.name.empty() ||
            d.name.size() >= NAME_SIZE) {
            std::fprintf(stderr,
                         "mkdev: %s:%d: id must be nonzero, numbers 16-bit, name 1-%d characters\n",
                         argv[1], line_number, NAME_SIZE - 1);
            return 1;
        }
        sections[section].push_back(d);
    }
    const int limits[2] = {DISPLAY_RECORDS, INPUT_RECORDS};
    // The size is fixed however few lines the list has: (57 + 11) * 43 = 2924 bytes. The zero fill
    // also supplies the NUL and padding after each name.
    std::vector<uint8_t> out(static_cast<size_t>((DISPLAY_RECORDS + INPUT_RECORDS) * RECORD_SIZE),
                             0);
    size_t base = 0;
    for (int s = 0; s < 2; ++s) {
        if (static_cast<int>(sections[s].size()) > limits[s]) {
            std::fprintf(stderr, "mkdev: more than %d %s records\n", limits[s],
                         s == 0 ? "display" : "input");
            return 1;
        }
        for (size_t i = 0; i < sections[s].size(); ++i) {
            const DeviceLine& d = sections[s][i];
            // Records keep the list's order. The second input record starts at 2451 + 43 = 2494.
            const size_t at = base + i * RECORD_SIZE;
            put_i16(out, at, d.id);
            for (size_t c = 0; c < d.name.size(); ++c)
                out[at + 2 + c] = static_cast<uint8_t>(d.name[c]);
            // The numbers follow the name field, at 2 + 35 = 37.
            put_i16(out, at + 37, d.x_resolution);
            put_i16(out, at + 39, d.y_resolution);
            put_i16(out, at + 41, d.colours);
        }
        // Advances by the section's full capacity, not its used part, so input records start at 57
        // * 43 = 2451 even when there are few displays.
        base += static_cast<size_t>(limits[s]) * RECORD_SIZE;
    }
    // Opened only after every line has passed, so a faulty list leaves an existing catalogue
    // untouched. Binary mode keeps bytes equal to '\n' from being translated.
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "mkdev: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
