/*
 * Builds the text block shown for a controller's status word: the language picks the texts, the
 * chromatograph type picks the table, and the set bits pick the lines.
 */
#include "adapter/decoders/controllerstatus.h"

#include "common/controllerstatus.h"

#include <cstddef>

namespace qm::adapter {

namespace {

constexpr char16_t kSeparator[] = u"--------------------------------";

template <std::size_t N>
std::array<QString, N> inLanguage(const std::array<TwoLanguageText, N> &texts, UiLanguage language)
{
    // The call below needs its qm:: prefix, since this template hides the shared function of the
    // same name.
    std::array<QString, N> chosen;
    for (std::size_t i = 0; i < N; ++i)
        chosen[i] = qm::inLanguage(texts[i], language);
    return chosen;
}

// Bits from N up are ignored: with four texts, 0x0011 adds only the text of bit 0.
template <std::size_t N> void addSetBits(QStringList &block, const std::array<QString, N> &texts, std::uint16_t status)
{
    for (std::size_t bit = 0; bit < N; ++bit) {
        if (status & (1u << bit))
            block.append(texts[bit]);
    }
}

} // namespace

ControllerStatusTexts fillControllerStatusTexts(UiLanguage language)
{
    return {inLanguage(kControllerStatusTexts, language), inLanguage(kChromatographModeTexts, language)};
}

QStringList controllerStatusBlock(const QDateTime &time, std::uint16_t status, int chromatographType,
                                  UiLanguage language)
{
    const ControllerStatusTexts texts = fillControllerStatusTexts(language);
    // These three lines are present even when no set bit has a text.
    QStringList block{QString::fromUtf16(kSeparator), time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                      QString::fromUtf16(kSeparator)};
    if (chromatographType != 0)
        addSetBits(block, texts.other, status);
    else
        addSetBits(block, texts.own, status);
    return block;
}

} // namespace qm::adapter
