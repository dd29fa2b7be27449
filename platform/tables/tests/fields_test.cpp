/*
 * Checks how typed fields are stored and read back, how they convert or refuse values, and how
 * names and declarations are matched. The tests of stored values share a fixture that creates the
 * table "every" in a temporary folder; they append a row, set its fields and post it, then read it
 * through the field getters and in places by plain SQL, which shows the stored form itself. The
 * tests of declarations, field lists and the name index need no database. Column ranges matter
 * throughout: the expected results rest on the types that everyType() gives the columns.
 */
#include "platform/tables/database.h"
#include "platform/tables/tests/testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>

namespace qm::tables {
namespace {

using test::everyType;
using test::readBack;
using test::sqliteCli;

// GoogleTest makes a new fixture object for each test, so rows written by one test are not seen by
// the next.
class Fields : public ::testing::Test {
  protected:
    void SetUp() override { database.create(QStringLiteral("every"), everyType()); }

    // Declared before the database, whose initializer needs the path; members are destroyed in
    // reverse order, so the folder outlives it.
    QTemporaryDir dir;
    Database database{test::database(dir.path())};
};

// The values are given in braces by position, so the order of the members is part of how the rows
// below are written.
struct Row {
    qint64 nQorNit;
    int nitka;
    int prizn;
    qint64 alarmSit;
    double rasx;
    bool eMass;
    QString nameNit;
    QTime kontrH;
    QDateTime dat;
};

// Leaves the table on the row just posted, out of edit.
void write(Table &table, const Row &row)
{
    table.append();
    table.field("N_QorNit").setInt64(row.nQorNit);
    table.field("Nitka").setInt(row.nitka);
    table.field("Prizn").setInt(row.prizn);
    table.field("AlarmSit").setInt64(row.alarmSit);
    table.field("Rasx").setDouble(row.rasx);
    table.field("E_mass").setBool(row.eMass);
    table.field("NameNit").setString(row.nameNit);
    table.field("KontrH").setTime(row.kontrH);
    table.field("Dat").setDateTime(row.dat);
    table.post();
}

// Reads the current row and does not move, so the caller steps through the table. Doubles are
// compared exactly: a real must come back with no rounding at all.
void expectRead(const Table &table, const Row &row)
{
    EXPECT_EQ(table.field("N_QorNit").asInt64(), row.nQorNit);
    EXPECT_EQ(table.field("Nitka").asInt(), row.nitka);
    EXPECT_EQ(table.field("Prizn").asInt(), row.prizn);
    EXPECT_EQ(table.field("AlarmSit").asInt64(), row.alarmSit);
    EXPECT_EQ(table.field("Rasx").asDouble(), row.rasx);
    EXPECT_EQ(table.field("E_mass").asBool(), row.eMass);
    EXPECT_EQ(table.field("NameNit").asString(), row.nameNit);
    EXPECT_EQ(table.field("KontrH").asTime(), row.kontrH);
    EXPECT_EQ(table.field("Dat").asDateTime(), row.dat);
}

TEST_F(Fields, EveryTypeRoundTripsAtItsLimits)
{
    // The first two rows hold the ends of the column ranges: 32 bits signed for N_QorNit, 16 bits
    // signed for Nitka, 0 to 65535 for Prizn and 64 bits signed for AlarmSit. The last of these
    // would not survive a passage through a double, which holds whole numbers exactly only up to
    // 2^53.
    const Row rows[] = {
        {std::numeric_limits<qint32>::min(), -32768, 65535, std::numeric_limits<qint64>::max(), -1.5e-7, true,
         QString::fromUtf8("Нитка №1 «Юг»"), QTime(23, 59, 59), QDateTime(QDate(2024, 2, 29), QTime(9, 0, 0, 123))},
        {std::numeric_limits<qint32>::max(), 32767, 0, std::numeric_limits<qint64>::min(), 1e300, false, QString(),
         QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        // The wall-clock time of the value is stored, whatever its zone.
        {0, 0, 1, 0x0123456789ABCDEF, 0.1, false, QStringLiteral("x"), QTime(3, 30),
         QDateTime(QDate(2023, 3, 26), QTime(3, 30), Qt::UTC)},
    };
    {
        // The table object ends with this block, so the checks below read through a newly opened
        // one and not from the state left by writing.
        Table table = database.open(QStringLiteral("every"));
        for (const Row &row : rows)
            write(table, row);
    }
    Table table = database.open(QStringLiteral("every"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.nameNit.toStdString());
        ASSERT_FALSE(table.eof());
        Row expected = row;
        // QDateTime compares instants, so the expected value is built again from the same date and
        // clock time in local time, the way a stored time is read.
        expected.dat = QDateTime(row.dat.date(), row.dat.time());
        if (row.nameNit.isNull())
            expected.nameNit = QStringLiteral("");
        expectRead(table, expected);
        table.next();
    }
    EXPECT_TRUE(table.eof());

    // What another reader sees: the storage classes (of a file) and the text forms.
    if (!test::kOnServer) {
        EXPECT_EQ(sqliteCli(database.filePath(QStringLiteral("every")),
                            QStringLiteral("SELECT typeof(N_QorNit), typeof(Rasx) FROM every ORDER BY rowid LIMIT 1")),
                  QStringLiteral("integer|real"));
    }
    // The text forms: 1 for true, a time to the second, and a timestamp with three digits of
    // milliseconds.
    EXPECT_EQ(readBack(database, QStringLiteral("every"),
                       QStringLiteral("SELECT E_mass, KontrH, Dat FROM {table} ORDER BY rowid LIMIT 1")),
              QStringLiteral("1|23:59:59|2024-02-29 09:00:00.123"));
    // OFFSET 2 picks the third row, given in UTC. Its 03:30 must stand unchanged in the text; a
    // conversion to local time would shift it wherever the zone is not UTC.
    EXPECT_EQ(readBack(database, QStringLiteral("every"),
                       QStringLiteral("SELECT Dat FROM {table} ORDER BY rowid LIMIT 1 OFFSET 2")),
              QStringLiteral("2023-03-26 03:30:00.000"));
}

// A stored time is a wall-clock time: read where another zone is in force, it is that
// zone's, summer time included, however often the same text was read before.
TEST_F(Fields, AStoredTimeIsReadInTheZoneInForce)
{
    const QByteArray zoneBefore = qgetenv("TZ");
    // Tells an unset TZ from an empty one, so that the end of the test can put back exactly what
    // was there.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto readIn = [&](const char *zone) {
        qputenv("TZ", zone);
        // The C library takes up a changed TZ when tzset() is called.
        tzset();
        const Table table = database.open(QStringLiteral("every"));
        return table.field("Dat").asDateTime().toMSecsSinceEpoch();
    };
    {
        Table table = database.open(QStringLiteral("every"));
        write(table, {1, 1, 1, 1, 1, false, QString(), QTime(9, 0), QDateTime(QDate(2026, 7, 15), QTime(12, 0))});
    }
    const qint64 utc = QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 kHour = 3600 * 1000;
    const qint64 inUtc = readIn("UTC0");
    // The rule gives two hours ahead of UTC in winter and three in summer. 12:00 on 15 July is
    // then 09:00 UTC, hence the three hours taken off below.
    const qint64 inSummerTime = readIn("EET-2EEST,M3.5.0/3,M10.5.0/4");
    // The same text read a third time shows that no result is kept over from the zone before.
    const qint64 inUtcAgain = readIn("UTC0");
    if (hadZone)
        qputenv("TZ", zoneBefore);
    else
        qunsetenv("TZ");
    // The zone is put back before the checks, so the tests that follow run in the zone they
    // expect.
    tzset();
    EXPECT_EQ(inUtc, utc);
    EXPECT_EQ(inSummerTime, utc - 3 * kHour);
    EXPECT_EQ(inUtcAgain, utc);
}

TEST_F(Fields, AlphaIsCutToItsSize)
{
    Table table = database.open(QStringLiteral("every"));
    // NameNit holds 16 characters, counted in UTF-16 units. The number has a sign and 19 digits,
    // of which the sign and 15 digits stay. The emoji takes units 16 and 17, so it goes whole and
    // 15 units remain.
    const struct {
        std::function<void(Field)> set;
        QString stored;
    } cases[] = {
        {[](Field f) { f.setString(QString::fromUtf8("ГРС Северная нитка 1")); },
         QString::fromUtf8("ГРС Северная нит")},
        {[](Field f) { f.setString(QStringLiteral("exactly16chars!!")); }, QStringLiteral("exactly16chars!!")},
        {[](Field f) { f.setInt64(-1234567890123456789); }, QStringLiteral("-123456789012345")},
        // A character outside the basic plane is never split in half.
        {[](Field f) { f.setString(QStringLiteral("123456789012345") + QString::fromUtf8("😀")); },
         QStringLiteral("123456789012345")},
        // Texts of one character, kept as shared copies, read back as written.
        {[](Field f) { f.setString(QStringLiteral("*")); }, QStringLiteral("*")},
        {[](Field f) { f.setString(QStringLiteral(" ")); }, QStringLiteral(" ")},
        {[](Field f) { f.setString(QString::fromUtf8("й")); }, QString::fromUtf8("й")},
    };
    for (const auto &c : cases) {
        table.append();
        c.set(table.field("NameNit"));
        table.post();
        // Read twice: right after the post, then after moving to the last row, so the cut shows at
        // once and not only on a later read.
        EXPECT_EQ(table.field("NameNit").asString(), c.stored);
        table.last();
        EXPECT_EQ(table.field("NameNit").asString(), c.stored);
    }
}

TEST_F(Fields, AFieldNeverSetIsBlank)
{
    Table table = database.open(QStringLiteral("every"));
    table.append();
    table.field("Rasx").setDouble(5);
    // Clearing takes back the 5 set above, and the field ends as blank as one never set.
    table.field("Rasx").clear();
    table.field("Dat").setDateTime(QDateTime()); // an invalid time is no time
    // A text of spaces counts as blank for a yes/no field, not as a value that does not fit.
    table.field("E_mass").setString(QStringLiteral("  "));
    table.post();

    table = database.open(QStringLiteral("every"));
    for (int i = 0; i < table.fieldCount(); ++i) {
        EXPECT_TRUE(table.field(i).isNull()) << table.field(i).name().toStdString();
        EXPECT_FALSE(table.field(i).asVariant().isValid());
    }
    // The typed getters have no way to say blank, so they give 0, an empty text or an invalid
    // time; isNull() tells a blank from a real 0.
    EXPECT_EQ(table.field("N_QorNit").asInt(), 0);
    EXPECT_EQ(table.field("NameNit").asString(), QString());
    EXPECT_FALSE(table.field("Dat").asDateTime().isValid());
    // The blanks are NULL in the table itself, not empty texts or zeros that only read as blank.
    EXPECT_EQ(
        readBack(database, QStringLiteral("every"),
                 QStringLiteral("SELECT COUNT(*) FROM {table} WHERE Dat IS NULL AND Rasx IS NULL AND E_mass IS NULL")),
        QStringLiteral("1"));
}

TEST_F(Fields, ValuesThatDoNotFitAreRefused)
{
    Table table = database.open(QStringLiteral("every"));
    // The numbers lie just or well outside their columns: 40000 is above 32767, -1 is below 0, and
    // 2^31 is one more than a signed 32-bit column holds. The others are of a kind or a text form
    // that the field does not take. NaN is refused here for a whole number, while a real field
    // takes it as blank.
    const struct {
        const char *field;
        std::function<void(Field)> set;
    } cases[] = {
        {"Nitka", [](Field f) { f.setInt(40000); }},
        {"Prizn", [](Field f) { f.setInt(-1); }},
        {"N_QorNit", [](Field f) { f.setInt64(qint64(1) << 31); }},
        {"N_QorNit", [](Field f) { f.setString(QStringLiteral("12a")); }},
        {"N_QorNit", [](Field f) { f.setDouble(std::nan("")); }},
        {"N_QorNit", [](Field f) { f.setTime(QTime(1, 2)); }},
        {"Rasx", [](Field f) { f.setDateTime(QDateTime::currentDateTime()); }},
        {"Dat", [](Field f) { f.setInt(1); }},
        {"Dat", [](Field f) { f.setString(QStringLiteral("31.12.2024 10:00:00")); }},
        {"KontrH", [](Field f) { f.setString(QStringLiteral("25:00:00")); }},
        {"E_mass", [](Field f) { f.setString(QStringLiteral("maybe")); }},
    };
    // All the cases work on this one row, so a refusal must also leave the row in edit for the
    // next case.
    table.append();
    table.field("Nitka").setInt(7);
    for (const auto &c : cases) {
        try {
            c.set(table.field(c.field));
            ADD_FAILURE() << c.field << " took a value that does not fit";
        } catch (const Error &error) {
            EXPECT_EQ(error.kind(), ErrorKind::Invalid) << error.what();
        }
    }
    EXPECT_EQ(table.field("Nitka").asInt(), 7); // a refused value leaves the field as it was
    // Ends the edit without storing, which sets up the next check: a field can be set only between
    // append() or edit() and post().
    table.cancel();

    try {
        table.field("Nitka").setInt(1);
        ADD_FAILURE() << "a field was set outside append or edit";
    } catch (const Error &error) {
        EXPECT_EQ(error.kind(), ErrorKind::Invalid);
    }
    EXPECT_THROW(table.field("NoSuchField"), Error);
}

TEST_F(Fields, ConversionsBetweenNumbersTextsAndTimes)
{
    Table table = database.open(QStringLiteral("every"));
    table.append();
    // Spaces around a number are ignored, whereas letters after it, as in "12a", are refused.
    table.field("N_QorNit").setString(QStringLiteral(" 2141 "));
    table.field("Nitka").setDouble(2.6);         // the nearest whole number
    table.field("Rasx").setDouble(std::nan("")); // a device's NaN is a blank value
    table.field("E_mass").setString(QStringLiteral("True"));
    // A time field keeps the clock time of a timestamp and drops its date.
    table.field("KontrH").setDateTime(QDateTime(QDate(2024, 1, 1), QTime(10, 0, 5)));
    // Text without milliseconds is accepted and reads back with .000 added.
    table.field("Dat").setString(QStringLiteral("2015-03-09 00:00:00"));
    // The number goes into a text field as text, and asDouble() parses that text again.
    table.field("NameNit").setVariant(QVariant(12.5));
    table.post();
    EXPECT_EQ(table.field("N_QorNit").asInt(), 2141);
    EXPECT_EQ(table.field("Nitka").asInt(), 3);
    EXPECT_TRUE(table.field("Rasx").isNull());
    EXPECT_TRUE(table.field("E_mass").asBool());
    EXPECT_EQ(table.field("KontrH").asString(), QStringLiteral("10:00:05"));
    EXPECT_EQ(table.field("Dat").asString(), QStringLiteral("2015-03-09 00:00:00.000"));
    EXPECT_EQ(table.field("Dat").asTime(), QTime(0, 0));
    EXPECT_EQ(table.field("NameNit").asDouble(), 12.5);

    // The real itself is stored unchanged, infinity included. Casting such a value to an integer
    // is undefined in C++, so the integer getters have to test the range and give 0.
    for (const double implausible : {1e30, -1e30, std::numeric_limits<double>::infinity()}) {
        table.edit();
        table.field("Rasx").setDouble(implausible);
        table.post();
        EXPECT_EQ(table.field("Rasx").asDouble(), implausible);
        EXPECT_EQ(table.field("Rasx").asInt64(), 0) << "a real beyond every whole number, as read for a count";
        EXPECT_EQ(table.field("Rasx").asInt(), 0);
    }
}

TEST(FieldDeclarations, RecordTheLogicalTypeAndReadBack)
{
    // Writing a declaration and parsing it again must give an equal field, since the declared type
    // is what records the logical type in the table.
    for (const FieldDef &field : everyType())
        EXPECT_EQ(fieldFromDeclaration(field.name, declaration(field)), field) << declaration(field).toStdString();
    // Tables made by other tools read by SQLite's affinity rules.
    EXPECT_EQ(fieldFromDeclaration(QStringLiteral("a"), QStringLiteral("INTEGER")).type, FieldType::Int64);
    // The 20 is not taken over as a size: the field reads as text of size 0, a size that
    // checkFieldList() refuses in a new list.
    EXPECT_EQ(fieldFromDeclaration(QStringLiteral("a"), QStringLiteral("varchar(20)")),
              (FieldDef{QStringLiteral("a"), FieldType::Alpha, 0}));
    EXPECT_EQ(fieldFromDeclaration(QStringLiteral("a"), QStringLiteral("DOUBLE")).type, FieldType::Float);
    // Spacing and case as SQLite keeps a declaration written by hand.
    const struct {
        // The first three are the layer's own types in other case and spacing. The last three
        // match none of them and fall to SQLite's affinity rules: "LONG INTEGER (" contains INT,
        // "TIME TEXT EXTRA" contains TEXT, and "ALPHA 20" contains no known word, so it is numeric
        // and becomes Float.
        const char *declaration;
        FieldDef field;
    } spellings[] = {
        {" alpha text ( 12 ) ", {QStringLiteral("a"), FieldType::Alpha, 12}},
        {"ALPHA(7)", {QStringLiteral("a"), FieldType::Alpha, 7}},
        {"Long\tInteger", {QStringLiteral("a"), FieldType::Long}},
        {"LONG INTEGER (", {QStringLiteral("a"), FieldType::Int64}},
        {"ALPHA 20", {QStringLiteral("a"), FieldType::Float}},
        {"TIME TEXT EXTRA", {QStringLiteral("a"), FieldType::Alpha, 0}},
    };
    for (const auto &spelling : spellings)
        EXPECT_EQ(fieldFromDeclaration(QStringLiteral("a"), QString::fromLatin1(spelling.declaration)), spelling.field)
            << spelling.declaration;
}

TEST(FieldDeclarations, BadListsAreRefused)
{
    // In order: no fields at all, two names that differ only in case, SQLite's own name for the
    // row number, a name whose quote would end a quoted identifier, and text sizes 0 and 256, both
    // out of range.
    const FieldList lists[] = {
        {},
        {{QStringLiteral("Dat"), FieldType::Timestamp}, {QStringLiteral("DAT"), FieldType::Float}},
        {{QStringLiteral("rowid"), FieldType::Long}},
        {{QStringLiteral("Name\" TEXT); DROP TABLE x; --"), FieldType::Long}},
        {{QStringLiteral("Name"), FieldType::Alpha, 0}},
        {{QStringLiteral("Name"), FieldType::Alpha, 256}},
    };
    for (const FieldList &list : lists)
        EXPECT_THROW(checkFieldList(list), Error);
}

// Callers name the same fields row after row, and the index remembers each
// spelling where the caller keeps it; a buffer that holds another name by now, or
// the same bytes meant in another encoding, is another name.
TEST(FieldIndex, FindsTheNameACallersBufferHoldsNow)
{
    const FieldIndex index({{QStringLiteral("Rasx"), FieldType::Float},
                            {QStringLiteral("Davl"), FieldType::Float},
                            {QString::fromUtf8("Дат"), FieldType::Timestamp}});
    // The order matters, as the names follow one another in the same buffer: "Davl" replaces
    // "Rasx" at an equal length, "Dav" is only the beginning of a field's name, and "Rasx" returns
    // at the end.
    const struct {
        const char *name;
        int field;
    } names[] = {{"Rasx", 0}, {"Davl", 1}, {"RASX", 0}, {"Dav", -1}, {"davl", 1}, {"Rasx", 0}};
    char buffer[16];
    for (const auto &name : names) {
        std::strcpy(buffer, name.name);
        // The second pass asks again with nothing changed, so a remembered answer, a miss
        // included, must agree with the first.
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(index.find(QLatin1StringView(buffer)), name.field) << name.name << ", time " << time;
    }

    // Three Cyrillic letters are six bytes in UTF-8, which Latin-1 reads as six other characters.
    // The UTF-8 look-up is repeated after that miss to show that neither reading replaces the
    // other.
    std::strcpy(buffer, "Дат");
    EXPECT_EQ(index.find(QUtf8StringView(buffer)), 2);
    EXPECT_EQ(index.find(QLatin1StringView(buffer)), -1) << "the same bytes read as Latin-1";
    EXPECT_EQ(index.find(QUtf8StringView(buffer)), 2);
    // A UTF-16 name in lower case finds the field too, so case is ignored outside ASCII as well.
    EXPECT_EQ(index.find(u"дат"), 2);
}

// The remembered bytes are compared a word at a time, in words of a size that
// depends on the name's length: a byte changed anywhere in a name of any length the
// index remembers makes it another name.
TEST(FieldIndex, AByteChangedAnywhereInANameMakesItAnotherName)
{
    FieldList fields;
    // One name for each length, F followed by x's, so the field of length n stands at index n - 1.
    for (int length = 1; length <= 32; ++length)
        fields.append({QStringLiteral("F") + QString(length - 1, QLatin1Char('x')), FieldType::Long});
    const FieldIndex index(fields);
    char buffer[40];
    for (int length = 1; length <= 32; ++length) {
        // The whole buffer is filled with no terminating zero, so only the view's length ends the
        // name and the byte after it is one more x.
        std::memset(buffer, 'x', sizeof buffer);
        buffer[0] = 'F';
        // The view refers to the buffer, so the bytes changed below are seen through it at the
        // same address and length.
        const QLatin1StringView name(buffer, length);
        ASSERT_EQ(index.find(name), length - 1) << length;
        for (int at = 0; at < length; ++at) {
            const char kept = buffer[at];
            // No field name has a 9 in it. Changing only the case of a letter would not do, since
            // names match whatever their case.
            buffer[at] = '9';
            EXPECT_EQ(index.find(name), -1) << "length " << length << ", byte " << at;
            // With the byte put back the name must be found again, so a miss may not spoil what
            // the index remembers.
            buffer[at] = kept;
            EXPECT_EQ(index.find(name), length - 1) << "length " << length << ", byte " << at;
        }
    }
}

} // namespace
} // namespace qm::tables
