#pragma once
// What the text and SHX tests share: the renderer's recorded lines (screen y = -drawing y,
// nothing clipped), a temporary machine with drives C: (current, at its root), D: and the
// home Z:, style records of the test's own, and the "Can't open:" messages recorded.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "geometry/inserts.h"
#include "platform/dos.h"
#include "render/shx_font.h"
#include "render/text_draw.h"
#include "render_fixture.h"
#include "support/shx_writer.h"

namespace virda {

inline std::vector<std::pair<std::string, std::string>> font_messages;

inline int record_font_message(const char* a, const char* b) {
    font_messages.emplace_back(a, b);
    return 0;
}

// A file of the shared corpus beside the checkout ("shx/..."), empty when it is not there.
inline std::vector<uint8_t> corpus_bytes(const std::string& rel) {
    std::ifstream in(std::string(VIRDA_CORPUS_DIR) + "/" + rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextTest : public RenderTest {
  protected:
    std::string top;
    dos::DriveSetup setup;
    StyleRecord styles[8];

    void SetUp() override {
        RenderTest::SetUp();
        Viewport& vp = viewport_now();
        vp.clip_left = vp.clip_top = -30000;
        vp.clip_right = vp.clip_bottom = 30000;
        char pattern[] = "/tmp/virda-text-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        for (const char* d : {"/c", "/d", "/home"}) std::filesystem::create_directory(top + d);
        setup.drives['C'] = top + "/c";
        setup.drives['D'] = top + "/d";
        setup.home = top + "/home";
        ASSERT_TRUE(dos::init(setup));
        dos::setenv("ACAD", nullptr);
        shx.reset();
        shape_state.reset();
        reset_inserts();
        font_messages.clear();
        set_font_message(record_font_message);
        for (StyleRecord& s : styles) s = StyleRecord{};
        render_tables.styles = styles;
        render_tables.style_count = 8;
    }
    void TearDown() override {
        close_font_files();
        render_tables.styles = nullptr;
        render_tables.style_count = 0;
        set_font_message(nullptr);
        free_inserts();
        dos::setenv("ACAD", nullptr);
        dos::init(dos::DriveSetup{});
        std::error_code ec;
        std::filesystem::remove_all(top, ec);
        RenderTest::TearDown();
    }

  public:
    // host: a path below the temporary top ("c/TXT.SHX", "home/TXT.SHX").
    void write_file(const std::string& host, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = top + "/" + host;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void use_font(uint8_t style, const char* name) {
        std::snprintf(styles[style].font_name, sizeof styles[style].font_name, "%s", name);
        styles[style].values[0] = 1.0;
    }
    // A shape file "SHAPES.SHX" in C:\ with the given shapes, as style 0.
    void shape_file(const std::vector<test::ShxShape>& shapes, uint8_t style_flags = 0) {
        test::ShxWriter w = test::ShxWriter::shape_file();
        w.shapes = shapes;
        write_file("c/SHAPES.SHX", w.build());
        use_font(0, "SHAPES");
        styles[0].flags = style_flags;
    }
    // One shape of the style-0 file drawn at the origin with vector unit `unit` pixels.
    std::vector<Seg> draw_one(uint8_t shape, double unit = 10) {
        recorded.clear();
        char text[2] = {static_cast<char>(shape), 0};
        draw_text_shapes(1, 0, 0, 0, unit, text, 0, 1, 0, 0);
        return recorded;
    }
};

}  // namespace virda
