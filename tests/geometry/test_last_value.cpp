#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "geometry/last_value.h"

namespace virda {
namespace {

uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

// A sequence of arguments with repeats, neighbours one bit apart, both zeros, NaN and
// infinities: every answer, kept or fresh, has the bits of the library's own.
std::vector<double> arguments() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {
        0.0,    -0.0,   -0.0,    0.0,     0.4,     0.4,  std::nextafter(0.4, 1.0),
        0.4,    nan,    nan,     -nan,    inf,     -inf, -inf,
        1e-310, 1e-310, -1e-310, 3.14159, 3.14159, 1.0,  -1.0};
    for (int i = 0; i < 64; ++i) v.push_back((i % 8) * 0.19634954084936207);  // a few, in turn
    std::mt19937_64 rng(19);
    std::uniform_real_distribution<double> angle(-10, 10);
    for (int i = 0; i < 2000; ++i) {
        const double a = angle(rng);
        v.push_back(a);
        if (rng() % 3 == 0) v.push_back(a);  // a repeat
        if (rng() % 5 == 0) v.push_back(std::nextafter(a, 100.0));
    }
    return v;
}

TEST(LastValue, GivesTheBitsOfTheCallItself) {
    LastValue last_cos, last_atan;
    LastCosSin last_both;
    int calls = 0;
    for (const double x : arguments()) {
        const double c = last_cos.of(x, [&](double v) {
            ++calls;
            return std::cos(v);
        });
        EXPECT_EQ(bits(c), bits(std::cos(x))) << x;
        EXPECT_EQ(bits(last_atan.of(x, [](double v) { return std::atan(v); })), bits(std::atan(x)))
            << x;
        double bc = 0, bs = 0;
        last_both.of(x, bc, bs);
        EXPECT_EQ(bits(bc), bits(std::cos(x))) << x;
        EXPECT_EQ(bits(bs), bits(std::sin(x))) << x;  // sin(-0) is -0, not the 0 kept for +0
    }
    EXPECT_LT(calls, static_cast<int>(arguments().size()));  // the repeats were kept
}

}  // namespace
}  // namespace virda
