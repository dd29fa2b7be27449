/*
 * Checks which language a country code selects and which text is then shown.
 */
#include "common/language.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Language, FollowsTheCountryCode)
{
    // The code is compared whole: 38 is only the beginning of 380 and gives English, as does an
    // empty code.
    const struct {
        const char *code;
        UiLanguage language;
    } cases[] = {
        {"7", UiLanguage::Russian}, {"380", UiLanguage::Ukrainian}, {"38", UiLanguage::English},
        {"1", UiLanguage::English}, {"", UiLanguage::English},
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageOf(QString::fromLatin1(c.code)), c.language) << c.code;
}

TEST(Language, TextsInTwoOrThreeLanguages)
{
    const TwoLanguageText two{u"Отчет", u"Звiт"};
    EXPECT_EQ(inLanguage(two, UiLanguage::Ukrainian), QString::fromUtf8("Звiт"));
    EXPECT_EQ(inLanguage(two, UiLanguage::English), QString::fromUtf8("Отчет")) << "English shows the Russian text";
    // A missing third text gives an empty string; the Russian one steps in only where the type has
    // no English text at all.
    const ThreeLanguageText three{u"Архив безопасностм", u"Архiв безпеки", nullptr};
    EXPECT_EQ(inLanguage(three, UiLanguage::Russian), QString::fromUtf8("Архив безопасностм"));
    EXPECT_TRUE(inLanguage(three, UiLanguage::English).isEmpty());
}

} // namespace
} // namespace qm
