/*
 * Checks the regional settings on two levels. The functions ending in Of derive a value from a
 * given QLocale and touch no shared state; their namesakes without it return the current setting,
 * which a setter replaces and a default-constructed argument returns to the system's. These
 * settings outlast a test and there is no fixture here, so each test that changes one puts it back
 * itself. The last test reads typed numbers under either separator.
 */
#include "platform/format/regional.h"

#include <gtest/gtest.h>

namespace qm::format {
namespace {

TEST(Regional, CountryCodeFollowsTheTerritoryOfTheLocale)
{
    // The territory decides, not the language, and "ru" alone counts as Russia. The code 1 is also
    // what Germany and the "C" locale get.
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
    // Read before anything is set; the next check would fail if an earlier test had left its own
    // code behind.
    const QString system = countryCode();
    EXPECT_EQ(system, countryCodeOf(QLocale::system()));
    setCountryCode(QStringLiteral("380"));
    EXPECT_EQ(countryCode(), "380");
    setCountryCode({});
    EXPECT_EQ(countryCode(), system);
}

TEST(Regional, SeparatorAndDateAndTimeFormatsFollowTheLocale)
{
    // The expected formats come from the locale data built into Qt, so another Qt version may call
    // for other texts here.
    const struct {
        const char *locale;
        char separator;
        const char *shortDate;
        const char *longTime;
    } cases[] = {
        {"ru_RU", ',', "dd.MM.yyyy", "HH:mm:ss"},
        {"uk_UA", ',', "dd.MM.yy", "HH:mm:ss"},
        {"en_US", '.', "M/d/yy", "h:mm:ss AP"}, // without the time zone
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(decimalSeparatorOf(locale), QLatin1Char(c.separator)) << c.locale;
        EXPECT_EQ(shortDateFormatOf(locale), QLatin1String(c.shortDate)) << c.locale;
        EXPECT_EQ(longTimeFormatOf(locale), QLatin1String(c.longTime)) << c.locale;
    }
}

TEST(Regional, ATestSetsTheSeparatorAndFormatsAndCanGoBackToTheSystemOnes)
{
    const QLocale system = QLocale::system();
    setDecimalSeparator(QLatin1Char(','));
    setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    setLongTimeFormat(QStringLiteral("H:mm:ss"));
    EXPECT_EQ(decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(shortDateText(QDate(2012, 3, 5)), "05.03.2012");
    // The milliseconds are dropped, not rounded: 8:05:00.999 stays 8:05:00.
    EXPECT_EQ(longTimeText(QTime(8, 5, 0, 999)), "8:05:00");
    // The same date is asked for again on purpose: a text kept from the previous call would show
    // up here, and the next day's date does the same for the new format.
    setShortDateFormat(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(shortDateText(QDate(2012, 3, 5)), "2012-03-05") << "the same date in a new format";
    EXPECT_EQ(shortDateText(QDate(2012, 3, 6)), "2012-03-06");

    setDecimalSeparator({});
    setShortDateFormat({});
    setLongTimeFormat({});
    EXPECT_EQ(decimalSeparator(), decimalSeparatorOf(system));
    EXPECT_EQ(shortDateFormat(), shortDateFormatOf(system));
    EXPECT_EQ(longTimeFormat(), longTimeFormatOf(system));
}

TEST(Regional, TypedNumbersFollowTheSeparator)
{
    // The other separator is refused rather than skipped, so "0.5" under a comma is no number
    // instead of 5. Spaces around the number are allowed. "1e400" is beyond the largest double,
    // and it gives nothing, like "inf".
    const struct {
        QChar separator;
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {u',', "0,5", 0.5}, {u',', " -1,25 ", -1.25}, {u',', "2", 2.0},   {u',', "0.5", std::nullopt},
        {u'.', "0.5", 0.5}, {u'.', "0,5", std::nullopt}, {u',', "abc", std::nullopt}, {u',', "", std::nullopt},
        {u',', "inf", std::nullopt}, {u',', "1e400", std::nullopt},
    };
    for (const auto &c : cases) {
        setDecimalSeparator(c.separator);
        EXPECT_EQ(regionalNumber(QString::fromLatin1(c.text)), c.value) << c.text << " with " << char(c.separator.unicode());
    }
    setDecimalSeparator({});
}

} // namespace
} // namespace qm::format
