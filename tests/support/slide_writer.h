#pragma once
// Writes slides for tests, fuzz seeds and benchmarks: either header form, either byte order
// (the old form is always little-endian), and any record, well formed or not.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace virda::test {

class SlideWriter {
  public:
    enum class Form { old_form, new_form };
    explicit SlideWriter(Form form = Form::new_form, bool swapped = false)
        : form_(form), swapped_(swapped && form == Form::new_form) {}

    uint16_t high_x = 639, high_y = 479;
    double aspect = 4.0 / 3.0;  // width / height of the slide's screen
    uint8_t level = 0;          // 0: 2 in the new form, 1 in the old
    uint16_t hardware_fill = 0;
    std::string identification = "AutoCAD Slide";

    // Records. Coordinates are slide pixels.
    SlideWriter& vector(int from_x, int from_y, int to_x, int to_y);
    SlideWriter& offset_vector(int dx1, int dy1, int dx2, int dy2);
    SlideWriter& common_endpoint(int dx, int dy);
    SlideWriter& colour(uint8_t acad_colour);
    // A whole polygon: the start record, one record per vertex, the end record.
    SlideWriter& polygon(const std::vector<std::pair<int, int>>& vertices);
    SlideWriter& fill_record(int x, int y);  // one solid-fill record
    SlideWriter& end();
    SlideWriter& word(uint16_t w);  // in the file's byte order
    SlideWriter& byte(uint8_t b);

    size_t record_count() const { return records_; }
    std::vector<uint8_t> build() const;

  private:
    Form form_;
    bool swapped_;
    std::vector<uint8_t> body_;
    size_t records_ = 0;
};

}  // namespace virda::test
