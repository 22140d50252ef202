/*
 * Computes sine and cosine from plain double arithmetic and fixed series. Both functions use
 * reduce to take off the nearest whole number of quarter turns, then let that number modulo 4
 * choose the series and its sign. The float versions widen the argument, call the double ones and
 * round the result to float.
 */
#include "platform/machine/trig.h"

#include "platform/console.h"

#include <cmath>
#include <limits>

namespace con::trig {
namespace {

// [mend: same-trig-everywhere]
// pi/2 as the sum of two doubles (Cody and Waite): the reduction keeps about 100 bits.
constexpr double PI_2_HIGH = 1.57079632679489655800e+00;
constexpr double PI_2_LOW = 6.12323399573676603587e-17;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;

// Taylor series on |r| <= pi/4, far enough that the next term is below 1e-19.
double sinePart(double r) {
    const double r2 = r * r;
    // Summed from the smallest term inwards; multiplying by -r2 at each step gives the alternating
    // signs.
    double sum = 1.0 / 355687428096000.0;     // 1/17!
    sum = sum * -r2 + 1.0 / 1307674368000.0;  // 1/15!
    sum = sum * -r2 + 1.0 / 6227020800.0;     // 1/13!
    sum = sum * -r2 + 1.0 / 39916800.0;       // 1/11!
    sum = sum * -r2 + 1.0 / 362880.0;         // 1/9!
    sum = sum * -r2 + 1.0 / 5040.0;           // 1/7!
    sum = sum * -r2 + 1.0 / 120.0;            // 1/5!
    sum = sum * -r2 + 1.0 / 6.0;              // 1/3!
    return r - r * r2 * sum;
}

double cosinePart(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 6402373705728000.0;     // 1/18!
    sum = sum * -r2 + 1.0 / 20922789888000.0;  // 1/16!
    sum = sum * -r2 + 1.0 / 87178291200.0;     // 1/14!
    sum = sum * -r2 + 1.0 / 479001600.0;       // 1/12!
    sum = sum * -r2 + 1.0 / 3628800.0;         // 1/10!
    sum = sum * -r2 + 1.0 / 40320.0;           // 1/8!
    sum = sum * -r2 + 1.0 / 720.0;             // 1/6!
    sum = sum * -r2 + 1.0 / 24.0;              // 1/4!
    return 1.0 - r2 * (0.5 - r2 * sum);
}

// x less a whole number q of quarter turns, and q modulo 4.
double reduce(double x, int& quarter) {
    const double q = std::nearbyint(x * TWO_OVER_PI);
    // fmod comes before the cast because q itself may not fit an int. It keeps the sign of q, so
    // -1 becomes 3 below.
    quarter = static_cast<int>(std::fmod(q, 4.0));
    if (quarter < 0) quarter += 4;
    // The high part goes first, leaving a small difference for the low part to correct.
    return (x - q * PI_2_HIGH) - q * PI_2_LOW;
}

}  // namespace

double sine(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return x;  // -0 stays -0
    int quarter = 0;
    const double r = reduce(x, quarter);
    // For x = 2, q is 1 and r about 0.4292, so the result is cos(0.4292), about 0.909.
    switch (quarter) {
    case 0: return sinePart(r);
    case 1: return cosinePart(r);
    case 2: return -sinePart(r);
    default: return -cosinePart(r);
    }
}

double cosine(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    int quarter = 0;
    const double r = reduce(x, quarter);
    switch (quarter) {
    case 0: return cosinePart(r);
    case 1: return -sinePart(r);
    case 2: return -cosinePart(r);
    default: return sinePart(r);
    }
}

}  // namespace con::trig

namespace con {

float sine(float radians) { return static_cast<float>(trig::sine(static_cast<double>(radians))); }
float cosine(float radians) {
    return static_cast<float>(trig::cosine(static_cast<double>(radians)));
}

}  // namespace con
