// The built "Types" tables: their layouts as sqlite3 reads them, the lines that the
// viewer's decoders and the adapter compose from their rows, and where their texts
// come from.
#include "adapter/events/alarmtexts.h"
#include "common/alarmtables.h"
#include "common/interventiontables.h"
#include "common/securitytables.h"
#include "common/types/tests/builttypes.h"
#include "common/types/typessource.h"
#include "platform/format/regional.h"
#include "platform/tables/query.h"
#include "testsupport/typestables.h"
#include "viewer/core/alarmdecoder.h"
#include "viewer/core/interventiondecoder.h"
#include "viewer/core/securitydecoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::types {
namespace {

using built::builtTypes;
using built::sourceDir;
using built::sqlite;

// A function that returns a value can't use ASSERT, so a file that doesn't open records a failure
// and gives an empty list, which then differs from the lines made. Empty lines are dropped, so the
// newline at the end of the file adds no entry.
QStringList goldenLines(const QString &name)
{
    QFile file(sourceDir() + QStringLiteral("/tests/golden/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Compares with a golden file; on a difference the lines made are left in the build
// tree beside it, to compare.
void expectGolden(const QString &name, const QStringList &made)
{
    const QStringList golden = goldenLines(name);
    if (made == golden)
        return;
    // The file is an aid for the comparison: if it can't be written, the failures below are still
    // reported.
    QFile actual(qEnvironmentVariable("QUELMAR_BINARY_DIR") + QStringLiteral("/") + name + QStringLiteral(".actual"));
    if (actual.open(QIODevice::WriteOnly))
        actual.write((made.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    int shown = 0;
    // The loop runs to the end of the longer list, and value() gives an empty text past the end of
    // the shorter one, so lines missing or added at the end show up too. One inserted line shifts
    // all that follow it, hence the stop after ten differences.
    for (qsizetype i = 0; i < std::max(made.size(), golden.size()) && shown < 10; ++i) {
        const QString want = golden.value(i), got = made.value(i);
        if (want != got) {
            ADD_FAILURE() << "line " << i + 1 << "\n  golden: " << qPrintable(want)
                          << "\n  made:   " << qPrintable(got);
            ++shown;
        }
    }
    ADD_FAILURE() << made.size() << " lines made, " << golden.size() << " golden; all made lines in "
                  << qPrintable(actual.fileName());
}

TEST(TypesTablesSchema, TheBuildMakesEveryTableWithTheFieldsOfItsReaders)
{
    QStringList made;
    // The tables come from the folder rather than from the layouts, so a table the golden list
    // doesn't name is a difference as well.
    for (const QString &file : QDir(builtTypes()).entryList({QStringLiteral("*.DB")}, QDir::Files)) {
        // Drops the three characters of ".DB" to leave the table name.
        const QString table = file.chopped(3);
        for (const QString &column : sqlite(table, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
            const QStringList info = column.split(QLatin1Char('\t')); // cid, name, type, ...
            made.append(table + "\t" + info[1] + "\t" + info[2]);
        }
    }
    QStringList golden = goldenLines(QStringLiteral("schema.txt"));
    // The folder lists its tables by name, the golden list in the readers' order; the
    // fields of a table keep theirs.
    const auto byTable = [](const QString &a, const QString &b) {
        return a.section('\t', 0, 0) < b.section('\t', 0, 0);
    };
    // Fields of one table compare as equal here, and std::sort could mix them; the stable sort
    // keeps their order, so two swapped fields still fail the test. Both lists need the same
    // comparison to line up.
    std::stable_sort(golden.begin(), golden.end(), byTable);
    std::stable_sort(made.begin(), made.end(), byTable);
    EXPECT_EQ(made, golden);
}

TEST(TypesTablesSchema, EveryTextHasItsTwinInTheNextLanguage)
{
    for (const TypesLayout &layout : typesLayouts()) {
        if (layout.rowPerLanguage())
            continue; // their languages are rows: TypesParamLists checks them
        // The source rows are counted after their key cells expand, as the table has one row for
        // each key. If the query gives no line, value(0) is an empty text and the comparison fails
        // without a crash.
        EXPECT_EQ(sqlite(layout.table, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(layout.table)).value(0),
                  QString::number(readTypesSource(layout, sourceFile(sourceDir() + "/source", layout)).size()))
            << qPrintable(layout.table);
        for (const QString &column : layout.textColumns) {
            // Each language is checked against the one before it, so the checks form a chain: with
            // a third language, a text in the first requires the second, and that one the third.
            for (qsizetype i = 1; i < layout.languages.size(); ++i) {
                const QString text = column + layout.languages[i - 1], twin = column + layout.languages[i];
                // A missing twin may be stored as NULL or as an empty text, and coalesce counts
                // both. A NULL in the first column makes the comparison NULL, so that row is not
                // counted.
                const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" <> '' AND "
                                                   "coalesce(\"%3\", '') = ''")
                                        .arg(layout.table, text, twin);
                EXPECT_EQ(sqlite(layout.table, sql), QStringList{"0"}) << qPrintable(layout.table + "." + twin);
            }
        }
    }
}

// --- The lines the readers compose ---------------------------------------------------

viewer::PipeContext pipeOf(FamilyCode family, int dataVersion)
{
    // The units are fixed, so the composed lines depend on the table row, the family and the data
    // version. The units of pressure and of differential pressure differ, and a line that took the
    // wrong one would not match the golden file.
    viewer::PipeContext pipe;
    pipe.DeviceFamily = family;
    pipe.DataVersion = dataVersion;
    pipe.PressureUnitText = QStringLiteral("кгс/см2");
    pipe.TempUnitText = QStringLiteral("°C");
    pipe.DpUnitText = QStringLiteral("кгс/м2");
    pipe.MassOrVolUnit = QStringLiteral("м3");
    pipe.MeterDigitsText = QStringLiteral("2");
    return pipe;
}

// SetUp installs the built tables under a temporary home, and types() opens the database from
// there, so the readers work on a copy laid out as they expect it.
class TypesTablesLines : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The separator is shared by the whole process. The golden lines are written with a comma,
        // so it is set here whatever the regional settings say, and TearDown resets it for the
        // tests that follow.
        format::setDecimalSeparator(QLatin1Char(','));
        // A fatal failure in SetUp keeps the test body from running, so no reader is tried without
        // its tables.
        ASSERT_TRUE(test::installTypesTables(home_.path()));
    }
    void TearDown() override { format::setDecimalSeparator({}); }

    tables::Database types() const { return tables::Database(home_.path() + QStringLiteral("/Types")); }

    // The rows of a table in stored order.
    tables::Query rows(const QString &table) const
    {
        // The golden files are compared line by line, and SQL promises no order without ORDER BY.
        tables::Query query(types(), QStringLiteral("SELECT * FROM {%1} ORDER BY rowid").arg(table));
        query.open();
        return query;
    }

    QString text(const QString &table, const QString &key, int value, const QString &column) const
    {
        // Names of tables and columns can't be bound as parameters, so they go into the statement
        // text, and the value alone is bound. A code without a row gives an empty text, not a
        // failure.
        tables::Query query(types(), QStringLiteral("SELECT %1 FROM {%2} WHERE %3 = ?").arg(column, table, key),
                            {value});
        query.open();
        return query.rowCount() > 0 ? query.field(0).asString() : QString();
    }

    QTemporaryDir home_;
};

// A table together with the pipe settings under which its rows are decoded.
struct Reader {
    const char *table;
    FamilyCode family;
    int dataVersion;
    bool brastow = false;
};

// A sample avar record: parameter type 1 of the Tarvenix family (temperature), the
// first parameter otherwise, the value 12.34, value byte 0, no parameter number.
TEST_F(TypesTablesLines, TheDecodersComposeTheGoldenLinesFromEveryRow)
{
    const Reader alarmTables[] = {{"TypeAv", FamilyCode::Tarvenix, 20},
                                  {"TypeAvk", FamilyCode::MireldaProtocol, 30},
                                  {"TypeAvk45", FamilyCode::MireldaProtocol, 45},
                                  {"TypeAvCv", FamilyCode::Cosvari, 30}};
    // TypeVm and TypeVmR have the same family and data version; the brastow flag is what tells
    // their pipes apart. TypeVmk and TypeVmk45 differ by the data version.
    const Reader interventionTables[] = {
        {"TypeVm", FamilyCode::Tarvenix, 20},           {"TypeVmU", FamilyCode::TarvenixCalc, 20},
        {"TypeVmR", FamilyCode::Tarvenix, 20, true},    {"TypeVmk", FamilyCode::MireldaProtocol, 30},
        {"TypeVmk45", FamilyCode::MireldaProtocol, 45}, {"TypeVmCv", FamilyCode::Cosvari, 30}};
    const Reader securityTables[] = {{"TypeBezopMR", FamilyCode::MireldaProtocol, 30},
                                     {"TypeBezopCv", FamilyCode::Cosvari, 30},
                                     {"TypeBezMR", FamilyCode::MireldaProtocol, 30}};
    const viewer::LangTexts words = viewer::InitLanguageTexts(UiLanguage::Russian);
    QStringList made;
    for (const Reader &reader : alarmTables) {
        const viewer::PipeContext pipe = pipeOf(reader.family, reader.dataVersion);
        for (tables::Query row = rows(reader.table); !row.eof(); row.next()) {
            viewer::AvarDecodeArgs args;
            args.AlarmCode = row.field("Type").asInt();
            // Outside the Tarvenix family the parameter type is the high byte of the code: 0x87
            // gives 0, and 0x187 would give 1.
            args.T_PARAM = std::int16_t(reader.family == FamilyCode::Tarvenix ? 1 : args.AlarmCode >> 8);
            args.AlarmValue = 12.34;
            args.N_Par = 255;
            args.Case1 = row.field("Case1").asString();
            args.Case2 = row.field("Case2").asString();
            // These two texts are looked up in tables of their own, by the parameter type and by
            // the value byte, because the alarm row holds just the case texts.
            args.Param = text(QStringLiteral("TYPEPAR"), QStringLiteral("TYPE"), args.T_PARAM, QStringLiteral("Param"));
            args.Syst = text(QStringLiteral("TYPESYS"), QStringLiteral("BVAL"), args.Bval, QStringLiteral("Syst"));
            made.append(QStringLiteral("%1\t%2\t%3")
                            .arg(reader.table)
                            .arg(args.AlarmCode)
                            .arg(viewer::DecodeAlarmRecord(args, pipe, words).DecodedText));
        }
    }
    for (const Reader &reader : interventionTables) {
        // Not const, unlike in the other two loops: the Brastow flag is set on it before the rows
        // are decoded.
        viewer::PipeContext pipe = pipeOf(reader.family, reader.dataVersion);
        pipe.IsBrastow = reader.brastow;
        for (tables::Query row = rows(reader.table); !row.eof(); row.next()) {
            viewer::VmeshDecodeArgs args;
            args.Ch_Par = std::int16_t(row.field("CH_PAR").asInt());
            args.Sval1 = 1.5;
            args.Sval2 = 2.5;
            const viewer::InterventionTexts texts =
                viewer::DecodeInterventionValue(args, row.field("Param").asString(), pipe, words);
            made.append(QStringLiteral("%1\t%2\t%3").arg(reader.table).arg(args.Ch_Par).arg(texts.DecodedParamName));
        }
    }
    for (const Reader &reader : securityTables) {
        const viewer::PipeContext pipe = pipeOf(reader.family, reader.dataVersion);
        for (tables::Query row = rows(reader.table); !row.eof(); row.next()) {
            viewer::BezopDecodeArgs args;
            args.Nit = 255;
            args.Cod = row.field("Type").asInt();
            args.Name = QStringLiteral("Опер");
            args.Case1 = row.field("CASE1").asString();
            made.append(QStringLiteral("%1\t%2\t%3")
                            .arg(reader.table)
                            .arg(args.Cod)
                            .arg(viewer::DescribeSecurityObject(args, pipe).DecodedText));
        }
    }
    // One golden file holds all three kinds in the order of the loops above, so reordering the
    // reader lists or the rows of a table changes the result as much as a new text does.
    expectGolden(QStringLiteral("lines.txt"), made);
}

// The alert text of ContAv and the alarm window: a value code, code 7 and its start
// 0x87 with their system event, and a plain code, of each family's alarm table.
TEST_F(TypesTablesLines, TheAdapterComposesTheGoldenAlertTexts)
{
    struct Alarm {
        int family;
        int code;
    };
    // The high bit marks the start of an alarm: 0x87 is 0x80 + 7. The golden file has the codes in
    // decimal, so 0x87 stands there as 135.
    const Alarm alarms[] = {{0, 0x80}, {0, 7}, {0, 0x87}, {0, 2}, {2, 0x80}, {2, 7},
                            {2, 0x87}, {2, 5}, {3, 0x82}, {3, 7}, {3, 0x87}, {3, 2}};
    QStringList made;
    for (const Alarm &alarm : alarms) {
        adapter::StoredAlarm stored;
        stored.family = alarm.family;
        stored.code = alarm.code;
        stored.parameter = 1;
        stored.value = 12.34f;
        stored.valueByte = 1;
        // The texts are fetched by family and code first, and alarmText() then puts the parameter,
        // value and value byte of the stored alarm into them.
        const adapter::AlarmCaseTexts texts = adapter::alarmCaseTexts(types(), alarm.family, alarm.code);
        // The table name comes from alarmTextTable(), so the golden file also pins which table
        // each family uses.
        made.append(QStringLiteral("%1\t%2\t%3")
                        .arg(adapter::alarmTextTable(alarm.family))
                        .arg(alarm.code)
                        .arg(adapter::alarmText(stored, texts)));
    }
    expectGolden(QStringLiteral("alerts.txt"), made);
}

} // namespace
} // namespace qm::types
