// mkfnt: writes a menu font (.FNT) from its readable source (data/fonts/*.txt).
//   mkfnt system08.txt SYSTEM08.FNT
//   mkfnt --array NAME system08.txt out.inc   (the same image as a C++ array body)
// Source: "height N", "baseline N", then per character "char CODE width W" and height rows
// of '#' (set) and '.' (clear), W columns used. '#' at the start of a line before the first
// "char" line is a comment.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t MAX_FONT_BYTES = 2200;

struct Glyph {
    int width = 0;
    std::vector<std::string> rows;
};

int fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "mkfnt: %s:%d: %s\n", file, line, what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string array_name;
    int arg = 1;
    if (argc == 5 && std::string(argv[1]) == "--array") {
        array_name = argv[2];
        arg = 3;
    } else if (argc != 3) {
        std::fprintf(stderr, "usage: mkfnt [--array NAME] source.txt OUT\n");
        return 2;
    }
    const char* source = argv[arg];
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "mkfnt: cannot read %s\n", source);
        return 1;
    }
    int height = 0, baseline = -1, line_number = 0;
    std::map<int, Glyph> glyphs;
    Glyph* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        ++line_number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || (current == nullptr && line[0] == '#')) continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "height") {
            if (!(words >> height) || height < 1 || height > 64)
                return fail(source, line_number, "height 1-64 expected");
        } else if (key == "baseline") {
            if (!(words >> baseline) || baseline < 0)
                return fail(source, line_number, "baseline expected");
        } else if (key == "char") {
            int code = -1, width = -1;
            std::string w;
            if (!(words >> code >> w >> width) || w != "width" || code < 0 || code > 255 ||
                width < 0 || width > 64)
                return fail(source, line_number,
                            "\"char CODE width W\" expected (code 0-255, width 0-64)");
            if (glyphs.count(code)) return fail(source, line_number, "character given twice");
            current = &glyphs[code];
            current->width = width;
        } else if (current != nullptr && line.find_first_not_of("#.") == std::string::npos) {
            if (static_cast<int>(current->rows.size()) == height)
                return fail(source, line_number, "too many rows");
            if (static_cast<int>(line.size()) < current->width)
                return fail(source, line_number, "row shorter than width");
            current->rows.push_back(line);
        } else {
            return fail(source, line_number, "unexpected line");
        }
    }
    if (height == 0 || baseline < 0 || baseline > height || glyphs.empty())
        return fail(source, line_number, "height, baseline and at least one character needed");
    for (const auto& [code, g] : glyphs)
        if (static_cast<int>(g.rows.size()) != height)
            return fail(source, 0, "a character has fewer rows than height");

    const int first = glyphs.begin()->first, last = glyphs.rbegin()->first;
    std::vector<uint8_t> image = {'V',
                                  'F',
                                  'N',
                                  'T',
                                  static_cast<uint8_t>(height),
                                  static_cast<uint8_t>(first),
                                  static_cast<uint8_t>(last),
                                  static_cast<uint8_t>(baseline)};
    for (int c = first; c <= last; ++c)
        image.push_back(static_cast<uint8_t>(glyphs.count(c) ? glyphs[c].width : 0));
    for (int c = first; c <= last; ++c) {
        if (!glyphs.count(c)) continue;
        const Glyph& g = glyphs[c];
        const int row_bytes = (g.width + 7) / 8;
        for (const std::string& row : g.rows)
            for (int b = 0; b < row_bytes; ++b) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    if (x < g.width && row[static_cast<size_t>(x)] == '#')
                        byte |= static_cast<uint8_t>(0x80 >> bit);
                }
                image.push_back(byte);
            }
    }
    if (image.size() > MAX_FONT_BYTES) {
        std::fprintf(stderr, "mkfnt: %s: %zu bytes, more than the %zu a font file may hold\n",
                     source, image.size(), MAX_FONT_BYTES);
        return 1;
    }
    std::ofstream out(argv[arg + 1], std::ios::binary);
    if (array_name.empty()) {
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
    } else {
        const std::string path = source;
        out << "// Generated by tools/mkfnt from data/fonts/"
            << path.substr(path.find_last_of('/') + 1) << "; do not edit.\n";
        out << "constexpr unsigned char " << array_name << "[" << image.size() << "] = {";
        for (size_t i = 0; i < image.size(); ++i) {
            if (i % 16 == 0) out << "\n   ";
            char text[8];
            std::snprintf(text, sizeof text, " 0x%02X,", image[i]);
            out << text;
        }
        out << "\n};\n";
    }
    if (!out) {
        std::fprintf(stderr, "mkfnt: cannot write %s\n", argv[arg + 1]);
        return 1;
    }
    return 0;
}
