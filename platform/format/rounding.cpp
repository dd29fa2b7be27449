#include "platform/format/rounding.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace qm::format {

namespace {

constexpr int kSignificant = 15;

using Wide = unsigned __int128;

constexpr Wide kLargest = Wide(1) << 126; // numerators stay below it, so that 2 × remainder fits

constexpr std::uint64_t kFifteenDigits = 100000000000000ull; // 10^14

constexpr auto kPowersOfTen = [] {
    std::array<Wide, 38> powers{};
    Wide power = 1;
    for (Wide &entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The largest mantissa that 10^n scales below kLargest.
constexpr auto kMantissaLimits = [] {
    std::array<Wide, kPowersOfTen.size()> limits{};
    for (std::size_t n = 0; n < limits.size(); ++n)
        limits[n] = kLargest / kPowersOfTen[n];
    return limits;
}();

// The fifteen digits of a number below 10^15, leading zeros kept.
std::string fifteenDigitText(std::uint64_t number)
{
    std::string text(std::size_t(kSignificant), '0');
    // Two halves that each fit 32 bits, so that each digit is one short division.
    std::uint32_t low = static_cast<std::uint32_t>(number % 100000000u);
    std::uint32_t high = static_cast<std::uint32_t>(number / 100000000u);
    for (std::size_t i = text.size(); i-- > 7; low /= 10)
        text[i] = char('0' + low % 10);
    for (std::size_t i = 7; i-- > 0; high /= 10)
        text[i] = char('0' + high % 10);
    return text;
}

// Fifteen significant digits as a number in 10^14 .. 10^15 − 1, and the power of ten
// of the first.
struct FifteenDigits {
    std::uint64_t digits;
    int exponent;
};

// The fifteen digits of a normal magnitude by exact integer arithmetic, for the
// magnitudes a number of the complex has (about 1e-6 to 1e21): the magnitude is
// m × 2^e exactly, so m × 2^e × 10^(15 − E) divided out gives sixteen digits (or
// seventeen, the decimal exponent E being estimated one low at most) and whether
// anything is left; the digits beyond the fifteenth and that rest round it, to even
// on an exact tie, as std::to_chars rounds. Nothing where the numbers would not fit.
std::optional<FifteenDigits> fifteenDigitsExactly(double magnitude)
{
    if (!(magnitude >= std::numeric_limits<double>::min()) || !std::isfinite(magnitude))
        return std::nullopt;
    // A normal double: 1.f × 2^(biased − 1023), so m = 1f (53 bits) and e = biased − 1075.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = int(bits >> 52) - 1075;
    // log10(2) ≈ 0.30103: the decimal exponent of 2^(e + 52), the lower bound.
    int exponent = static_cast<int>(std::floor((e + 52) * 0.30102999566398120));
    const int k = kSignificant - exponent;
    const int up = std::max(k, 0), down = std::max(-k, 0);
    if (up >= int(kPowersOfTen.size()) || down >= int(kPowersOfTen.size()) || e > 60 || e < -120 ||
        Wide(mantissa) > kMantissaLimits[std::size_t(up)])
        return std::nullopt;
    Wide numerator = Wide(mantissa) * kPowersOfTen[std::size_t(up)];
    Wide quotient = 0;
    bool restless = false;
    if (k >= 0 && e <= 0) {
        // Divided by a power of two.
        quotient = numerator >> -e;
        restless = (numerator & ((Wide(1) << -e) - 1)) == 0;
    } else {
        Wide denominator = kPowersOfTen[std::size_t(down)];
        if (e > 0) {
            if (numerator > (kLargest >> e))
                return std::nullopt;
            numerator <<= e;
        } else if (denominator > (kLargest >> -e)) {
            return std::nullopt;
        } else {
            denominator <<= -e;
        }
        quotient = numerator / denominator;
        restless = numerator % denominator == 0;
    }
    constexpr std::uint64_t kSixteenDigits = kFifteenDigits * 10;
    if (quotient < kSixteenDigits / 10 * 10 || quotient >= Wide(kSixteenDigits) * 100)
        return std::nullopt;
    std::uint64_t whole = static_cast<std::uint64_t>(quotient);
    std::uint64_t dropped = 10;
    if (whole >= kSixteenDigits * 10) {
        dropped = 100;
        ++exponent;
    }
    std::uint64_t digits = whole / dropped;
    const std::uint64_t rest = whole % dropped;
    const std::uint64_t half = dropped / 2;
    if (rest > half || (rest == half && (!restless || (digits & 1) != 0)))
        ++digits;
    if (digits == kSixteenDigits) {
        digits = kFifteenDigits;
        ++exponent;
    }
    return FifteenDigits{digits, exponent};
}

// The magnitude's fifteen significant digits, as the nearest decimal of that
// length, and the power of ten of the first.
SignificantDigits fifteenDigits(double magnitude)
{
    if (const std::optional<FifteenDigits> exact = fifteenDigitsExactly(magnitude))
        return SignificantDigits{fifteenDigitText(exact->digits), exact->exponent};
    char text[32]; // d.dddddddddddddde+ddd
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificant - 1);
    SignificantDigits result;
    result.digits += text[0];
    result.digits.append(text + 2, kSignificant - 1);
    const char *exponent = text + kSignificant + 2; // after "e"
    if (*exponent == '+')
        ++exponent;
    std::from_chars(exponent, written.ptr, result.exponent);
    return result;
}

// Keeps the first `kept` digits, adding one to the last of them when the next is
// 5 or more; a carry out of the first digit puts a "1" in front, and then true.
bool roundTo(std::string &digits, std::size_t kept)
{
    const bool up = kept < digits.size() && digits[kept] >= '5';
    digits.resize(kept, '0');
    if (!up)
        return false;
    for (std::size_t i = kept; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The digits kept to `decimals` decimals, rounded on the next digit as roundTo does,
// by integer arithmetic where the kept digits are fewer than the fifteen.
std::optional<std::string> fixedDigitsOf(const FifteenDigits &value, int decimals)
{
    const int kept = value.exponent + 1 + decimals;
    if (kept >= kSignificant)
        return std::nullopt;
    std::uint64_t whole = 0;
    if (kept >= 0) {
        const auto scale = static_cast<std::uint64_t>(kPowersOfTen[std::size_t(kSignificant - kept)]);
        whole = value.digits / scale;
        // The next digit is 5 or more.
        if (value.digits % scale >= scale / 2)
            ++whole;
    }
    char text[24];
    const int size = static_cast<int>(std::to_chars(text, text + sizeof text, whole).ptr - text);
    std::string digits(std::size_t(std::max(0, decimals + 1 - size)), '0');
    digits.append(text, std::size_t(size));
    return digits;
}

} // namespace

std::string fixedDigits(double magnitude, int decimals)
{
    if (const std::optional<FifteenDigits> exact = fifteenDigitsExactly(magnitude))
        if (std::optional<std::string> digits = fixedDigitsOf(*exact, decimals))
            return std::move(*digits);
    SignificantDigits value = fifteenDigits(magnitude);
    // digits[0] stands for 10^exponent; keep those down to 10^-decimals.
    const int kept = value.exponent + 1 + decimals;
    if (kept < 0)
        value.digits.clear();
    else
        roundTo(value.digits, std::size_t(kept));
    if (value.digits.size() < std::size_t(decimals) + 1)
        value.digits.insert(0, std::size_t(decimals) + 1 - value.digits.size(), '0');
    return std::move(value.digits);
}

SignificantDigits significantDigits(double magnitude, int count)
{
    SignificantDigits value = fifteenDigits(magnitude);
    if (roundTo(value.digits, std::size_t(count))) {
        value.digits.pop_back();
        ++value.exponent;
    }
    return value;
}

} // namespace qm::format
