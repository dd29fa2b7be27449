/*
 * Picks the user interface language from the country code and takes the matching text out of a
 * two- or three-language set.
 */
#include "common/language.h"

namespace qm {

UiLanguage languageOf(const QString &countryCode)
{
    // The code is compared as exact text, so "+7" or an empty one ends up as English.
    if (countryCode == QLatin1String("7"))
        return UiLanguage::Russian;
    if (countryCode == QLatin1String("380"))
        return UiLanguage::Ukrainian;
    return UiLanguage::English;
}

namespace {

QString textOf(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

} // namespace

QString inLanguage(const TwoLanguageText &text, UiLanguage language)
{
    return textOf(language == UiLanguage::Ukrainian ? text.ukrainian : text.russian);
}

QString inLanguage(const ThreeLanguageText &text, UiLanguage language)
{
    switch (language) {
    case UiLanguage::Russian:
        return textOf(text.russian);
    case UiLanguage::Ukrainian:
        return textOf(text.ukrainian);
    case UiLanguage::English:
        return textOf(text.english);
    }
    // Reached only with a value outside the three enumerators, such as one cast from a number.
    return {};
}

} // namespace qm
