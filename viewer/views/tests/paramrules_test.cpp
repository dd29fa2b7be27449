// The rules of the parameter views as tables of cases: the filters of the name
// tables, the row count of the instantaneous view, and the names, values and units
// of the static and instantaneous rows by family, firmware, board and options.
#include "platform/format/regional.h"
#include "viewer/core/langtexts.h"
#include "viewer/views/paramrules.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

// Kept in the global namespace because googletest finds PrintTo through the namespace of the
// argument's type, and QString lives in the global one.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::viewer {

// Stands in ParamLine's own namespace for the same lookup. A failed comparison then shows the
// caption and the cell as the view would put them together.
void PrintTo(const ParamLine &line, std::ostream *out)
{
    *out << '[' << line.caption().toStdString() << "|" << line.cell().toStdString() << ']';
}

namespace {

// The rules work on a PipeContext, the language texts and a row of values alone, so these tests
// need no tables or files. Each case starts from a plain context and changes just the fields its
// rule reads.
class ViewerParamsRules : public ::testing::Test {
  protected:
    // The separator is a setting shared by the whole process. It is fixed to a point so that texts
    // such as "750.000" compare equal under any regional format, and TearDown clears it for the
    // tests that follow.
    void SetUp() override { format::setDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { format::setDecimalSeparator({}); }

    // The starting point of nearly all cases: firmware 38 on board 20, with the other fields at
    // their defaults. A case that expects a rule of older firmware or of another board has to set
    // that itself.
    static PipeContext mirelda(int version = 38, int board = 20)
    {
        PipeContext c;
        c.DeviceFamily = FamilyCode::MireldaProtocol;
        c.DataVersion = version;
        c.BoardModel = board;
        return c;
    }
    // Any language but Russian gets the English texts. That is enough for the Ukrainian case,
    // where only the language number in the filter is checked.
    ParamPipe pipe(const PipeContext &c, int run = 1, UiLanguage language = UiLanguage::Russian) const
    {
        return {c, language == UiLanguage::Russian ? russian : english, language, run};
    }

    LangTexts russian = InitLanguageTexts(UiLanguage::Russian);
    LangTexts english = InitLanguageTexts(UiLanguage::English);
};

using Change = std::function<void(PipeContext &)>;

// The choices are tried in a fixed order: the GOST 8.563 mode of TarvenixCalc, then a meter kind
// other than 0, then algorithms 7 and 9, and last the general line with Kondens. The Lang number
// is 0 for Russian, 1 for Ukrainian and 2 for English.
TEST_F(ViewerParamsRules, StaticFilterEveryLine)
{
    const struct {
        const char *what;
        Change change;
        UiLanguage language;
        const char *filter;
    } cases[] = {
        {"counter of any family", [](PipeContext &c) { c.MeterKind = 1; }, UiLanguage::Russian, "SCH=1 and Lang=0"},
        {"pitot tube in English", [](PipeContext &c) { c.MeterKind = 2; }, UiLanguage::English, "SCH=2 and Lang=2"},
        {"algorithm 7",
         [](PipeContext &c) {
             // The method is set along with the algorithm to show that Rasch follows CalcMethod:
             // it is 1 here and stays 0 in the next case, where only the algorithm changes.
             c.CalcAlgorithm = 7;
             c.CalcMethod = 1;
         },
         UiLanguage::Russian, "TypeTV=2 and Rasch=1 and Algoritm=7 and SCH=0 and Lang=0"},
        {"algorithm 9", [](PipeContext &c) { c.CalcAlgorithm = 9; }, UiLanguage::Ukrainian,
         "TypeTV=2 and Rasch=0 and Algoritm=9 and SCH=0 and Lang=1"},
        {"algorithm 6: the general line", [](PipeContext &c) { c.CalcAlgorithm = 6; }, UiLanguage::Russian,
         "TypeTV=2 and Rasch=0 and SCH=0 and Kondens=False and Lang=0"},
        {"condensate",
         [](PipeContext &c) {
             // Two independent changes: the family turns TypeTV into 3, the condensate flag turns
             // Kondens into True.
             c.Condensate = true;
             c.DeviceFamily = FamilyCode::Cosvari;
         },
         UiLanguage::Russian, "TypeTV=3 and Rasch=0 and SCH=0 and Kondens=True and Lang=0"},
        {"Tarvenix in GOST 8.563 mode, even a counter",
         [](PipeContext &c) {
             // With the meter kind at 1 this context would also fit "SCH=1 and Lang=0". The
             // expected Identity filter shows that the mode is looked at first.
             c.DeviceFamily = FamilyCode::TarvenixCalc;
             c.Gost8563Mode = true;
             c.MeterKind = 1;
         },
         UiLanguage::Russian, "Identity='TV_G8563' and Lang=0"},
        {"GOST mode is a Tarvenix option only", [](PipeContext &c) { c.Gost8563Mode = true; }, UiLanguage::Russian,
         "TypeTV=2 and Rasch=0 and SCH=0 and Kondens=False and Lang=0"},
    };
    for (const auto &test : cases) {
        // A new context for every case, so no change leaks into the next one.
        PipeContext c = mirelda();
        test.change(c);
        EXPECT_EQ(staticNameFilter(pipe(c, 1, test.language)).text(), QString::fromLatin1(test.filter)) << test.what;
    }
}

// Unlike the static filter, this one carries the density input, and usually the algorithm code and
// the condensate flag too. Condensate drops the algorithm term, and a pitot tube leaves only the
// family, the meter kind and the language.
TEST_F(ViewerParamsRules, InstantFilterEveryLine)
{
    const struct {
        const char *what;
        Change change;
        const char *filter;
    } cases[] = {
        {"plain", [](PipeContext &) {}, "TypeTV=2 and VvPlotn=0 and Algoritm=0 and SCH=0 and Kondens=False and Lang=0"},
        {"Brastow",
         [](PipeContext &c) {
             // The family is still Mirelda here, which alone would give TypeTV=2; the Brastow flag
             // overrides it with -1.
             c.IsBrastow = true;
             c.DensityInput = 1;
         },
         "TypeTV=-1 and VvPlotn=1 and Algoritm=0 and SCH=0 and Kondens=False and Lang=0"},
        {"isQ run raises the density input",
         [](PipeContext &c) {
             // The run's isQ flag adds ten to the density input: 2 becomes 12. The pipe built
             // below is run 1, so the flag has to be at index 1 to count.
             c.DensityInput = 2;
             c.IsQByRun[1] = true;
         },
         "TypeTV=2 and VvPlotn=12 and Algoritm=0 and SCH=0 and Kondens=False and Lang=0"},
        {"isQ of another run",
         [](PipeContext &c) {
             // The flag belongs to run 2 while the filter is asked for run 1, so the density input
             // stays 2.
             c.DensityInput = 2;
             c.IsQByRun[2] = true;
         },
         "TypeTV=2 and VvPlotn=2 and Algoritm=0 and SCH=0 and Kondens=False and Lang=0"},
        {"condensate: no algorithm",
         [](PipeContext &c) {
             c.Condensate = true;
             c.CalcAlgorithm = 4;
         },
         "TypeTV=2 and VvPlotn=0 and SCH=0 and Kondens=True and Lang=0"},
        {"pitot tube: family and meter",
         [](PipeContext &c) {
             c.PitotTube = true;
             c.MeterKind = 2;
         },
         "TypeTV=2 and SCH=2 and Lang=0"},
    };
    for (const auto &test : cases) {
        PipeContext c = mirelda();
        test.change(c);
        EXPECT_EQ(instantNameFilter(pipe(c)).text(), QString::fromLatin1(test.filter)) << test.what;
    }
}

// Later rules override earlier ones. Algorithm 5 gives 1 in general, but 4 on boards 19, 22 and 24
// from firmware 37. The b65 option gives 8 on board 20 yet leaves the 4 of board 22 standing, and
// direct and reverse flow gives 9 over everything else.
TEST_F(ViewerParamsRules, AlgorithmCodeChain)
{
    const struct {
        int algorithm, version, board;
        bool b65, directReverse;
        int code;
    } cases[] = {
        {0, 30, 5, false, false, 0},
        {1, 30, 5, false, false, 1},
        {2, 30, 5, false, false, 0},
        {3, 30, 5, false, false, 1},
        {5, 30, 5, false, false, 1},
        {4, 30, 5, false, false, 6},
        {9, 30, 5, false, false, 6},
        {8, 30, 5, false, false, 5},
        {7, 30, 5, false, false, 7},
        // Algorithm 5 on the boards 19, 22, 24 of firmware above 36.
        {5, 37, 19, false, false, 4},
        {5, 37, 22, false, false, 4},
        {5, 37, 24, false, false, 4},
        {5, 36, 19, false, false, 1},
        {5, 37, 20, false, false, 1},
        // The b65 option on other boards; direct and reverse flow above all.
        {0, 37, 20, true, false, 8},
        {5, 37, 22, true, false, 4},
        {5, 37, 22, true, true, 9},
        {3, 30, 5, false, true, 9},
    };
    for (const auto &test : cases) {
        PipeContext c = mirelda(test.version, test.board);
        c.CalcAlgorithm = test.algorithm;
        c.B65Flag = test.b65;
        c.DirectReverseMode = test.directReverse;
        EXPECT_EQ(instantAlgorithmCode(c), test.code)
            << "algorithm " << test.algorithm << " version " << test.version << " board " << test.board;
    }
}

// Several lines can apply to one pipe, and their order decides. Nak gives 59 rows, but firmware 37
// on board 21 brings that down to 53, and B153 bit 1 lifts it to 64. A change in the order of the
// rules shows up here even if each rule by itself is right.
TEST_F(ViewerParamsRules, RowCountTheLastApplicableLineWins)
{
    const struct {
        const char *what;
        Change change;
        int textFields;
        int rows;
    } cases[] = {
        {"Tarvenix",
         [](PipeContext &c) {
             // Nak is set as well, to show that it adds nothing to the 11 rows of this family.
             c.DeviceFamily = FamilyCode::Tarvenix;
             c.NakEnabled = true;
         },
         72, 11},
        {"firmware 24",
         [](PipeContext &c) {
             // Firmware 24 keeps its 47 rows even with Nak, which gives 59 on firmware 30.
             c.DataVersion = 24;
             c.NakEnabled = true;
         },
         72, 47},
        {"firmware 30", [](PipeContext &) {}, 72, 49},
        {"Nak", [](PipeContext &c) { c.NakEnabled = true; }, 72, 59},
        {"Delvane", [](PipeContext &c) { c.IsDelvane = true; }, 72, 59},
        {"37 on board 21 after Nak",
         [](PipeContext &c) {
             c.DataVersion = 37;
             c.BoardModel = 21;
             c.NakEnabled = true;
         },
         72, 53},
        {"B153 bit 1 from 37",
         [](PipeContext &c) {
             c.DataVersion = 37;
             c.BoardModel = 21;
             c.B153Bit1Flag = true;
         },
         72, 64},
        {"isQ last",
         [](PipeContext &c) {
             // B153 bit 1 alone would give 64 rows. The isQ flag of this run comes after it and
             // sets 61.
             c.DataVersion = 40;
             c.B153Bit1Flag = true;
             c.IsQByRun[1] = true;
         },
         72, 61},
        {"never beyond mgnov's fields",
         [](PipeContext &c) {
             // The text table is wider here, 80 fields instead of 72, yet the count stays at 64,
             // the last index of a 65-field row such as mgnovRow builds.
             c.DataVersion = 40;
             c.B153Bit1Flag = true;
         },
         80, 64},
        {"a short text table", [](PipeContext &) {}, 20, 0},
    };
    for (const auto &test : cases) {
        // Starts from firmware 30 rather than the usual 38, so that the plain case gives 49 rows
        // and each change is seen against it.
        PipeContext c = mirelda(30);
        test.change(c);
        EXPECT_EQ(instantRowCount(pipe(c), test.textFields), test.rows) << test.what;
    }
}

// A stat row with field i holding `value` (the rest 0).
QVariantList statRow(int i, const QVariant &value, int other = -1, const QVariant &otherValue = {})
{
    // Has 31 fields, so the index must lie in 0 to 30. A second field can be set for the rows
    // whose meaning depends on another cell: row 10 is a size code that is read by the kind of
    // tube in field 9.
    QVariantList fields(31, 0.0);
    fields[i] = value;
    if (other >= 0)
        fields[other] = otherValue;
    return fields;
}

// Each case gives one row of the static table and the line it must turn into. A value the row
// doesn't hold, a null QVariant, shows as "-" and not as 0 or as a switch that is off. Numbers
// that no integer can hold, such as 1e30 or NaN, have to be caught before they are converted,
// since in C++ that conversion is undefined.
TEST_F(ViewerParamsRules, StaticRows)
{
    const struct {
        const char *what;
        Change change;
        // The row is also the index of the field it reads, except for the heat of combustion: row
        // 28 takes its value from field 29.
        int row;
        // With a pitot tube, code 4 in field 10 means size 26 if field 9 is 1 and size 36 if it is
        // 0. Code 8 has no size and is shown as the plain number 8.0000.
        QVariantList fields;
        // The parts are the name, the value, what follows the value in the cell, and the unit that
        // ends the caption. Small coefficients are scaled and carry their power in the third part:
        // 0.0000625 becomes "0.625000" with "e-4". No line at all means that the row is hidden.
        std::optional<ParamLine> line; // name "N" given
    } cases[] = {
        {"density, automatic", [](PipeContext &c) { c.DensityInputPresent = true; }, 1, statRow(1, 0.68),
         ParamLine{"N", " autom.", ""}},
        {"atmospheric pressure unit", [](PipeContext &c) { c.AtmUnitText = "мм рт.ст."; }, 6, statRow(6, 750.0),
         ParamLine{"N", "750.000", "", ", мм рт.ст."}},
        {"cut-off unit", [](PipeContext &c) { c.DpUnitText = "кПа"; }, 7, statRow(7, 0.25),
         ParamLine{"N", "0.2500", "", ", кПа"}},
        {"ANNUBAR", [](PipeContext &c) { c.MeterKind = 2; }, 9, statRow(9, 1.0), ParamLine{"N", "ANNUBAR", ""}},
        {"ITABAR", [](PipeContext &c) { c.MeterKind = 2; }, 9, statRow(9, 0.0), ParamLine{"N", "ITABAR", ""}},
        {"ANNUBAR size 26", [](PipeContext &c) { c.MeterKind = 2; }, 10, statRow(10, 4.0, 9, 1.0),
         ParamLine{"N", "26", ""}},
        {"ITABAR size 36", [](PipeContext &c) { c.MeterKind = 2; }, 10, statRow(10, 4.0), ParamLine{"N", "36", ""}},
        {"ITABAR code beyond its sizes", [](PipeContext &c) { c.MeterKind = 2; }, 10, statRow(10, 8.0),
         ParamLine{"N", "8.0000", ""}},
        {"cells of an orifice hidden", [](PipeContext &) {}, 10, statRow(10, 4.0), std::nullopt},
        {"cells of the low range", [](PipeContext &c) { c.LowDpChannel = true; }, 9, statRow(9, 6.25),
         ParamLine{"N", "6.2500", ""}},
        {"cells from algorithm 7", [](PipeContext &c) { c.CalcAlgorithm = 7; }, 10, statRow(10, 25.0),
         ParamLine{"N", "25.000", ""}},
        {"switch point without low range", [](PipeContext &) {}, 11, statRow(11, 1.0), std::nullopt},
        {"flanged", [](PipeContext &) {}, 12, statRow(12, 1), ParamLine{"N", " фланцев.", ""}},
        {"angular", [](PipeContext &) {}, 12, statRow(12, 0), ParamLine{"N", " угловой", ""}},
        {"absolute", [](PipeContext &) {}, 13, statRow(13, 1),
         ParamLine{"N", QStringLiteral(" ") + russian.TxtAbsolute, ""}},
        {"roughness of a legacy board", [](PipeContext &c) { c.EquivRoughnessBoard = true; }, 14, statRow(14, 0.015625),
         ParamLine{"N", "0.01563", ""}},
        {"PBeta of method 0", [](PipeContext &) {}, 15, statRow(15, 0.0000625), ParamLine{"N", "0.625000", "e-4"}},
        {"PBeta of method 1", [](PipeContext &c) { c.CalcMethod = 1; }, 15, statRow(15, 1.0), std::nullopt},
        {"SBeta of a pitot tube", [](PipeContext &c) { c.PitotTube = true; }, 16, statRow(16, 3.7),
         ParamLine{"N", "3", ""}},
        {"SBeta of a pitot tube beyond any count", [](PipeContext &c) { c.PitotTube = true; }, 16, statRow(16, 1e30),
         ParamLine{"N", "-", ""}},
        {"SBeta of a pitot tube that is no number", [](PipeContext &c) { c.PitotTube = true; }, 16,
         statRow(16, std::numeric_limits<double>::quiet_NaN()), ParamLine{"N", "-", ""}},
        {"ITABAR code beyond any count", [](PipeContext &c) { c.MeterKind = 2; }, 10,
         statRow(10, -std::numeric_limits<double>::infinity()), ParamLine{"N", "0", ""}},
        {"SBeta of method 0", [](PipeContext &) {}, 16, statRow(16, 0.0000375), ParamLine{"N", "0.375000", "e-4"}},
        {"SBeta of old families", [](PipeContext &c) { c.DeviceFamily = FamilyCode::TarvenixCalc; }, 16,
         statRow(16, 1.0), std::nullopt},
        {"sleep on", [](PipeContext &) {}, 21, statRow(21, true), ParamLine{"N", " вкл.", ""}},
        {"a pressure kind the row holds none of", [](PipeContext &) {}, 13, statRow(13, QVariant()),
         ParamLine{"N", "-", ""}},
        {"a switch the row holds none of", [](PipeContext &) {}, 21, statRow(21, QVariant()), ParamLine{"N", "-", ""}},
        {"AcP of method 1", [](PipeContext &c) { c.CalcMethod = 1; }, 22, statRow(22, 4.5e-6),
         ParamLine{"Ae N", "4.500000", "e-6"}},
        {"BcS of a legacy board",
         [](PipeContext &c) {
             // On a legacy board the name gets the prefix "a1" and the cell shows 2.500000 without
             // a power, while the CcS case below keeps its "e-12".
             c.CalcMethod = 1;
             c.EquivRoughnessBoard = true;
         },
         26, statRow(26, 2.5e-9), ParamLine{"a1 N", "2.500000", ""}},
        {"CcS", [](PipeContext &c) { c.CalcMethod = 1; }, 27, statRow(27, 3.5e-12),
         ParamLine{"Ce N", "3.500000", "e-12"}},
        {"coefficients of method 0", [](PipeContext &) {}, 24, statRow(24, 1.0), std::nullopt},
        {"coefficients of old families", [](PipeContext &c) { c.DeviceFamily = FamilyCode::Tarvenix; }, 23,
         statRow(23, 0.5), ParamLine{"N", "0.5000", ""}},
        {"heat of combustion, higher",
         [](PipeContext &c) {
             // The row exists on board 27 and is hidden on board 20, as the last case shows. Its
             // caption is a fixed text that replaces the name from the table.
             c.BoardModel = 27;
             c.OpStFxp = 0x20;
         },
         28, statRow(29, 38.25), ParamLine{"Уд. Тсг. высшая, МДж/м3", "38.250", ""}},
        {"heat of combustion",
         [](PipeContext &c) {
             // Same row and value as the case above; only the caption changes with these two
             // settings.
             c.BoardModel = 27;
             c.OpStFxp = 0x21;
             c.CalorificForms = true;
         },
         28, statRow(29, 38.25), ParamLine{"Уд. теплота сгорания, МДж/м3", "38.250", ""}},
        {"no heat of combustion", [](PipeContext &) {}, 28, statRow(29, 38.25), std::nullopt},
    };
    for (const auto &test : cases) {
        PipeContext c = mirelda();
        test.change(c);
        EXPECT_EQ(staticParamLine(pipe(c), test.row, test.fields, QStringLiteral("N")), test.line) << test.what;
    }
    // A row without a name in the text table is left out even though its value is there.
    EXPECT_EQ(staticParamLine(pipe(mirelda()), 2, statRow(2, 1.0), QString()), std::nullopt) << "no name: not shown";
    // A table of 31 fields makes 28 rows, so the last one is the heat of combustion checked above.
    EXPECT_EQ(staticRowCount(31), 28);
}

// The caption opens with a blank and closes with either a blank or the unit. The unit brings its
// own comma, so nothing may be put between it and the name.
TEST_F(ViewerParamsRules, StaticCaptionsEndWithABlankOrTheUnit)
{
    PipeContext c = mirelda();
    c.AtmUnitText = QStringLiteral("кПа");
    const std::optional<ParamLine> plain = staticParamLine(pipe(c), 2, statRow(2, 1.25), QStringLiteral("CO2"));
    const std::optional<ParamLine> unit = staticParamLine(pipe(c), 6, statRow(6, 101.3), QStringLiteral("Атм."));
    // Both lines are dereferenced below, which is undefined for an empty optional, so the test has
    // to stop here if either is missing.
    ASSERT_TRUE(plain && unit);
    EXPECT_EQ(plain->caption(), QStringLiteral(" CO2 "));
    EXPECT_EQ(unit->caption(), QStringLiteral(" Атм., кПа"));
}

// A mgnov row with field i holding `value`.
QVariantList mgnovRow(std::initializer_list<std::pair<int, QVariant>> values)
{
    QVariantList fields(65, 0.0);
    // These fields hold text marks, not numbers. They start as a blank, which is why most expected
    // cells end in one, as in "2.5000 ".
    for (int mark : {2, 4, 6, 61, 62, 63})
        fields[mark] = QStringLiteral(" ");
    // Applied after the defaults, so a case can replace a mark: {2, "*"} makes the pressure of row
    // 1 read "5.5000*".
    for (const auto &[i, value] : values)
        fields[i] = value;
    return fields;
}

// Keeps a hidden row, nullopt, apart from a row that is shown with some text in its cell.
std::optional<QString> shownValue(const std::optional<ParamLine> &line)
{
    return line ? std::optional<QString>(line->cell()) : std::nullopt;
}

// Covers the number formats of the instantaneous rows and the marks after them. A duration is
// given in seconds: 3725 is 1 hour, 2 minutes and 5 seconds, or "01:02:05". A number beyond any
// count shows "-" and keeps its blank mark, while a value that is missing drops its mark as well.
TEST_F(ViewerParamsRules, InstantValues)
{
    const auto counter = [](PipeContext &c) {
        c.MeterKind = 1;
        c.DpFlowmeter = false;
        c.MeterCalibText = QStringLiteral("0.100");
        // A reading is joined from two fields, the high part times this modulus plus the low part:
        // 12 * 10000 + 1234.5 = 121234.5. The high part is first reduced by the modulus, so 10012
        // counts as 12 and gives 120001.5 with a low part of 1.5. A negative low part makes the
        // whole reading negative.
        c.MeterReadingModulus = 10000;
        c.MeterDigitsText = QStringLiteral("1");
    };
    const struct {
        const char *what;
        Change change;
        int row;
        QVariantList fields;
        std::optional<QString> cell;
    } cases[] = {
        {"counter reading", counter, 12, mgnovRow({{12, 1234.5}, {30, 12.0}}), "121234.5 "},
        {"negative counter reading", counter, 12, mgnovRow({{12, -1234.5}, {30, 12.0}}), "-121234.5 "},
        {"high part beyond the modulus", counter, 12, mgnovRow({{12, 1.5}, {30, 10012.0}}), "120001.5 "},
        {"orifice counter reading: two decimals", [](PipeContext &) {}, 12, mgnovRow({{12, 2.5}, {30, 3.0}}),
         "30002.50 "},
        {"flow rate not valid",
         [](PipeContext &c) {
             // With this option a flow rate of -1 stands for a value that is not valid and shows a
             // text instead of a number; the next case shows that 2.5 is formatted as usual.
             c.DpFlowmeter = false;
             c.B153Bit2Flag = true;
         },
         13, mgnovRow({{13, -1.0}}), "Данные не достоверны "},
        {"flow rate",
         [](PipeContext &c) {
             c.DpFlowmeter = false;
             c.B153Bit2Flag = true;
         },
         13, mgnovRow({{13, 2.5}}), "2.5000 "},
        {"energy not valid on board 26",
         [](PipeContext &c) {
             // The energy rows of board 26 need this bit, and without it the row is hidden. As
             // with the flow rate, -1 is shown as not valid.
             c.BoardModel = 26;
             c.Cmd8b96Bit1 = true;
         },
         55, mgnovRow({{55, -1.0}}), "Данные не достоверны "},
        {"energy on board 26",
         [](PipeContext &c) {
             c.BoardModel = 26;
             c.Cmd8b96Bit1 = true;
         },
         56, mgnovRow({{56, 12.345}}), "12.35 "},
        {"energy without the option", [](PipeContext &c) { c.BoardModel = 26; }, 55, mgnovRow({{55, 1.0}}),
         std::nullopt},
        {"pressure with its mark", [](PipeContext &) {}, 1, mgnovRow({{1, 5.5}, {2, "*"}}), "5.5000*"},
        {"volume with PQ's mark", [](PipeContext &) {}, 8, mgnovRow({{8, 100.0}, {62, "'"}}), "100.000'"},
        {"viscosity in millionths", [](PipeContext &) {}, 29, mgnovRow({{29, 1.5e-6}}), "1.5000000e-6"},
        {"general format in lower case", [](PipeContext &c) { c.CalcAlgorithm = 3; }, 32, mgnovRow({{32, 1.25e-5}}),
         "1.25e-05 "},
        {"duration", [](PipeContext &c) { c.DataVersion = 30; }, 47, mgnovRow({{47, 3725}}), "01:02:05 "},
        {"duration beyond any count", [](PipeContext &c) { c.DataVersion = 30; }, 47, mgnovRow({{47, 1e30}}), "- "},
        {"duration that is no number", [](PipeContext &c) { c.DataVersion = 30; }, 47,
         mgnovRow({{47, std::numeric_limits<double>::quiet_NaN()}}), "- "},
        {"high part beyond any count", counter, 12,
         mgnovRow({{12, 1.5}, {30, std::numeric_limits<double>::infinity()}}), "- "},
        {"a pressure the row holds none of, its mark with it", [](PipeContext &) {}, 1,
         mgnovRow({{1, QVariant()}, {2, "*"}}), "-"},
        {"a duration the row holds none of", [](PipeContext &c) { c.DataVersion = 30; }, 47,
         mgnovRow({{47, QVariant()}}), "-"},
        {"hidden marks", [](PipeContext &) {}, 4, mgnovRow({}), std::nullopt},
        {"month volume on board 20", [](PipeContext &) {}, 36, mgnovRow({}), std::nullopt},
        {"month volume on board 19", [](PipeContext &c) { c.BoardModel = 19; }, 36, mgnovRow({{36, 2.0}}), "2.0000 "},
        {"month volume with B153 bit 0", [](PipeContext &c) { c.MonthArchiveAvailable = true; }, 37,
         mgnovRow({{37, 2.0}}), "2.0000 "},
    };
    for (const auto &test : cases) {
        PipeContext c = mirelda();
        test.change(c);
        const ParamPipe p = pipe(c);
        // The density key is worked out from the same pipe and handed in, as the line depends on
        // it besides the row and the name.
        EXPECT_EQ(shownValue(instantParamLine(p, test.row, test.fields, QStringLiteral("N"), instantDensityKey(p))),
                  test.cell)
            << test.what;
    }
}

// The text table's name, here "N", is kept unless a rule replaces it or clears it, and a cleared
// name hides the row. Which rule applies depends on the firmware: row 9 keeps "N" on 37 and gets a
// fixed text from 38, and row 50 is named on 36 with Nak but hidden on 38.
TEST_F(ViewerParamsRules, InstantNames)
{
    const struct {
        const char *what;
        Change change;
        int row;
        std::optional<QString> name; // from the text row "N"
    } cases[] = {
        {"day volume from 38", [](PipeContext &) {}, 9, "Основной объем с начала текущих суток"},
        {"day volume before 38", [](PipeContext &c) { c.DataVersion = 37; }, 9, "N"},
        {"counter name on 37 of board 26",
         [](PipeContext &c) {
             c.DataVersion = 37;
             c.BoardModel = 26;
             c.DpFlowmeter = false;
         },
         12, "Показания счетчика"},
        {"counter name on an orifice", [](PipeContext &) {}, 12, "N"},
        {"constants from the day on 36 with bit 7",
         [](PipeContext &c) {
             // Bit 7 decides the meaning of row 47: with it the row counts time on constants, and
             // in the case below without it the total time of alarms.
             c.DataVersion = 36;
             c.NakEnabled = true;
             c.B163Bit7Flag = true;
         },
         47, "Длительность постановки на несанкц. константы с начала текущих суток"},
        {"alarm duration otherwise", [](PipeContext &) {}, 47,
         "Общая длительность аварийных ситуаций с начала текущих суток"},
        {"low flow on 37 of board 21, orifice",
         [](PipeContext &c) {
             // DpFlowmeter is left as it is, so the text speaks of P or dP being too low. The
             // counter case that follows clears it and gets a text about the flow rate, in row 51
             // instead of 48.
             c.DataVersion = 37;
             c.BoardModel = 21;
             c.B163ModeFlag = true;
         },
         48, "Длит. работы в сост., когда P или dP < НПИ с начала текущих суток"},
        {"low flow of a counter from 36",
         [](PipeContext &c) {
             c.DataVersion = 36;
             c.NakEnabled = true;
             c.DpFlowmeter = false;
         },
         51, "Длит. работы в сост., когда расход был ниже миним. с начала текущих суток"},
        {"power cut from 36",
         [](PipeContext &c) {
             c.DataVersion = 36;
             c.NakEnabled = true;
         },
         50, "Длительность отключения питания за текущие сутки"},
        {"power cut cleared from 38", [](PipeContext &c) { c.NakEnabled = true; }, 50, std::nullopt},
        {"row 52 cleared above 35", [](PipeContext &c) { c.DataVersion = 36; }, 52, std::nullopt},
        {"row 52 with bit 7",
         [](PipeContext &c) {
             // Row 52 is cleared on firmware 36 in the case above. On 30 it stays, and bit 7 gives
             // it the text about the past day.
             c.DataVersion = 30;
             c.B163Bit7Flag = true;
         },
         52, "Длительность постановки на несанкц. константы за прошлые сутки"},
        {"row 53 without isQ from 36", [](PipeContext &c) { c.DataVersion = 36; }, 53, std::nullopt},
        {"row 53 with isQ",
         [](PipeContext &c) {
             // Same firmware as the case above; the isQ flag of the pipe's run is what brings row
             // 53 back, under its own name.
             c.DataVersion = 36;
             c.IsQByRun[1] = true;
         },
         53, "N"},
        {"alarm rows of board 27 without the mode", [](PipeContext &c) { c.BoardModel = 27; }, 45, std::nullopt},
        {"energy with alarms",
         [](PipeContext &c) {
             // Board 27 hides alarm rows when the mode flag is off, as row 45 shows above, so the
             // flag is set here together with the energy bit and isQ.
             c.BoardModel = 27;
             c.Cmd8b96Bit1 = true;
             c.B163ModeFlag = true;
             c.IsQByRun[1] = true;
         },
         54, "Энергия с начала суток при  наличии авар. ситуаций, МДж"},
        {"energy rows of other boards keep their name", [](PipeContext &c) { c.IsQByRun[1] = true; }, 54, "N"},
        {"hour energy",
         [](PipeContext &c) {
             c.BoardModel = 29;
             c.Cmd8b96Bit1 = true;
         },
         59, "Энергия за прошлый час, МДж"},
    };
    for (const auto &test : cases) {
        PipeContext c = mirelda();
        test.change(c);
        const ParamPipe p = pipe(c);
        const std::optional<ParamLine> line =
            instantParamLine(p, test.row, mgnovRow({}), QStringLiteral("N"), instantDensityKey(p));
        // Compares the bare name and not the caption, so the blanks and units around it play no
        // part.
        EXPECT_EQ(line ? std::optional<QString>(line->name) : std::nullopt, test.name) << test.what;
    }
}

// Every family names the units of its differential pressure and pressure; the
// measuring kind and the other units only the families from 2 on.
TEST_F(ViewerParamsRules, UnitsInTheNamesOfEveryFamily)
{
    // All three texts are set from the start, so a unit that is absent from a name was left out by
    // the rule and not for want of a text.
    PipeContext c = mirelda();
    c.DpUnitText = QStringLiteral("кПа");
    c.PressureUnitText = QStringLiteral("МПа");
    c.PressureKindText = QStringLiteral("изб.");
    const ParamPipe p = pipe(c);
    // The density key is passed by hand, so both inputs can be tried on one pipe: key 0 names the
    // unit of row 1, key 2 leaves it out. The result is dereferenced unchecked, so only rows that
    // are shown may be asked for.
    const auto name = [&](const ParamPipe &of, int row, int densityKey) {
        return instantParamLine(of, row, mgnovRow({}), QStringLiteral("N"), densityKey)->name;
    };
    EXPECT_EQ(name(p, 1, 0), QStringLiteral("N, кПа"));
    EXPECT_EQ(name(p, 1, 2), QStringLiteral("N")) << "mass input";
    EXPECT_EQ(name(p, 3, 0),
              russian.TxtMeasure + QStringLiteral(" изб. ") + russian.TxtPressAbbr + QStringLiteral(",МПа"));
    EXPECT_EQ(name(p, 35, 0), QStringLiteral("N, МПа"));
    // From here the pipe is built anew from the changed context, as p was made for Mirelda. In
    // this family row 3 keeps its own name and adds just the unit, and row 35 gets none.
    c.DeviceFamily = FamilyCode::TarvenixCalc;
    EXPECT_EQ(name(pipe(c), 1, 0), QStringLiteral("N, кПа"));
    EXPECT_EQ(name(pipe(c), 3, 0), QStringLiteral("N, МПа"));
    EXPECT_EQ(name(pipe(c), 35, 0), QStringLiteral("N"));
}

TEST_F(ViewerParamsRules, ATarvenixPipeShowsRowsOneThreeFiveAndSevenToEleven)
{
    // Starts from a default context instead of mirelda(), so no firmware, board or option of that
    // family can bring in a row.
    PipeContext c;
    c.DeviceFamily = FamilyCode::TarvenixCalc;
    const ParamPipe p = pipe(c);
    QList<int> shown;
    const int count = instantRowCount(p, 72);
    // Rows run from 1 to the count inclusive. The row of zeros is enough, since only whether a
    // line comes back is recorded; 2, 4 and 6 are the places of the marks and must stay hidden.
    for (int i = 1; i <= count; ++i)
        if (instantParamLine(p, i, mgnovRow({}), QStringLiteral("N"), 0))
            shown.append(i);
    EXPECT_EQ(shown, (QList<int>{1, 3, 5, 7, 8, 9, 10, 11}));
}

} // namespace
} // namespace qm::viewer
