#pragma once
// The last argument and result of a function of one angle or ratio. Drawings repeat the same
// values (the copies of one block, a grid of equal shapes), and the same argument, bit for bit,
// gives the same result: a repeat costs a comparison instead of the library call.
#include <bit>
#include <cmath>
#include <cstdint>

namespace virda {

class LastValue {
  public:
    template <class F>
    double of(double x, F f) {
        const uint64_t key = std::bit_cast<uint64_t>(x);
        if (!set_ || key != key_) {
            value_ = f(x);
            key_ = key;
            set_ = true;
        }
        return value_;
    }

  private:
    uint64_t key_ = 0;
    double value_ = 0;
    bool set_ = false;
};

// The cosines and sines of the last angles, a few at a time: copies of a block often come at
// a handful of rotations. Each angle has one place, chosen from its bits.
class LastCosSin {
  public:
    void of(double angle, double& c, double& s) {
        const uint64_t key = std::bit_cast<uint64_t>(angle);
        Entry& e = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - PLACE_BITS)];
        if (!e.set || key != e.key) {
            e.cos = std::cos(angle);
            e.sin = std::sin(angle);
            e.key = key;
            e.set = true;
        }
        c = e.cos, s = e.sin;
    }

  private:
    static constexpr int PLACE_BITS = 4;
    struct Entry {
        uint64_t key = 0;
        double cos = 0, sin = 0;
        bool set = false;
    };
    Entry entries_[1 << PLACE_BITS];
};

}  // namespace virda
