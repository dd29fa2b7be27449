#include "platform/format/formatfloat.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"

#include <gtest/gtest.h>

namespace qm::format {
namespace {

class RegionalFormatFloat : public ::testing::Test {
  protected:
    void TearDown() override { setDecimalSeparator({}); }
};

TEST_F(RegionalFormatFloat, MasksWithAPointAndWithACommaAsSeparator)
{
    const struct {
        const char *mask;
        double value;
        const char *text; // with a point; the comma case replaces it
    } cases[] = {
        {"#####0.000", 1234.5, "1234.500"},
        {"#####0.000", 0, "0.000"},
        {"#####0.000", 1234567.25, "1234567.250"}, // wider than the mask
        {"#0.000", 0.0004, "0.000"},
        {"#0.000", 0.0005, "0.001"},  // half rounds away from zero
        {"#0.000", 2.0005, "2.001"},  // as written, not as the double lies
        {"#0.000", 9.9996, "10.000"}, // the carry reaches the whole part
        {"#0.000", -3.5, "-3.500"},
        {"#0.000", -0.0004, "0.000"}, // no sign on a shown zero
        {"#0.000", -0.0005, "-0.001"},
        {"#.000", 0, ".000"},
        {"#.000", 0.25, ".250"},
        {"#.000", -0.25, "-.250"},
        {"#.000", 5.125, "5.125"},
        {"#.00", 0.254, ".25"},
        {"0.0#", 1.5, "1.5"}, // optional decimals drop trailing zeros
        {"0.0#", 1.256, "1.26"},
        {"000", 7.5, "008"},
        {"#", 0, "0"},
        {"#0.0 m3", 12.34, "12.3 m3"}, // literal text stays in place
    };
    for (const char separator : {'.', ','}) {
        setDecimalSeparator(QLatin1Char(separator));
        for (const auto &c : cases) {
            const QString expected = QString::fromLatin1(c.text).replace(QLatin1Char('.'), QLatin1Char(separator));
            EXPECT_EQ(formatFloat(QString::fromLatin1(c.mask), c.value), expected)
                << c.mask << " " << c.value << " with '" << separator << "'";
        }
    }
}

TEST_F(RegionalFormatFloat, PrintfWidthsAndDecimalsWithBothSeparators)
{
    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(asprintf("%10.3f|%6.4f", 1234.5678, -0.5), "  1234,568|-0,5000");
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(asprintf("%10.3f|%6.4f", 1234.5678, -0.5), "  1234.568|-0.5000");
}

TEST_F(RegionalFormatFloat, TheOverriddenSeparatorGoesBackToTheSystemOne)
{
    const QChar system = decimalSeparator();
    setDecimalSeparator(QLatin1Char(system == QLatin1Char(',') ? '.' : ','));
    EXPECT_NE(formatFloat(QStringLiteral("0.0"), 1.5), QStringLiteral("1") + system + QStringLiteral("5"));
    setDecimalSeparator({});
    EXPECT_EQ(formatFloat(QStringLiteral("0.0"), 1.5), QStringLiteral("1") + system + QStringLiteral("5"));
}

} // namespace
} // namespace qm::format
