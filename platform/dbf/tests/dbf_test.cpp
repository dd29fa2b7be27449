/*
 * Tests the table files from two sides: what this code writes is read back both by itself and by
 * the Python module dbfread. The Twins fixture fills a database table with limits, blanks and
 * ordinary values, exports it as a DBF file and follows appends and edits in it. The Dbf tests
 * work on bare tables: round trips by type, refused values and layouts, and files damaged byte by
 * byte. Tests that use dbfread need Python and the module on the machine.
 */
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"
#include "platform/tables/database.h"
#include "testsupport/errorkind.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace qm::dbf {
namespace {

using TF = tables::FieldType;

constexpr auto kindOf = qm::test::errorKindOf<Error>;

// Debian's python3-dbfread, a reader independent of this code. Each value comes back
// tagged with the Python type it was read as: ["int", "12"], ["float", "0.1"],
// ["str", ...], ["datetime", "2024-02-29T09:00:00.123000"], ["date", ...], ["bool", true].
// dbfread looks for a memo file whenever a table has a B field, because dBASE uses B
// for binary memos; in a Visual FoxPro table B is a double, which it reads as such once
// told that there is no memo file.
QJsonObject readWithDbfread(const QString &path)
{
    // A Python datetime is also a date, so the tag uses the exact type name to keep the two apart.
    // repr() writes a float with the digits that identify it, and strict decoding makes a wrong
    // byte an error instead of a substitute character.
    static const char *script = R"(
import datetime, json, sys, dbfread
table = dbfread.DBF(sys.argv[1], char_decode_errors='strict', ignore_missing_memofile=True)
def tagged(value):
    if value is None or isinstance(value, bool):
        return None if value is None else ['bool', value]
    if isinstance(value, (datetime.date, datetime.datetime)):
        return [type(value).__name__, value.isoformat()]
    return [type(value).__name__, repr(value) if isinstance(value, float) else str(value)]
print(json.dumps({'version': table.header.dbversion, 'encoding': table.encoding,
                  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
                  'rows': [[tagged(v) for v in row.values()] for row in table]}))
)";
    // The system's Python, where the Debian package installs the module.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess process;
    // With -c the script is the program, so the path arrives as sys.argv[1].
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // These checks do not stop the function, which has a value to return. If Python fails, the
    // result is an empty object and the comparisons in the test fail as well.
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QJsonArray tagged(const char *type, const QString &text)
{
    return {QString::fromLatin1(type), text};
}

// JSON text, so that a failure shows what was read.
std::string json(const QJsonValue &value)
{
    // A QJsonDocument holds an array or an object at its top, so the value is wrapped in an array
    // to allow single values and null.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

class Twins : public ::testing::Test {
  protected:
    // Long names as the current-value table has them, and one field of every type.
    const tables::FieldList layout = {
        {QStringLiteral("N_QorNit"), TF::Long},
        {QStringLiteral("Nitka"), TF::Short},
        {QStringLiteral("StatusC"), TF::Word},
        {QStringLiteral("AlarmSit"), TF::Int64},
        {QStringLiteral("CurrentHourTeploTotal"), TF::Float},
        {QStringLiteral("CurrentHourTeploTotal2"), TF::Float},
        {QStringLiteral("E_mass"), TF::Logical},
        {QStringLiteral("NameNit"), TF::Alpha, 16},
        {QStringLiteral("KontrH"), TF::Time},
        {QStringLiteral("Dat"), TF::Timestamp},
    };

    // Leaves three posted rows: one at the limits of its types, one blank, and one with three
    // fields set, whose key 21410 is looked up later.
    void SetUp() override
    {
        database.create(QStringLiteral("mgnov"), layout);
        tables::Table table = database.open(QStringLiteral("mgnov"));
        table.append();
        // The limits give the longest texts: "-2147483648" takes all 11 places of its Numeric
        // field and "65535" all 5.
        table.field("N_QorNit").setInt(std::numeric_limits<qint32>::min());
        table.field("Nitka").setInt(-32768);
        table.field("StatusC").setInt(65535);
        table.field("AlarmSit").setInt64(std::numeric_limits<qint64>::max());
        table.field("CurrentHourTeploTotal").setDouble(0.1);
        table.field("CurrentHourTeploTotal2").setDouble(-1.25e-9);
        table.field("E_mass").setBool(true);
        table.field("NameNit").setString(QString::fromUtf8("Нитка «Юг» №2"));
        table.field("KontrH").setTime(QTime(10, 0, 5));
        // A leap day with milliseconds, so that an error in the Julian day or a time cut to
        // seconds would show.
        table.field("Dat").setDateTime(QDateTime(QDate(2024, 2, 29), QTime(9, 0, 0, 123)));
        table.post();
        table.append(); // a row of blanks
        table.post();
        table.append();
        table.field("N_QorNit").setInt(21410);
        table.field("E_mass").setBool(false);
        table.field("Dat").setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
        table.post();
    }

    QTemporaryDir dir;
    // Declared after dir because it is built from the path of dir. Members are destroyed in
    // reverse order, so the database goes before its folder is removed.
    tables::Database database{dir.path()};
};

TEST_F(Twins, ATwinIsReadBackByDbfread)
{
    tables::Table table = database.open(QStringLiteral("mgnov"));
    const QString path = twinPath(dir.path(), QStringLiteral("mgnov"));
    exportTwin(table, path);

    const QJsonObject read = readWithDbfread(path);
    // The logical, text and number fields alone would give 0x03; the B and T fields make it a
    // Visual FoxPro file.
    EXPECT_EQ(read[QStringLiteral("version")].toInt(), 0x30);
    EXPECT_EQ(read[QStringLiteral("encoding")].toString(), QStringLiteral("cp1251"));
    // Names are cut to ten characters in upper case. The two long names would both become
    // CURRENTHOU, so the second one ends in a digit instead, CURRENTHO1. The 64-bit number gets N
    // with 20 places and the time of day becomes text of 8.
    const QJsonArray expectedFields = {
        QJsonArray{"N_QORNIT", "N", 11, 0}, QJsonArray{"NITKA", "N", 6, 0},      QJsonArray{"STATUSC", "N", 5, 0},
        QJsonArray{"ALARMSIT", "N", 20, 0}, QJsonArray{"CURRENTHOU", "B", 8, 0}, QJsonArray{"CURRENTHO1", "B", 8, 0},
        QJsonArray{"E_MASS", "L", 1, 0},    QJsonArray{"NAMENIT", "C", 16, 0},   QJsonArray{"KONTRH", "C", 8, 0},
        QJsonArray{"DAT", "T", 8, 0},
    };
    EXPECT_EQ(json(read[QStringLiteral("fields")]), json(expectedFields));
    const QJsonArray rows = read[QStringLiteral("rows")].toArray();
    // Stops the test here on a mismatch, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray first = {
        tagged("int", QStringLiteral("-2147483648")),
        tagged("int", QStringLiteral("-32768")),
        tagged("int", QStringLiteral("65535")),
        tagged("int", QStringLiteral("9223372036854775807")),
        tagged("float", QStringLiteral("0.1")),
        tagged("float", QStringLiteral("-1.25e-09")),
        QJsonArray{"bool", true},
        tagged("str", QString::fromUtf8("Нитка «Юг» №2")),
        tagged("str", QStringLiteral("10:00:05")),
        tagged("datetime", QStringLiteral("2024-02-29T09:00:00.123000")),
    };
    EXPECT_EQ(json(rows[0]), json(first));
    // Blank fields: nothing for numbers, logicals and date-times, an empty text; a
    // binary double has no blank and reads 0.
    const QJsonArray blank = {QJsonValue(),
                              QJsonValue(),
                              QJsonValue(),
                              QJsonValue(),
                              tagged("float", QStringLiteral("0.0")),
                              tagged("float", QStringLiteral("0.0")),
                              QJsonValue(),
                              tagged("str", QString()),
                              tagged("str", QString()),
                              QJsonValue()};
    EXPECT_EQ(json(rows[1]), json(blank));
    // The last millisecond of a day must neither round up nor move to the next date.
    EXPECT_EQ(json(rows[2].toArray()[9]), json(tagged("datetime", QStringLiteral("1999-12-31T23:59:59.999000"))));
    // False has to come back as false, not as the blank of the row before.
    EXPECT_EQ(json(rows[2].toArray()[6]), json(QJsonArray{"bool", false}));
}

TEST_F(Twins, RowsAreAppendedAndEditedInPlace)
{
    tables::Table table = database.open(QStringLiteral("mgnov"));
    const QString path = twinPath(dir.path(), QStringLiteral("MGNOV"));
    exportTwin(table, path);
    // Opened for reading and writing by default, which the append and update below need.
    Table twin = Table::open(twinPath(dir.path(), QStringLiteral("MGNOV")));
    ASSERT_EQ(twin.rowCount(), 3);

    // The row just posted in the table joins the twin.
    table.append();
    table.field("N_QorNit").setInt(30);
    table.field("NameNit").setString(QStringLiteral("appended"));
    table.post();
    // Comes after post(), while the new row is still the current one of the table.
    twin.append(twinValues(table), Fit::SkipUnfit);
    // One row per pipe: found by its key and rewritten.
    const qint64 found = twin.locate(QStringLiteral("n_qornit"), 21410);
    // Rows count from 0, so this is the third row. The lower-case name shows that the case of a
    // field name does not matter.
    ASSERT_EQ(found, 2);
    // update() replaces the whole record, so the old values are read first and only the name,
    // field 7, is changed.
    QVariantList values = twin.row(found);
    values[7] = QStringLiteral("edited");
    twin.update(found, values);
    // No row has this key, so the search runs through all four and gives -1.
    EXPECT_EQ(twin.locate(QStringLiteral("N_QorNit"), 99), -1);

    // The twin is still open here; Python sees the changes because each of them ends with a flush.
    const QJsonArray rows = readWithDbfread(path)[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].toArray()[7].toArray(), tagged("str", QStringLiteral("edited")));
    EXPECT_EQ(rows[2].toArray()[0].toArray(), tagged("int", QStringLiteral("21410")));
    EXPECT_EQ(rows[3].toArray()[7].toArray(), tagged("str", QStringLiteral("appended")));
    // A Numeric field without decimals yields qlonglong, so the int 30 comes back in that type.
    EXPECT_EQ(Table::open(path, Table::Access::Read).row(3).at(0), QVariant(qlonglong(30)));
}

TEST(Dbf, EveryTypeRoundTripsAndAPlainLayoutIsDbase3)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.dbf"));
    // None of these five types is binary, so the file must carry version 0x03 without the extra
    // header area.
    const QList<FieldDef> plain = {{QStringLiteral("Name"), FieldType::Character, 5},
                                   {QStringLiteral("Qty"), FieldType::Numeric, 8, 3},
                                   {QStringLiteral("Rate"), FieldType::Float, 10, 2},
                                   {QStringLiteral("Ok"), FieldType::Logical},
                                   {QStringLiteral("Day"), FieldType::Date}};
    Table table = Table::create(path, plain);
    const QVariantList values = {QString::fromUtf8("Ёлка"), -12.5, 3, true, QDate(2024, 3, 1)};
    table.append(values);
    // One value for five fields: the text is cut to five bytes and the other four fields stay
    // blank.
    table.append({QStringLiteral("too long text")});
    // The int 3 is stored as "3.00" in a field with two decimals and therefore reads back as the
    // double 3.0.
    EXPECT_EQ(table.row(0), (QVariantList{QString::fromUtf8("Ёлка"), -12.5, 3.0, true, QDate(2024, 3, 1)}));
    EXPECT_EQ(table.row(1), (QVariantList{QStringLiteral("too l"), {}, {}, {}, {}}));

    const QJsonObject read = readWithDbfread(path);
    EXPECT_EQ(read[QStringLiteral("version")].toInt(), 0x03);
    const QJsonArray first = read[QStringLiteral("rows")].toArray()[0].toArray();
    EXPECT_EQ(first, (QJsonArray{tagged("str", QString::fromUtf8("Ёлка")), tagged("float", QStringLiteral("-12.5")),
                                 tagged("float", QStringLiteral("3.0")), QJsonArray{"bool", true},
                                 tagged("date", QStringLiteral("2024-03-01"))}));

    const QList<FieldDef> visual = {{QStringLiteral("Count"), FieldType::Integer},
                                    {QStringLiteral("Value"), FieldType::Double}};
    Table binary = Table::create(dir.filePath(QStringLiteral("visual.dbf")), visual);
    // Both values are stored in binary, so 1e300 needs no room for digits.
    binary.append({-7, 1e300});
    EXPECT_EQ(binary.row(0), (QVariantList{-7, 1e300}));
}

TEST(Dbf, ValuesThatDoNotFitAndBadLayoutsAreRefused)
{
    QTemporaryDir dir;
    Table table =
        Table::create(dir.filePath(QStringLiteral("t.dbf")), {{QStringLiteral("Small"), FieldType::Numeric, 3},
                                                              {QStringLiteral("Count"), FieldType::Integer},
                                                              {QStringLiteral("Day"), FieldType::Date}});
    // In order: four digits for three places, 2^40 for a 32-bit field, a fraction for an Integer,
    // a text for a date, and four values for three fields.
    const QVariantList unfit[] = {{1234},
                                  {QVariant(), qlonglong(1) << 40},
                                  {QVariant(), 1.5},
                                  {QVariant(), QVariant(), QStringLiteral("2024-01-01")},
                                  {1, 2, QDate(), 4}};
    for (const QVariantList &values : unfit)
        EXPECT_EQ(kindOf([&] { table.append(values); }), ErrorKind::Invalid) << values.first().toString().toStdString();
    // None of the refused rows may have left a trace in the count.
    EXPECT_EQ(table.rowCount(), 0);
    // The same 1234 that was refused above now leaves its field blank, while the 7 beside it is
    // kept and the absent day is blank too.
    table.append({1234, 7}, Fit::SkipUnfit);
    EXPECT_EQ(table.row(0), (QVariantList{{}, 7, {}}));

    // In order: no fields, a name of eleven characters, two names that differ only in case, a text
    // over 254 bytes, a number over 20 places, and three decimals in four places, which leave no
    // digit before the point.
    const QList<FieldDef> layouts[] = {
        {},
        {{QStringLiteral("ElevenChars"), FieldType::Character, 1}},
        {{QStringLiteral("A"), FieldType::Character, 1}, {QStringLiteral("a"), FieldType::Numeric, 2}},
        {{QStringLiteral("A"), FieldType::Character, 255}},
        {{QStringLiteral("A"), FieldType::Numeric, 21}},
        {{QStringLiteral("A"), FieldType::Numeric, 4, 3}},
    };
    for (const QList<FieldDef> &layout : layouts)
        EXPECT_EQ(kindOf([&] { Table::create(dir.filePath(QStringLiteral("bad.dbf")), layout); }), ErrorKind::Invalid);
}

TEST(Dbf, DamagedFilesAreReportedAndCutFilesReadWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    Table table = Table::create(path, {{QStringLiteral("Name"), FieldType::Character, 4}});
    for (int i = 0; i < 3; ++i)
        table.append({QString::number(i)});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is 81 bytes long: a header of 65, three records of 5 and the end mark. The changes
    // below count on these offsets.
    const QByteArray good = file.readAll();
    file.close();

    // Writes over the same file each time. The QFile closes when the lambda returns, so the
    // content is on disk before Table::open() reads it.
    auto withContent = [&](const QByteArray &content) {
        const QString broken = dir.filePath(QStringLiteral("broken.dbf"));
        QFile out(broken);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return broken;
    };
    QByteArray wrongLength = good;
    // Bytes 10 and 11 hold the record length; 9 contradicts the real 1 + 4 = 5.
    wrongLength[10] = 9;
    QByteArray unknownType = good;
    // The first descriptor starts at 32 and its type is in byte 11; 'M' is not among the types
    // that readHeader knows.
    unknownType[32 + 11] = 'M';
    // Keeps the header and its one descriptor but puts a zero where the end mark was. With the
    // length still 65 the read succeeds, and the loop then finds one byte where a second
    // descriptor would need 32.
    QByteArray noEnd = good.left(64) + QByteArray(1, '\0');
    noEnd[8] = 65;
    // The first two fail earlier: "junk" is shorter than the 32 bytes of a header, and 40 bytes
    // end inside the field list.
    for (const QByteArray &content : {QByteArray("junk"), good.left(40), wrongLength, unknownType, noEnd})
        EXPECT_EQ(kindOf([&] { Table::open(withContent(content)); }), ErrorKind::Damaged);
    EXPECT_EQ(kindOf([&] { Table::open(dir.filePath(QStringLiteral("none.dbf"))); }), ErrorKind::Missing);

    // A file cut inside its last record: the whole records are there.
    Table cut = Table::open(withContent(good.chopped(3)), Table::Access::Read);
    // Three bytes less leave 78, and (78 - 65) / 5 gives 2 whole rows, although the header still
    // declares 3.
    EXPECT_EQ(cut.rowCount(), 2);
    EXPECT_EQ(cut.row(1), (QVariantList{QStringLiteral("1")}));
    // The value itself would fit; the refusal comes from writeAt(), because the table was opened
    // for reading.
    EXPECT_EQ(kindOf([&] { cut.append({QStringLiteral("x")}); }), ErrorKind::Invalid);
}

} // namespace
} // namespace qm::dbf
