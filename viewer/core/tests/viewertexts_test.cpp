// The viewer's texts in its three languages: every member filled, the texts with
// odd letters exactly as they were, the report titles and the alarm-bit groups.
#include "platform/format/regional.h"
#include "viewer/core/alarmbits.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/reporttitle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace qm::viewer {
namespace {

// The loops over all languages take them from here, and the filled check takes its fields from
// kSingleMembers and forEachTable. All three are kept by hand: a language, text or table added to
// LangTexts but not listed is simply not checked, and no test fails to tell of it.
constexpr UiLanguage kLanguages[] = {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English};

using Member = QString LangTexts::*;

// Every single text of LangTexts.
const Member kSingleMembers[] = {
    &LangTexts::TxtInstant,
    &LangTexts::TxtDaily,
    &LangTexts::TxtOperative,
    &LangTexts::TxtHourly,
    &LangTexts::TxtCyclic,
    &LangTexts::TxtMonthly,
    &LangTexts::TxtAlarmAdj,
    &LangTexts::TxtData,
    &LangTexts::TxtDiagnostic,
    &LangTexts::TxtSecurityArchive,
    &LangTexts::TxtMessages,
    &LangTexts::TxtInterventions,
    &LangTexts::TxtParameter,
    &LangTexts::TxtOld,
    &LangTexts::TxtNew,
    &LangTexts::TxtValueAbbr,
    &LangTexts::TxtTime,
    &LangTexts::TxtBeginAbbr,
    &LangTexts::TxtEndAbbr,
    &LangTexts::TxtReport,
    &LangTexts::TxtMass,
    &LangTexts::TxtAvgAbbr,
    &LangTexts::TxtPressAbbr,
    &LangTexts::TxtTempAbbr,
    &LangTexts::TxtTemperature,
    &LangTexts::TxtDensAbbr,
    &LangTexts::TxtDpAbbr,
    &LangTexts::TxtVolume,
    &LangTexts::TxtVolumeCap,
    &LangTexts::TxtDirect,
    &LangTexts::TxtReverse,
    &LangTexts::TxtFlowRate,
    &LangTexts::TxtComparison,
    &LangTexts::TxtOfHourly,
    &LangTexts::TxtOfCyclic,
    &LangTexts::TxtOfDailyAverage,
    &LangTexts::TxtOfOperative,
    &LangTexts::TxtOfVolumesFor,
    &LangTexts::TxtOfPressuresFor,
    &LangTexts::TxtOfDpsFor,
    &LangTexts::TxtOfDensitiesFor,
    &LangTexts::TxtOfTemperaturesFor,
    &LangTexts::TxtAngular,
    &LangTexts::TxtFlanged,
    &LangTexts::TxtAbsolute,
    &LangTexts::TxtGauge,
    &LangTexts::TxtHourlyAdj,
    &LangTexts::TxtDailyAdj,
    &LangTexts::TxtMonthlyAdj,
    &LangTexts::TxtCalcAbbr,
    &LangTexts::TxtLineAbbr,
    &LangTexts::TxtThousand,
    &LangTexts::TxtOn,
    &LangTexts::TxtOff,
    &LangTexts::TxtNoDataLower,
    &LangTexts::TxtTotal,
    &LangTexts::TxtForDay,
    &LangTexts::TxtForMonth,
    &LangTexts::TxtForPeriod,
    &LangTexts::TxtVariable,
    &LangTexts::TxtOfDaily,
    &LangTexts::TxtCounter,
    &LangTexts::TxtMeasure,
    &LangTexts::TxtIntervalYears,
    &LangTexts::TxtEdgeRadius,
    &LangTexts::TxtDpHighCorrection,
    &LangTexts::TxtDpLowCorrection,
    &LangTexts::TxtFlowCalcBy,
    &LangTexts::TxtCompressCalcBy,
    &LangTexts::TxtBaseModelName,
    &LangTexts::TxtD4ModelName,
    &LangTexts::TxtDu6gModelName,
    &LangTexts::TxtDifference,
    &LangTexts::TxtDurationAbbr,
    &LangTexts::TxtHms,
    &LangTexts::TxtDensityCap,
    &LangTexts::TxtDensity,
    &LangTexts::TxtHeatComb,
    &LangTexts::TxtHeating,
    &LangTexts::TxtEnergy,
    &LangTexts::TxtAndHigher,
    &LangTexts::TxtIndex,
    &LangTexts::TxtCompressFactor,
    &LangTexts::TxtSumOfAll,
    &LangTexts::TxtOven,
    &LangTexts::TxtGas,
    &LangTexts::TxtRelativeAbbr,
    &LangTexts::TxtCalibrationCpv,
    &LangTexts::TxtNoLinkCpv,
    &LangTexts::TxtAccept,
    &LangTexts::TxtCancel,
    &LangTexts::TxtHigher,
    &LangTexts::TxtFractionVolume,
    &LangTexts::TxtFractionMolar,
    &LangTexts::TxtCount,
    &LangTexts::TxtPowerCut,
    &LangTexts::TxtSinceMeasureStart,
    &LangTexts::TxtAlarmSituations,
    &LangTexts::TxtMeasAlarmSit,
    &LangTexts::TxtLowPdP,
    &LangTexts::TxtLowFlow,
    &LangTexts::TxtAuthorized,
    &LangTexts::TxtFull,
    &LangTexts::TxtAccFree,
    &LangTexts::TxtCoeff,
    &LangTexts::TxtNoData,
    &LangTexts::TxtListsOff,
    &LangTexts::TxtDate,
    &LangTexts::TxtTimeCol,
    &LangTexts::TxtFor,
    &LangTexts::TxtFrom,
    &LangTexts::TxtTo,
    &LangTexts::TxtYear,
    &LangTexts::TxtWorkCond,
    &LangTexts::TxtStdCond,
    &LangTexts::TxtKgM3,
    &LangTexts::TxtNorm,
    &LangTexts::TxtStatus,
    &LangTexts::TxtHexane,
    &LangTexts::TxtAlarmMark,
    &LangTexts::TxtIntervMark,
    &LangTexts::TxtOperator,
    &LangTexts::TxtSummaryQuestion,
    &LangTexts::TxtPrintQuestion,
    &LangTexts::TxtHeatMJ,
    &LangTexts::TxtHeatKcal,
    &LangTexts::TxtHeatHigher,
    &LangTexts::TxtHeatLower,
    &LangTexts::TxtCalibrationQuality,
    &LangTexts::TxtControllerStatus,
    &LangTexts::TxtPreviousYear,
    &LangTexts::TxtBaseYear,
    &LangTexts::TxtTimeKind,
    &LangTexts::TxtTable,
    &LangTexts::TxtChromatograph,
    &LangTexts::TxtComputerAddress,
    &LangTexts::TxtMessage,
    &LangTexts::TxtEvent,
    &LangTexts::TxtObjectCause,
    &LangTexts::TxtCurrent,
    &LangTexts::TxtValue,
    &LangTexts::TxtOfParameter,
    &LangTexts::TxtOfSetpoint,
    &LangTexts::TxtUnit,
    &LangTexts::TxtOfMeasure,
    &LangTexts::TxtForPeriodFrom,
    &LangTexts::TxtCompiledBy,
    &LangTexts::TxtCompiledByAt,
    &LangTexts::TxtPeriodFromTo,
    &LangTexts::TxtOfCount,
    &LangTexts::TxtNotAFileOf,
};

// Calls `check` with the name and the entries of every table of LangTexts but
// ChromParamUnits, whose entries are mostly empty by design.
template <typename Check> void forEachTable(const LangTexts &t, Check check)
{
    // The generic lambda accepts tables of any length or container type and hands on just a name
    // and two iterators, so `check` needs no knowledge of the container. The iterators point into
    // `t`, which must outlive the call.
    const auto table = [&check](const char *name, const auto &entries) { check(name, entries.begin(), entries.end()); };
    table("TxtModelNames", t.TxtModelNames);
    table("MonthNames", t.MonthNames);
    table("MonthNamesGenitive", t.MonthNamesGenitive);
    table("AlarmSitTexts", t.AlarmSitTexts);
    table("AlarmGroupTexts", t.AlarmGroupTexts);
    table("GasPassportTexts", t.GasPassportTexts);
    table("TxtPipeCountWords", t.TxtPipeCountWords);
    table("TxtAlarmSumCaptions", t.TxtAlarmSumCaptions);
    table("MagnetFieldTexts", t.MagnetFieldTexts);
    table("BatteryTexts", t.BatteryTexts);
    table("ReinitObjectTexts", t.ReinitObjectTexts);
    table("ChromAnalysisStatusTexts", t.ChromAnalysisStatusTexts);
    table("ChromDiagnosticTexts", t.ChromDiagnosticTexts);
    table("ChromStatusShortTexts", t.ChromStatusShortTexts);
    table("ChromModeTexts", t.ChromModeTexts);
    table("ChromParamNames", t.ChromParamNames);
    table("ChromUnitTexts", t.ChromUnitTexts);
    table("WeekdayNames", t.WeekdayNames);
    table("WeekdayShortNames", t.WeekdayShortNames);
    table("TimeKindTexts", t.TimeKindTexts);
    table("RequiredTexts", t.RequiredTexts);
    table("PresenceTexts", t.PresenceTexts);
    table("LinkModeTexts", t.LinkModeTexts);
    table("ParityTexts", t.ParityTexts);
    table("ChromKindTexts", t.ChromKindTexts);
    table("DeviceKindTexts", t.DeviceKindTexts);
}

// Decodes a narrow literal as UTF-8, so this source has to be saved and compiled as UTF-8 for the
// Cyrillic expectations to mean what they show.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(ViewerTexts, EveryMemberIsFilled)
{
    for (const UiLanguage language : kLanguages) {
        const LangTexts texts = InitLanguageTexts(language);
        EXPECT_EQ(texts.Language, language);
        // A pointer to member has no name to print, so a failure gives its position in
        // kSingleMembers, counted from 0: "single text 3" is TxtHourly. Reordering that list
        // changes what the numbers mean.
        for (std::size_t i = 0; i < std::size(kSingleMembers); ++i)
            EXPECT_FALSE((texts.*kSingleMembers[i]).isEmpty()) << int(language) << " single text " << i;
        // EXPECT lets the walk go on, so one run reports every empty entry. The index printed is
        // the distance from `begin`, which needs iterators that can be subtracted.
        forEachTable(texts, [language](const char *name, auto begin, auto end) {
            for (auto entry = begin; entry != end; ++entry)
                EXPECT_FALSE(entry->isEmpty()) << int(language) << ' ' << name << '[' << (entry - begin) << ']';
        });
        // In ChromParamUnits just these six fields have to hold a unit; whether the others are
        // empty is not checked.
        for (const int field : {11, 12, 13, 16, 17, 18})
            EXPECT_FALSE(texts.ChromParamUnits[std::size_t(field)].isEmpty()) << field;
        // Only the two ends of the rate table are pinned; the rates between them are not compared.
        EXPECT_EQ(texts.BaudRates.front(), 300);
        EXPECT_EQ(texts.BaudRates.back(), 115200);
    }
}

TEST(ViewerTexts, MonthNamesBeginWithABlankAndFitNineCharacters)
{
    for (const UiLanguage language : kLanguages) {
        const LangTexts texts = InitLanguageTexts(language);
        // The limit counts the leading blank, which leaves eight letters. "september" has nine, so
        // it is cut to " septembe". QString::size counts UTF-16 units, so a Cyrillic letter counts
        // as one, not as its two UTF-8 bytes.
        for (const QString &month : texts.MonthNames) {
            EXPECT_TRUE(month.startsWith(QLatin1Char(' '))) << month.toStdString();
            EXPECT_LE(month.size(), 9) << month.toStdString();
        }
    }
    const LangTexts english = InitLanguageTexts(UiLanguage::English);
    // The tables are indexed from 0, so September, month 9, is entry 8. The cut name is expected
    // text: spelling it out in full would break the length rule above.
    EXPECT_EQ(english.MonthNames[8], " septembe");
    EXPECT_EQ(english.MonthNamesGenitive[5], "of june");
    EXPECT_EQ(english.MonthNamesGenitive[6], " of july") << "from July on the genitive begins with a blank";
}

TEST(ViewerTexts, TheEnglishChromatographSetRepeatsTheRussianOneButItsCaptionsAndAnalysisStatuses)
{
    const LangTexts russian = InitLanguageTexts(UiLanguage::Russian);
    const LangTexts english = InitLanguageTexts(UiLanguage::English);
    // Comparing whole tables covers every entry, so translating a single one of these into English
    // fails the test. LinkModeTexts, ChromKindTexts and DeviceKindTexts are not compared here and
    // are free to differ.
    EXPECT_EQ(english.ChromDiagnosticTexts, russian.ChromDiagnosticTexts);
    EXPECT_EQ(english.ChromStatusShortTexts, russian.ChromStatusShortTexts);
    EXPECT_EQ(english.ChromModeTexts, russian.ChromModeTexts);
    EXPECT_EQ(english.ChromParamNames, russian.ChromParamNames);
    EXPECT_EQ(english.ChromParamUnits, russian.ChromParamUnits);
    EXPECT_EQ(english.ChromUnitTexts, russian.ChromUnitTexts);
    EXPECT_EQ(english.WeekdayNames, russian.WeekdayNames);
    EXPECT_EQ(english.WeekdayShortNames, russian.WeekdayShortNames);
    EXPECT_EQ(english.TimeKindTexts, russian.TimeKindTexts);
    EXPECT_EQ(english.RequiredTexts, russian.RequiredTexts);
    EXPECT_EQ(english.PresenceTexts, russian.PresenceTexts);
    EXPECT_EQ(english.ParityTexts, russian.ParityTexts);
    // These captions stay equal to the Russian ones in the English set. The checks after the loop
    // pin the opposite case, two captions and an analysis status that do have English wording.
    for (const Member caption : {&LangTexts::TxtPreviousYear, &LangTexts::TxtBaseYear, &LangTexts::TxtTimeKind,
                                 &LangTexts::TxtTable, &LangTexts::TxtObjectCause, &LangTexts::TxtEvent,
                                 &LangTexts::TxtForPeriodFrom, &LangTexts::TxtCompiledBy, &LangTexts::TxtPeriodFromTo})
        EXPECT_EQ(english.*caption, russian.*caption);

    EXPECT_EQ(english.TxtCalibrationQuality, "Estimation of the calibration quality");
    EXPECT_EQ(english.TxtControllerStatus, "Controller status");
    EXPECT_EQ(english.ChromAnalysisStatusTexts[0], "    No data - controller was turned off");
    EXPECT_EQ(russian.ChromAnalysisStatusTexts[0], utf8("    Нет данных - контроллер был выключен"));
}

TEST(ViewerTexts, DiagnosticsAreTheControllerStatusTextsAfterFourBlanks)
{
    const LangTexts ukrainian = InitLanguageTexts(UiLanguage::Ukrainian);
    // Blanks are part of the expected text: the four in front, the doubled one inside this entry
    // and the trailing one in entry 14. Tidying them in the tables makes the comparison fail.
    EXPECT_EQ(ukrainian.ChromDiagnosticTexts[10], utf8("    Тиск  газу-носія некерован."));
    EXPECT_EQ(ukrainian.ChromDiagnosticTexts[14], utf8("    Дуже висока температура термостату "));
    EXPECT_EQ(ukrainian.ChromDiagnosticTexts[16], utf8("    Вiдбув. ручна калiбр. хроматографа"));
    EXPECT_EQ(ukrainian.ChromModeTexts[1], utf8("Калібровка (внутряшній газ)"));
    EXPECT_EQ(ukrainian.ChromUnitTexts[8], utf8("біт/с"));
    // The short status texts are a separate table without the four leading blanks, though a
    // trailing blank can occur there as well.
    EXPECT_EQ(InitLanguageTexts(UiLanguage::Russian).ChromStatusShortTexts[14], utf8("Слишком выс. Т термостата "));
}

TEST(ViewerTexts, LettersThatAreNotWhatTheyLookLikeStayAsTheyWere)
{
    // Cyrillic Er looks just like a Latin P, so it is built from its code to leave no doubt which
    // one is meant. Retyping one of these texts in the other alphabet changes nothing on screen
    // but breaks equality and searches.
    const QChar cyrillicEr(0x0420);
    const LangTexts russian = InitLanguageTexts(UiLanguage::Russian);
    const LangTexts ukrainian = InitLanguageTexts(UiLanguage::Ukrainian);
    const LangTexts english = InitLanguageTexts(UiLanguage::English);
    for (const int bit : {5, 6, 27, 28, 29, 51, 58}) {
        const QString &text = russian.AlarmSitTexts[std::size_t(bit)];
        // indexOf gives -1 when the pair is absent, so a Latin P after the d fails the check
        // below. The pair may stand anywhere in the text.
        const qsizetype d = text.indexOf(QLatin1String("d") + cyrillicEr);
        EXPECT_GE(d, 0) << "bit " << bit << ": the Р of dР is Cyrillic";
    }
    // In these texts the Cyrillic letter comes first, with no d before it.
    for (const int bit : {10, 11, 30, 31, 52, 59})
        EXPECT_EQ(russian.AlarmSitTexts[std::size_t(bit)].front(), cyrillicEr) << "bit " << bit;
    for (const int bit : {5, 28, 29, 51, 58})
        EXPECT_TRUE(ukrainian.AlarmSitTexts[std::size_t(bit)].contains(QLatin1String("d") + cyrillicEr)) << bit;
    // Even the English set has the Cyrillic letter as its second character here. mid() gives an
    // empty string if the text is too short, so the check fails instead of reading past the end.
    for (const int bit : {51, 58})
        EXPECT_EQ(english.AlarmSitTexts[std::size_t(bit)].mid(1, 1), QString(cyrillicEr)) << bit;
    EXPECT_EQ(russian.AlarmSitTexts[5], utf8("dР > dPмаксв"));
    // Both letters occur in one text. Counting from 0 in "dР > dPмаксв", the Cyrillic one is at 1
    // and the second d at 5, which puts the Latin P at 6.
    EXPECT_EQ(russian.AlarmSitTexts[5].at(6), QLatin1Char('P')) << "and the P of dPмаксв is Latin";

    // The word holds a double quote where an apostrophe would be expected; the backslash belongs
    // to the C++ literal alone.
    EXPECT_EQ(ukrainian.TxtNoLinkCpv, utf8("Нема зв\"язку (ЗПЗ)"));
    EXPECT_EQ(ukrainian.AlarmSitTexts[62], utf8("Вiдсутний зв\"язок з УЗС"));
    EXPECT_EQ(ukrainian.AlarmSitTexts[62].at(1), QLatin1Char('i')) << "a Latin i";

    const QString sum = russian.ChromParamNames[15];
    EXPECT_EQ(sum, utf8("Сумма мол.долей всeх компонентов"));
    // The search finds "вс" and steps over its two letters to the one in question. It starts at 16
    // in this text, so the letter checked is at 18. If "вс" were missing, the index would be 1 and
    // the comparison would fail.
    EXPECT_EQ(sum.at(sum.indexOf(utf8("вс")) + 2), QLatin1Char('e')) << "the e of всeх is Latin";
    // The pattern wants a blank, a single Latin i or n, and a hyphen. A Cyrillic look-alike would
    // not match.
    for (const int field : {2, 3, 5, 6})
        EXPECT_TRUE(russian.ChromParamNames[std::size_t(field)].contains(QRegularExpression(QStringLiteral(" [in]-"))))
            << field;
    EXPECT_EQ(russian.ChromUnitTexts[4], "A");
    EXPECT_EQ(russian.ChromUnitTexts[15], "c");
    EXPECT_EQ(russian.ChromUnitTexts[20], utf8("кгc/см2")) << "a Latin c between Cyrillic letters";
    // QLatin1String cannot hold Cyrillic letters, so this ending matches only if both letters c
    // are Latin.
    for (const int unit : {19, 23, 24})
        EXPECT_TRUE(russian.ChromUnitTexts[std::size_t(unit)].endsWith(QLatin1String("/cc"))) << unit;
}

TEST(ViewerTexts, TheEnglishGaugeAndTheComposedHeatTexts)
{
    const LangTexts english = InitLanguageTexts(UiLanguage::English);
    EXPECT_EQ(english.TxtGauge, "Merrowfl.");
    // The two parts meet without a blank between "combust" and "high", and that joined form is
    // what is expected.
    EXPECT_EQ(english.TxtHeatHigher, "Specif.heat combusthigh");
    EXPECT_EQ(english.AlarmSitTexts[63], "Qv by unaut.const");
    const LangTexts ukrainian = InitLanguageTexts(UiLanguage::Ukrainian);
    // The two Ukrainian heat texts begin with different words, "Пит.тепл." and "Уд.тепл.", so
    // building both from one shared beginning would break one of them.
    EXPECT_EQ(ukrainian.TxtHeatHigher, utf8("Пит.тепл. сгор.вища"));
    EXPECT_EQ(ukrainian.TxtHeatLower, utf8("Уд.тепл. сгор.ниж."));
    EXPECT_EQ(InitLanguageTexts(UiLanguage::Russian).TxtFor, utf8(" за "));
}

TEST(ViewerTexts, TheLanguageFollowsTheRegionalCountryCode)
{
    // The country code is state shared by the whole process, and startLanguage() takes its answer
    // from it.
    format::setCountryCode(QStringLiteral("380"));
    EXPECT_EQ(startLanguage(), UiLanguage::Ukrainian);
    // "38" is the beginning of "380" and still gives English, so the code has to match as a whole.
    format::setCountryCode(QStringLiteral("38"));
    EXPECT_EQ(startLanguage(), UiLanguage::English);
    // Clears the code so that later tests in the same process don't inherit it. The checks above
    // are EXPECT, so this line is reached even when they fail.
    format::setCountryCode({});
}

TEST(ViewerTexts, ReportTitles)
{
    // The first flag picks the daily or the monthly form. When the second is set, the period text
    // is taken over as given and the day, month and year go unused; when it is not, the given text
    // is ignored, as the first case shows. With both set the Russian title is "Отчет", with only
    // the second "ОТЧЕТ". The doubled blanks come from month names that begin with one: "for " and
    // " septembe" give "for  septembe".
    const struct {
        UiLanguage language;
        ReportPeriod period;
        const char *title;
        const char *periodText;
    } cases[] = {
        {UiLanguage::Russian, {true, false, "05", 3, "2012", "ignored"}, "СУТОЧНЫЙ ОТЧЕТ", "за 05 марта 2012 года"},
        {UiLanguage::English, {false, false, "01", 9, "2012", ""}, "MONTH REPORT", "for  septembe 2012 year"},
        {UiLanguage::English, {true, false, "07", 7, "2013", ""}, "DAILY REPORT", "for 07  of july 2013 year"},
        {UiLanguage::Ukrainian, {true, false, "31", 12, "2011", ""}, "ДОБОВИЙ ЗВIТ", "за 31 грудня 2011 року"},
        {UiLanguage::Ukrainian, {false, false, "01", 2, "2012", ""}, "МIСЯЧНИЙ ЗВIТ", "за  лютий 2012 року"},
        {UiLanguage::Russian,
         {true, true, "05", 3, "2012", " за период с 01.03 по 05.03"},
         "Отчет",
         " за период с 01.03 по 05.03"},
        {UiLanguage::Russian,
         {false, true, "05", 3, "2012", " за период с 01.03 по 20.03"},
         "ОТЧЕТ",
         " за период с 01.03 по 20.03"},
        {UiLanguage::English, {true, true, "05", 3, "2012", "range"}, "Report", "range"},
    };
    for (const auto &c : cases) {
        const ReportTitles titles = BuildReportTitle(InitLanguageTexts(c.language), c.period);
        EXPECT_EQ(titles.ReportTitle, utf8(c.title)) << c.periodText;
        EXPECT_EQ(titles.ReportPeriodText, utf8(c.periodText)) << c.periodText;
    }
    // SelMonth counts from 1, so 13 means index 12, one past December. That has to end in an
    // exception, not in a read beyond the table.
    ReportPeriod outOfRange;
    outOfRange.SelMonth = 13;
    EXPECT_THROW(BuildReportTitle(InitLanguageTexts(UiLanguage::Russian), outOfRange), std::out_of_range);
}

TEST(ViewerTexts, AlarmGroupsFoldIntoTheirLeadingBit)
{
    // Turns bit numbers into a word, so that {2, 0} is 4 + 1 = 5. The one being shifted must be 64
    // bits wide: shifting a plain int by 57 or 62 is undefined.
    constexpr auto bits = [](std::initializer_list<int> numbers) {
        std::uint64_t word = 0;
        for (const int n : numbers)
            word |= std::uint64_t{1} << n;
        return word;
    };
    // If a word has any member of a group, the members are cleared and the group's leader is set,
    // whether or not it was set before. Bits in no group pass through. A leader need not be near
    // its members: 57 folds into 1. The last two cases use bits above 31 to catch a mask cut to 32
    // bits.
    const struct {
        std::uint64_t word;
        std::uint64_t folded;
        const char *what;
    } cases[] = {
        {bits({3}), bits({2}), "bit 3 gives its leader 2"},
        {bits({3, 4, 6, 0}), bits({2, 0}), "3, 4 and 6 go, the other bits stay"},
        {bits({22}), bits({22}), "the group of 22 keeps every bit"},
        {bits({22, 23}), bits({22, 23}), "a bit beside 22 is no member"},
        {bits({8, 57}), bits({7, 1}), "two groups in one word"},
        {bits({13, 14, 9}), bits({12, 7}), "two groups without their leaders"},
        {bits({0, 5, 30, 45}), bits({0, 5, 30, 45}), "no group bit: unchanged"},
        {bits({62, 57, 2}), bits({62, 1, 2}), "bit 62 survives, above 32 bits"},
        {bits({62, 63}), bits({62, 63}), "the top bits stay"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FoldAlarmGroups(c.word), c.folded) << c.what;

    // The order of the groups matters to these checks, which take the first and the fourth by
    // position.
    const AlarmBitGroup &first = AlarmBitGroups().front();
    EXPECT_EQ(first.leader, 2);
    EXPECT_EQ(first.mask, bits({2, 3, 4, 6}));
    // The leader belongs to `mask` but is not cleared by `keepMask`. For bits 3, 4, 6 and 0 the
    // word is 0x59: it meets the mask 0x5C, keeping all but 3, 4 and 6 leaves 1, and adding the
    // leader's 4 gives 5, which is bits 2 and 0.
    EXPECT_EQ(first.keepMask, ~bits({3, 4, 6}));
    EXPECT_EQ(first.bits.count(), 4u);
    // All ones clears nothing, so this group leaves a word's bits as they are. The 64-bit zero
    // makes the inverted value fill the whole word.
    EXPECT_EQ(AlarmBitGroups()[3].keepMask, ~std::uint64_t{0});
}

} // namespace
} // namespace qm::viewer
