/*
 * Turns the unit codes of a pipe's ident row into the words shown with its values. unitCodesOf
 * reads the codes from the current row, unitTexts picks the words for a language, and
 * applyUnitTexts writes them into the pipe's context.
 */
#include "viewer/core/unittexts.h"

#include <iterator>

namespace qm::viewer {
namespace {

// Russian and Ukrainian share the first word, English has the second.
struct UnitWord {
    const char16_t *cyrillic;
    const char16_t *english;
};

QString inLanguage(const UnitWord &word, UiLanguage language)
{
    return QString::fromUtf16(language == UiLanguage::English ? word.english : word.cyrillic);
}

template <std::size_t N>
QString byCode(const UnitWord (&words)[N], int code, UiLanguage language)
{
    if (code < 0 || code >= static_cast<int>(std::size(words)))
        return {};
    return inLanguage(words[code], language);
}

// The code is the position in the list, here and in the lists below, so the order must not change:
// pressure code 1 gives "  MPa  " in English.
constexpr UnitWord PressureUnits[] = {
    {u"кгс/см2", u"kg/cm2"}, {u"  МПа  ", u"  MPa  "}, {u"  кПа  ", u"  kPa  "}, {u"  бар  ", u"  bar  "}};
constexpr UnitWord HeatUnits[] = {
    {u"МДж", u"MJ"}, {u"кКа", u"KBTU"}, {u"ГКа", u"GBTU"}, {u"кВт", u"kWt"}, {u"МВт", u"MWt"}};
constexpr UnitWord AtmUnits[] = {
    {u"мм.рт.ст.", u"mm of mercury"}, {u"кгс/см2", u"kg/sm2"}, {u"кПа", u"kPa"}, {u"гПа", u"gPa"}};
constexpr UnitWord DpUnits[] = {{u"кгс/м2", u"kg/m2"}, {u" кПа  ", u" kPa  "}};

constexpr ThreeLanguageText MassFlowUnit{u"т/час ", u"т/год.", u"t/hour "};
constexpr ThreeLanguageText MassUnitK{u" тонн ", u" тон  ", u" ton "};

// The degree sign with a Latin C for a non-zero code, with a Cyrillic С for zero,
// in every language.
QString temperatureUnit(int code)
{
    return code != 0 ? QStringLiteral(u"\u00B0C") : QStringLiteral(u"\u00B0\u0421");
}

} // namespace

bool isMassPipe(int densityInput)
{
    // Any number above 2 counts, so 5 is taken as a mass pipe just like 3 and 4.
    return densityInput > 2;
}

UnitTexts unitTexts(const UnitCodes &codes, UiLanguage language)
{
    UnitTexts texts;
    texts.PressureUnitText = byCode(PressureUnits, codes.EdDavl, language);
    texts.TempUnitText = temperatureUnit(codes.EdTemp);
    texts.HeatUnitText = byCode(HeatUnits, codes.EdViz, language);
    texts.AtmUnitText = byCode(AtmUnits, codes.EdAtmd, language);
    if (isMassPipe(codes.DensityInput)) {
        // For a mass pipe the differential-pressure text carries the mass flow unit, and EdPer is
        // not looked at.
        texts.DpUnitText = qm::inLanguage(MassFlowUnit, language);
        texts.MassOrVolUnitK = qm::inLanguage(MassUnitK, language);
    } else {
        // No code falls outside this list: EdPer 0 gives the first word and any other number, also
        // 7 or -1, the second.
        texts.DpUnitText = byCode(DpUnits, codes.EdPer != 0 ? 1 : 0, language);
    }
    return texts;
}

UnitCodes unitCodesOf(const tables::Table &ident)
{
    const auto code = [&](QAnyStringView name) {
        const int index = ident.fieldIndex(name);
        // 0 is a valid code, so a missing EdDavl field shows as the first pressure unit, "кгс/см2"
        // in Russian, and not as an empty text.
        return index < 0 ? 0 : ident.field(index).asInt();
    };
    UnitCodes codes;
    codes.EdPer = code(u"EdPer");
    codes.EdDavl = code(u"EdDavl");
    codes.EdTemp = code(u"EdTemp");
    codes.EdViz = code(u"EdViz");
    codes.EdAtmd = code(u"EdAtmd");
    codes.DensityInput = code(u"VvodPlot");
    return codes;
}

void applyUnitTexts(const UnitTexts &texts, PipeContext &context)
{
    context.DpUnitText = texts.DpUnitText;
    context.PressureUnitText = texts.PressureUnitText;
    context.TempUnitText = texts.TempUnitText;
    context.HeatUnitText = texts.HeatUnitText;
    context.AtmUnitText = texts.AtmUnitText;
}

} // namespace qm::viewer
