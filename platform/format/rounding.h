#pragma once

#include <string>

// How every number the complex writes is rounded, on screen, on paper and in
// text files alike: decimally, from the value's fifteen significant digits, an
// exact half away from zero. So 17.25 gives 17.3 to one decimal, as a metering
// engineer rounds it by hand, and 2.0005 gives 2.001 to three, as written, though
// the nearest double of each lies on the other side of the half.
namespace qm::format {

// The digits of a finite magnitude (not negative) rounded to `decimals` decimals,
// without a separator and with one whole digit at least: 17.25 and 1 give "173",
// 0.04 and 1 give "00".
std::string fixedDigits(double magnitude, int decimals);

// The first `count` (at least 1) significant digits of a finite magnitude above
// 0, rounded, and the power of ten of the first of them: 17.25 and 3 give "173"
// and 1; 9.96 and 2 give "10" and 1.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};
SignificantDigits significantDigits(double magnitude, int count);

} // namespace qm::format
