/*
 * Checks the text that asprintf makes in three ways: against literal texts, against what snprintf
 * writes for the same format and value, and against formatFloat with a mask of as many decimals.
 * The decimal separator is a setting shared by the whole process, so each test sets the one it
 * expects before formatting, and the fixture gives it back afterwards. Comparison with C covers
 * just the cases where both agree; the differences (capital exponents, two decimals for a plain
 * %f, halves away from zero) have tests with literal texts.
 */
#include "platform/format/formatfloat.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace qm::format {
namespace {

// TearDown runs also after a failed assertion, so a separator set by one test can't reach the
// next.
class RegionalPrintf : public ::testing::Test {
  protected:
    void TearDown() override { setDecimalSeparator({}); }
};

TEST_F(RegionalPrintf, ExponentsAreCapitalWithASignAndTwoDigitsAtLeast)
{
    // %g goes over to an exponent when the decimal exponent is below -4 or not less than the
    // precision: 2.5e8 has 8 against a precision of 5, 1e-5 has -5, while 123.456 has 2 and keeps
    // five significant digits as 123.46.
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(asprintf("%9.5g", 2.5e8), "  2.5E+08");
    EXPECT_EQ(asprintf("%9.5g", 1e-5), "    1E-05");
    EXPECT_EQ(asprintf("%9.5g", 0.0), "        0");
    EXPECT_EQ(asprintf("%9.5g", 123.456), "   123.46");
    EXPECT_EQ(asprintf("%e", -0.000123), "-1.230000E-04");
    EXPECT_EQ(asprintf("%.2e", 1e123), "1.00E+123");
    EXPECT_EQ(asprintf("%E|%G", 1.5e-7, 2e20), "1.500000E-07|2E+20");
}

TEST_F(RegionalPrintf, FloatsWithoutAPrecisionHaveTwoDecimalsAndTheRegionalSeparator)
{
    // Only %f gets two decimals by default; %e keeps the six of C. The value is a double in the
    // table, so 630 is converted before it meets %f. -1.005 becomes -1,01 though its double lies
    // slightly nearer to zero than the half.
    const struct {
        char separator;
        const char *format;
        double value;
        const char *text;
    } cases[] = {
        {',', "%f", 0.66, "0,66"},  {',', "%f", 630, "630,00"},        {'.', "%f", 0.66, "0.66"},
        {'.', "%f", 630, "630.00"}, {',', "%8f", -1.005, "   -1,01"},  {',', "%.3f", 0.7, "0,700"},
        {',', "%.0f", 2.5, "3"},    {',', "%-6.1f|", 3.14, "3,1   |"}, {',', "%e", 1234.5, "1,234500E+03"},
        {',', "%g", 0.5, "0,5"},
    };
    for (const auto &c : cases) {
        // Set anew for each row, since the rows alternate between comma and point.
        setDecimalSeparator(QLatin1Char(c.separator));
        EXPECT_EQ(asprintf(c.format, c.value), QString::fromUtf8(c.text)) << c.format << ' ' << c.value;
    }
}

// The written text of a C format and one value, as the C library writes it.
template <typename T> QString cText(const char *format, T value)
{
    // Ample for the longest text asked for here, the 70 digits and sign of "%.70d"; snprintf would
    // cut a longer one silently. T must be the very type that the conversion reads, as nothing
    // checks it.
    std::vector<char> text(512);
    std::snprintf(text.data(), text.size(), format, value);
    return QString::fromLatin1(text.data());
}

// Where no decimal half is rounded and fifteen significant digits hold the value,
// the digits are those of C.
TEST_F(RegionalPrintf, NumbersHaveTheDigitsThatTheCLibraryWrites)
{
    setDecimalSeparator(QLatin1Char('.'));
    const char *fixedFormats[] = {"%.0f", "%8.1f", "%-9.3f", "%.4f", "%08.2f", "%+.1f", "% .2f", "%#.0f", "%.12f"};
    // Infinities and NaN are here for the flags too: C pads them with spaces even under "%08.2f".
    const double reals[] = {0.0, 0.3, -1234.5678, 1e-7, 9.99999, -1e22, 3.0e15, HUGE_VAL, -HUGE_VAL, NAN};
    for (const char *format : fixedFormats) {
        for (const double value : reals)
            EXPECT_EQ(asprintf(format, value), cText(format, value)) << format << ' ' << value;
    }
    // Capital letters only: for %e and %g C writes a small e, where asprintf writes a capital one.
    const char *exponentFormats[] = {"%.3E", "%G", "%9.5G", "%#.3G", "%-12.4E|"};
    const double moreReals[] = {0.0, 1234.5678, -0.000123, 6.02e23, 1e-5, 100000, 0.0001};
    for (const char *format : exponentFormats) {
        for (const double value : moreReals)
            EXPECT_EQ(asprintf(format, value), cText(format, value)) << format << ' ' << value;
    }
    // With a precision of 0 the value 0 has no digits at all, and a precision switches off nothing
    // of the width: "%5.3d" makes " -007" of -7. INT_MIN is among the values because its magnitude
    // doesn't fit in an int.
    const char *integerFormats[] = {"%d", "%.2d", "%5.3d", "%-6.2d|", "%.0d", "%03d", "%+d", "% d", "%.70d"};
    const int integers[] = {0, 7, -7, 42, -123456, INT_MAX, INT_MIN};
    for (const char *format : integerFormats) {
        for (const int value : integers)
            EXPECT_EQ(asprintf(format, value), cText(format, value)) << format << ' ' << value;
    }
    EXPECT_EQ(asprintf("%lld", LLONG_MIN), cText("%lld", LLONG_MIN));
}

// An exact decimal half goes away from zero, as written and as the masks round it,
// where C rounds the double's own binary digits (17.25 to the even 17.2, 1234.565
// lying below to 1234.56); a value that rounds to zero has no sign.
TEST_F(RegionalPrintf, RoundingOfDecimalHalvesAsTheMasksRoundThem)
{
    setDecimalSeparator(QLatin1Char(','));
    // The form of %g is chosen after rounding: 99.95 to three digits is 100, whose exponent 2 is
    // still below 3, so no exponent is written. The sign is settled after rounding as well, which
    // is why -0.04 gives "0,0".
    const struct {
        const char *format;
        double value;
        const char *text;
    } cases[] = {
        {"%.1f", 17.25, "17,3"},      {"%6.1f", 19.25, "  19,3"},   {"%.1f", -18.25, "-18,3"},
        {"%.2f", 0.285, "0,29"},      {"%.3f", 2.0005, "2,001"},    {"%.0f", 0.5, "1"},
        {"%08.2f", -0.125, "-0000,13"}, {"%.1f", -0.04, "0,0"},     {"%+.2f", -0.0, "+0,00"},
        {"%.2E", 1.125, "1,13E+00"},  {"%10.6g", 1234.565, "   1234,57"}, {"%g", 0.000123455, "0,000123455"},
        {"%.3g", 99.95, "100"},       {"%.2g", 0.995, "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(asprintf(c.format, c.value), QString::fromUtf8(c.text)) << c.format << ' ' << c.value;
    for (const double value : {17.25, 19.25, 18.25, -2.5, 0.125, 1234.56785, 0.0005}) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            // A mask has its point only when decimals follow: "0" for none, "0.00" for two. It is
            // written with a point whatever separator is set.
            const QString mask = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
            EXPECT_EQ(asprintf("%.*f", decimals, value), formatFloat(mask, value)) << value << ' ' << decimals;
        }
    }
}

TEST_F(RegionalPrintf, IntegersTextsAndLiteralsAsInC)
{
    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(asprintf("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", 5, 3, 2012, 8, 5, 0), "05.03.2012 08:05:00");
    EXPECT_EQ(asprintf("%03d|%-4d|%+d|%x|%X|%o|%u", 7, 7, 7, 255, 255, 8, 4000000000u),
              "007|7   |+7|ff|FF|10|4000000000");
    // The length modifiers narrow the value as in C: 300 - 256 = 44 for a char, 70000 - 65536 =
    // 4464 for a short.
    EXPECT_EQ(asprintf("%hhd %hd %lld %zu", 300, 70000, -5000000000LL, std::size_t{42}), "44 4464 -5000000000 42");
    EXPECT_EQ(asprintf("%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 0.25), "   1|2  |0,3");
    EXPECT_EQ(asprintf("100%% %c", 'x'), "100% x");
    // Width and precision count characters, not UTF-8 bytes: the four letters of the first word
    // take eight bytes and still get one space to fill five places.
    EXPECT_EQ(asprintf("[%5s|%-5s|%.3s]", "Дата", "Час", "Объект"), QString::fromUtf8("[ Дата|Час  |Объ]"));
    EXPECT_EQ(asprintf("%ls", L"Время"), QString::fromUtf8("Время"));
    EXPECT_EQ(asprintf("Допустимый диапазон от %f до %f", 0.5, 2.0),
              QString::fromUtf8("Допустимый диапазон от 0,50 до 2,00"));
    const QByteArray unknown("%y and 50%"); // out of the compiler's sight, which would refuse it
    EXPECT_EQ(asprintf(unknown.constData(), 0), "%y and 50%") << "unknown conversions stay as they are";
}

} // namespace
} // namespace qm::format
