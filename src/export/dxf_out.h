#pragma once
// Group codes and values of an ASCII DXF file, one per line, collected in memory.
#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/vector.h"

namespace virda {

class DxfOut {
  public:
    void text(int code, const std::string& value) {
        code_line(code);
        // A value is one line: control characters would end it or confuse a reader.
        for (unsigned char c : value) out_ += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
        out_ += '\n';
    }
    void integer(int code, long value) {
        code_line(code);
        out_ += std::to_string(value);
        out_ += '\n';
    }
    void real(int code, double value) {
        code_line(code);
        char buf[40];
        // A damaged drawing may hold values no reader takes as numbers.
        std::snprintf(buf, sizeof buf, "%.15g", std::isfinite(value) ? value : 0.0);
        out_ += buf;
        out_ += '\n';
    }
    // x, y and z under code, code + 10 and code + 20.
    void point(int code, const Vector3& p) {
        real(code, p.x);
        real(code + 10, p.y);
        real(code + 20, p.z);
    }
    void append(const DxfOut& other) { out_ += other.out_; }
    const std::string& str() const { return out_; }
    bool empty() const { return out_.empty(); }
    void clear() { out_.clear(); }

  private:
    void code_line(int code) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        out_ += buf;
    }
    std::string out_;
};

}  // namespace virda
