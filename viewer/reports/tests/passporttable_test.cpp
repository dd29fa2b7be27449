// The seventeen rows of the daily and instant passports for one pipeline gas, by the
// controller's settings and language, and RepHead made anew with them.
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/passporttable.h"

#include "testsupport/pdf.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// PV1 .. PV21: the gas of the uncertainty module's own test.
constexpr AnalysisValues kPipelineGas{0.02,  0.8,   0.12, 0.15, 0.003, 0.03, 0.025, 0.9,  94.5,  0.452, 3.0,
                                      38.9,  0.705, 50.86, 0.998, 100.0, 60.0, 2.1,   35.08, 0.585, 0.01};

class PassportTable : public ::testing::Test {
  protected:
    // The expected cells are written with a decimal point, so the separator is fixed before each
    // test body. The destructor clears it again, which keeps the point from reaching later tests
    // of the same process.
    PassportTable() { format::setDecimalSeparator(u'.'); }
    ~PassportTable() override { format::setDecimalSeparator({}); }

    // A test names just the setting it varies; a field left out keeps the default of
    // ChromPassportSettings.
    static QList<PassportTableRow> rowsOf(const AnalysisValues &pv, ChromPassportSettings settings = {},
                                          UiLanguage language = UiLanguage::Russian)
    {
        return SelvoRepRows(pv, settings, InitLanguageTexts(language));
    }
};

TEST_F(PassportTable, MolarFractionsAndPropertiesWithTheirUncertainties)
{
    const QList<PassportTableRow> rows = rowsOf(kPipelineGas);
    // Fatal, because the loop below indexes both lists up to kPassportTableRows.
    ASSERT_EQ(rows.size(), kPassportTableRows);
    // The rows do not follow the order of the PV fields: methane, in row 1, is PV9 (94.5), ethane
    // is PV11 (3.0) and hexane with the heavier components, in row 9, is PV1 (0.02). Decimals
    // depend on the row too: the lower calorific value and the Wobbe number print four, the higher
    // calorific value five.
    const QList<PassportTableRow> expected{
        {"молярная доля, % метана (CH4)", "94.50000%", "0.00366%"},
        {"молярная доля, % этана (C2H6)", "3.00000%", "0.00055%"},
        {"молярная доля, % пропана (C3H8)", "0.80000%", "0.00027%"},
        {"молярная доля, % i-бутана (i-C4H10)", "0.12000%", "0.00009%"},
        {"молярная доля, % n-бутана (n-C4H10)", "0.15000%", "0.00011%"},
        {"молярная доля, % нео- пентана (neo-C5H12)", "0.00300%", "0.00001%"},
        {"молярная доля, % i-пентана (i-C5H12)", "0.03000%", "0.00004%"},
        {"молярная доля, % n-пентана (n-C5H12)", "0.02500%", "0.00004%"},
        {"молярная доля, % гексана и более тяжёлых составляющих", "0.02000%", "0.00003%"},
        {"молярная доля, % диоксида углерода (CO2)", "0.45200%", "0.00019%"},
        {"Суммарная молярная доля, % азот+кислород (N2 + O2)", "0.90000%", "0.00028%"},
        {"Теплота сгорания низшая при 20°С и 101,325 кПа", "35.0800 Мдж/м3", "0.04120%"},
        {"Число Воббе высшее при 20°С и 101,325 кПа", "50.8600 Мдж/м3", "0.06296%"},
        {"Абсолютная плотность при 20°С", "0.70500 кг/м3", "0.00060%"},
        {"Удельная Тсг высшая <реального газа>", "38.90000 Мдж/м3", "0.04521%"},
        {"Фактор сжимаемости", "0.99800", "-"},
        {"Относительная плотность <реального газа>", "0.58500", "0.00050%"},
    };
    for (int i = 0; i < kPassportTableRows; ++i) {
        EXPECT_EQ(rows[i].Field1, expected[i].Field1) << "row " << i + 1;
        EXPECT_EQ(rows[i].Value1, expected[i].Value1) << "row " << i + 1;
        EXPECT_EQ(rows[i].Field2, expected[i].Field2) << "row " << i + 1;
    }
}

TEST_F(PassportTable, SettingsAndEdgeCases)
{
    // Volume fractions: the fraction word, and row 11 in lower case after the sum word.
    QList<PassportTableRow> rows = rowsOf(kPipelineGas, {.concUnit = 1});
    EXPECT_EQ(rows[0].Field1, "объемная часть, % метана (CH4)");
    EXPECT_EQ(rows[10].Field1, "Суммарная объемная часть, % азот+кислород (N2 + O2)");
    rows = rowsOf(kPipelineGas, {.concUnit = 1}, UiLanguage::English);
    EXPECT_EQ(rows[10].Field1, "Aggregate volume part, %nitrogen+oxygen (N2 + O2)");

    // By GOST: every uncertainty a dash, the values as they were.
    const QList<PassportTableRow> iso = rowsOf(kPipelineGas);
    // Compared with the rows under default settings, so a change of method that also altered a
    // printed value would show.
    rows = rowsOf(kPipelineGas, {.calc = 1});
    for (int i = 0; i < kPassportTableRows; ++i) {
        EXPECT_EQ(rows[i].Field2, "-") << "row " << i + 1;
        EXPECT_EQ(rows[i].Value1, iso[i].Value1) << "row " << i + 1;
    }

    // A zero fraction, a negative one.
    AnalysisValues gas = kPipelineGas;
    // Index 4 is PV5, neo-pentane, printed in row 6; index 7 is PV8, nitrogen with oxygen, printed
    // in row 11. The negative fraction keeps its sign in the value cell while its uncertainty
    // reads zero.
    gas[4] = 0;
    gas[7] = -0.05;
    rows = rowsOf(gas);
    EXPECT_EQ(rows[5].Value1, "0.00000%");
    EXPECT_EQ(rows[5].Field2, "0.00000%");
    EXPECT_EQ(rows[10].Value1, "-0.05000%");
    EXPECT_EQ(rows[10].Field2, "0.00000%");

    // Kilocalories: the unit word, and U(W) of the module, in MJ/m3.
    gas = kPipelineGas;
    // The same gas in kilocalories: at 4.1868 kJ each, 9291 kcal is about 38.90 MJ and 12148 kcal
    // about 50.86 MJ.
    gas[kHigherCalorificField] = 9291;
    gas[kWobbeField] = 12148;
    gas[kLowerCalorificField] = 8379;
    rows = rowsOf(gas, {.heatUnit = 1});
    EXPECT_EQ(rows[11].Value1, "8379.0000 ккал/м3");
    EXPECT_EQ(rows[12].Value1, "12148.0000 ккал/м3");
    EXPECT_EQ(rows[14].Value1, "9291.00000 ккал/м3");
    // The cell must equal what the module gives when told the heat unit, and the literal below
    // pins the number itself, the same 0.06296% that the gas in megajoules gets.
    EXPECT_EQ(rows[12].Field2,
              format::asprintf("%.5f", *GasUncertainties(GasAnalysisOf(gas, 1)).wobbe) + u'%');
    EXPECT_EQ(rows[12].Field2, "0.06296%"); // 0.0629577245

    // No relative density: no Wobbe uncertainty, and nothing reads inf or nan.
    gas = kPipelineGas;
    // A zero here would be a divisor for the Wobbe number, so that uncertainty becomes a dash,
    // while row 17 keeps its own.
    gas[kRelativeDensityField] = 0;
    rows = rowsOf(gas);
    EXPECT_EQ(rows[12].Field2, "-");
    EXPECT_EQ(rows[16].Field2, "0.00050%");
    for (const PassportTableRow &row : rows)
        for (const QString &cell : {row.Value1, row.Field2})
            EXPECT_FALSE(cell.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                         cell.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
                << cell.toStdString();
}

TEST_F(PassportTable, RepHeadHoldsTheSeventeenRowsAfterEveryCall)
{
    // Declared before the tables, so the folder is removed after the database object in it is
    // gone.
    QTemporaryDir folder;
    WorkTables work{tables::Database(folder.path())};
    const QList<PassportTableRow> rows = rowsOf(kPipelineGas);
    SelvoRep(work, rows);
    // The second call shows that rows are replaced: appending would leave 34 of them instead of
    // 17.
    SelvoRep(work, rows);
    // Sorting by rowid gives the order of insertion, so the first and last lines also check the
    // order of the rows. SkipEmptyParts keeps a final line break from counting as a row.
    const QStringList stored = qm::test::runReader(
                                   QStringLiteral("sqlite3"),
                                   {QDir(folder.path()).filePath(QStringLiteral("RepHead.DB")),
                                    QStringLiteral("SELECT Field1, Value1, Field2 FROM RepHead ORDER BY rowid")})
                                   .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(stored.size(), kPassportTableRows);
    EXPECT_EQ(stored.front(), "молярная доля, % метана (CH4)|94.50000%|0.00366%");
    EXPECT_EQ(stored.back(), "Относительная плотность <реального газа>|0.58500|0.00050%");
}

} // namespace
} // namespace qm::viewer
