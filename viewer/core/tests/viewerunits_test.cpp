// The unit words of a pipe by its ident unit codes and the language.
#include "viewer/core/unittexts.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Short names keep each case below on one line. The tests set only the codes they are about, pass
// them to unitTexts with a language and look at single words of the result, so they also lean on
// the defaults of UnitCodes.
constexpr UiLanguage Ru = UiLanguage::Russian;
constexpr UiLanguage Uk = UiLanguage::Ukrainian;
constexpr UiLanguage En = UiLanguage::English;

TEST(ViewerUnits, EachCodeGivesItsWordInEachLanguage)
{
    // Each row pairs an input field with the output text it decides, through pointers to members,
    // so one loop serves four kinds of unit. The blanks count: "  МПа  " is padded to the seven
    // characters of "кгс/см2". An unknown code gives an empty text for pressure, heat and
    // atmosphere, but for EdPer both 1 and 7 give kPa.
    const struct {
        int UnitCodes::*field;
        int code;
        QString UnitTexts::*text;
        const char16_t *cyrillic;
        const char16_t *english;
    } cases[] = {
        {&UnitCodes::EdDavl, 0, &UnitTexts::PressureUnitText, u"кгс/см2", u"kg/cm2"},
        {&UnitCodes::EdDavl, 1, &UnitTexts::PressureUnitText, u"  МПа  ", u"  MPa  "},
        {&UnitCodes::EdDavl, 2, &UnitTexts::PressureUnitText, u"  кПа  ", u"  kPa  "},
        {&UnitCodes::EdDavl, 3, &UnitTexts::PressureUnitText, u"  бар  ", u"  bar  "},
        {&UnitCodes::EdDavl, 4, &UnitTexts::PressureUnitText, u"", u""},
        {&UnitCodes::EdPer, 0, &UnitTexts::DpUnitText, u"кгс/м2", u"kg/m2"},
        {&UnitCodes::EdPer, 1, &UnitTexts::DpUnitText, u" кПа  ", u" kPa  "},
        {&UnitCodes::EdPer, 7, &UnitTexts::DpUnitText, u" кПа  ", u" kPa  "},
        {&UnitCodes::EdViz, 0, &UnitTexts::HeatUnitText, u"МДж", u"MJ"},
        {&UnitCodes::EdViz, 1, &UnitTexts::HeatUnitText, u"кКа", u"KBTU"},
        {&UnitCodes::EdViz, 2, &UnitTexts::HeatUnitText, u"ГКа", u"GBTU"},
        {&UnitCodes::EdViz, 3, &UnitTexts::HeatUnitText, u"кВт", u"kWt"},
        {&UnitCodes::EdViz, 4, &UnitTexts::HeatUnitText, u"МВт", u"MWt"},
        {&UnitCodes::EdViz, 5, &UnitTexts::HeatUnitText, u"", u""},
        {&UnitCodes::EdAtmd, 0, &UnitTexts::AtmUnitText, u"мм.рт.ст.", u"mm of mercury"},
        {&UnitCodes::EdAtmd, 1, &UnitTexts::AtmUnitText, u"кгс/см2", u"kg/sm2"},
        {&UnitCodes::EdAtmd, 2, &UnitTexts::AtmUnitText, u"кПа", u"kPa"},
        {&UnitCodes::EdAtmd, 3, &UnitTexts::AtmUnitText, u"гПа", u"gPa"},
        {&UnitCodes::EdAtmd, -1, &UnitTexts::AtmUnitText, u"", u""},
    };
    for (const auto &c : cases) {
        // Starts from the defaults in every round, so no code is left from the row before. The
        // EdPer rows need a default DensityInput that is neither 3 nor 4, or they would get a flow
        // unit.
        UnitCodes codes;
        codes.*c.field = c.code;
        SCOPED_TRACE(c.code);
        EXPECT_EQ(unitTexts(codes, Ru).*c.text, QString::fromUtf16(c.cyrillic));
        // Russian and Ukrainian share one expected word in all these rows; only English has its
        // own.
        EXPECT_EQ(unitTexts(codes, Uk).*c.text, QString::fromUtf16(c.cyrillic));
        EXPECT_EQ(unitTexts(codes, En).*c.text, QString::fromUtf16(c.english));
    }
}

TEST(ViewerUnits, TemperatureIsTheDegreeSignWithALatinOrACyrillicC)
{
    for (UiLanguage language : {Ru, Uk, En}) {
        const QString celsius = unitTexts({.EdTemp = 1}, language).TempUnitText;
        // Fatal, because at(1) below must not be asked of a shorter string. The letters are
        // compared by code since both look like C. Which one appears depends on EdTemp alone, not
        // on the language.
        ASSERT_EQ(celsius.size(), 2);
        EXPECT_EQ(celsius.at(0).unicode(), 0x00B0);
        EXPECT_EQ(celsius.at(1).unicode(), 0x0043);

        const QString cyrillic = unitTexts({.EdTemp = 0}, language).TempUnitText;
        ASSERT_EQ(cyrillic.size(), 2);
        EXPECT_EQ(cyrillic.at(0).unicode(), 0x00B0);
        EXPECT_EQ(cyrillic.at(1).unicode(), 0x0421);
    }
}

TEST(ViewerUnits, MassPipesMeasureFlowInTonsWhateverTheirDpCode)
{
    const struct {
        UiLanguage language;
        const char16_t *flow;
        const char16_t *tons;
    } cases[] = {
        {Ru, u"т/час ", u" тонн "},
        {Uk, u"т/год.", u" тон  "},
        {En, u"t/hour ", u" ton "},
    };
    // Density inputs 3 and 4 override EdPer: both of its values, which mean kg/m2 and kPa on other
    // pipes, give the same flow unit here. Unlike the words above, these differ between Russian
    // and Ukrainian.
    for (const auto &c : cases) {
        for (int densityInput : {3, 4}) {
            for (int edPer : {0, 1}) {
                const UnitTexts texts = unitTexts({.EdPer = edPer, .DensityInput = densityInput}, c.language);
                EXPECT_EQ(texts.DpUnitText, QString::fromUtf16(c.flow));
                EXPECT_EQ(texts.MassOrVolUnitK, QString::fromUtf16(c.tons));
            }
        }
    }
    // Density input 2 is still a volume pipe.
    const UnitTexts volume = unitTexts({.EdPer = 1, .DensityInput = 2}, Ru);
    // The same EdPer of 1 now yields the pressure word again and no ton word, which puts the
    // border between 2 and 3.
    EXPECT_EQ(volume.DpUnitText, QStringLiteral(u" кПа  "));
    EXPECT_TRUE(volume.MassOrVolUnitK.isEmpty());
}

} // namespace
} // namespace qm::viewer
