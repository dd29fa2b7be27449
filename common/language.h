#pragma once

#include <QString>

namespace qm {

// Language of the user-visible texts; every text exists in the three.
enum class UiLanguage : int { Russian = 1, Ukrainian = 2, English = 3 };

// The language by the regional country code (format::countryCode()): "7" Russian,
// "380" Ukrainian, anything else English.
UiLanguage languageOf(const QString &countryCode);

// A text that a program holds in Russian and Ukrainian only: the Ukrainian one is
// shown in Ukrainian, the Russian one otherwise.
struct TwoLanguageText {
    const char16_t *russian;
    const char16_t *ukrainian;
};

// A text in the three languages; a null text is an empty one.
struct ThreeLanguageText {
    const char16_t *russian;
    const char16_t *ukrainian;
    const char16_t *english;
};

QString inLanguage(const TwoLanguageText &text, UiLanguage language);
QString inLanguage(const ThreeLanguageText &text, UiLanguage language);

} // namespace qm
