#pragma once
// The last argument and result of a function of one angle or ratio. Drawings repeat the same
// values (the copies of one block, a grid of equal shapes), and the same argument, bit for bit,
// gives the same result: a repeat costs a comparison instead of the library call.
#include <bit>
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

// The cosine and sine of the last angle.
class LastCosSin {
  public:
    template <class C, class S>
    void of(double angle, double& c, double& s, C cos_f, S sin_f) {
        const uint64_t key = std::bit_cast<uint64_t>(angle);
        if (!set_ || key != key_) {
            cos_ = cos_f(angle);
            sin_ = sin_f(angle);
            key_ = key;
            set_ = true;
        }
        c = cos_, s = sin_;
    }

  private:
    uint64_t key_ = 0;
    double cos_ = 0, sin_ = 0;
    bool set_ = false;
};

}  // namespace virda
