#include "platform/format/regional.h"

#include <gtest/gtest.h>

namespace qm::format {
namespace {

TEST(Regional, CountryCodeFollowsTheTerritoryOfTheLocale)
{
    const struct {
        const char *locale;
        const char *code;
    } cases[] = {
        {"ru_RU", "7"}, {"ru", "7"},    {"uk_UA", "380"}, {"ru_UA", "380"}, // a Russian speaker in Ukraine
        {"en_US", "1"}, {"de_DE", "1"}, {"C", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(countryCodeOf(QLocale(QString::fromLatin1(c.locale))), QString::fromLatin1(c.code)) << c.locale;
}

TEST(Regional, ATestSetsTheCountryCodeAndCanGoBackToTheSystemOne)
{
    const QString system = countryCode();
    EXPECT_EQ(system, countryCodeOf(QLocale::system()));
    setCountryCode(QStringLiteral("380"));
    EXPECT_EQ(countryCode(), "380");
    setCountryCode({});
    EXPECT_EQ(countryCode(), system);
}

} // namespace
} // namespace qm::format
