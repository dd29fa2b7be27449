// FoxPro twins as an independent reader (Debian's dbfread) sees them: made with
// every row of the live table once, appended row by row, one row per pipe for the
// static, current and identification twins, made anew when their layout is old or
// their file no table, and switched by DBF and DBF_Types.
#include "adapter/declarations/livetables.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/tests/backend.h"
#include "adapter/tests/outputsupport.h"
#include "adapter/tests/support.h"
#include "platform/dbf/twin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::adapter::test {
namespace {

// The twin as dbfread reads it: its fields [name, type, length] and its rows, each
// value as text (None for a blank).
struct Read {
    QStringList fields;
    QList<QStringList> rows;
};

// Needs python3 with the dbfread module on the machine. The script prints JSON, and strict
// decoding makes it fail on a character that does not fit the file's code page. A failed run is
// recorded as a test failure but does not stop the caller, which then gets an empty Read.
Read readWithDbfread(const QString &path)
{
    static const char *script = R"(
import json, sys, dbfread
table = dbfread.DBF(sys.argv[1], char_decode_errors='strict', ignore_missing_memofile=True)
print(json.dumps({'fields': ['%s %s %d' % (f.name, f.type, f.length) for f in table.fields],
                  'rows': [[None if v is None else str(v) for v in row.values()] for row in table]}))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    Read read;
    for (const QJsonValue &field : json.value(QStringLiteral("fields")).toArray())
        read.fields.append(field.toString());
    for (const QJsonValue &row : json.value(QStringLiteral("rows")).toArray()) {
        QStringList values;
        for (const QJsonValue &value : row.toArray())
            values.append(value.isNull() ? QStringLiteral("None") : value.toString());
        read.rows.append(values);
    }
    return read;
}

// The first values of each row.
QList<QStringList> leading(const Read &read, int count)
{
    // Rows with fewer than `count` values come back whole.
    QList<QStringList> rows;
    for (const QStringList &row : read.rows)
        rows.append(row.mid(0, count));
    return rows;
}

// The twins are constructed before SetUp fills in the settings, and tests change the settings
// later still. This works because the twins consult the fixture's settings object when they are
// used.
class FoxProTwin : public ::testing::Test {
  protected:
    void SetUp() override
    {
        clearBackend();
        ASSERT_TRUE(QDir().mkpath(folder("base")) && QDir().mkpath(folder("dbf")));
        settings.DBF = true;
        settings.Dbf_Path = folder("dbf");
        settings.DBF_Types = parseDbfTypes(QStringLiteral("ahdsc"));
        // The log messages name a packet by its number, run and letter, so these values appear
        // there as "packet 5  1 h".
        context.letter = 'h';
        context.run = 1;
        context.number = 5;
    }

    QString folder(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QString twinFile(const char *table) const { return dbf::twinPath(folder("dbf"), QLatin1String(table)); }

    tables::Database live() const { return tables::Database(folder("base"), backendOptions()); }

    // Each call of live() makes a new Database over the same base folder, so a table created
    // through one can be opened through the next.
    tables::Table open(const char *table) const
    {
        LiveTables(live(), tablePassword()).Creat(QLatin1String(table));
        return live().open(QLatin1String(table));
    }

    // Posts an operative row; the table stands on it afterwards.
    static void postHour(tables::Table &hour1, int pipe, int hour, double volume)
    {
        // Dat_End is left unset, which is why the third value of each hour1 row reads as "None".
        hour1.append();
        hour1.field("N_QorNit").setInt(pipe);
        hour1.field("Dat").setDateTime(QDateTime(QDate(2025, 6, 1), QTime(hour, 0)));
        hour1.field("Rasx").setDouble(volume);
        hour1.field("PD").setString(QStringLiteral("*"));
        hour1.field("E_mass").setBool(true);
        hour1.post();
    }

    // The qualified name is needed because this method hides the free function of the same name.
    // The twin work queued in the context is carried out by this commit.
    void commitPacket() { test::commitPacket(context); }

    // The order of these members matters: the initializer of `twins` calls live(), which needs the
    // temporary folder, and it also takes the settings.
    QTemporaryDir dir;
    AdapterSettings settings;
    FoxProTwins twins{settings, live()};
    PacketContext context;
};

TEST_F(FoxProTwin, TheFirstRowMakesTheTwinWithEveryRowOnceAndLaterRowsAreAppended)
{
    tables::Table hour1 = open("hour1");
    // These two rows are never handed to the twins, so they can reach the file only through the
    // copy of the whole table.
    postHour(hour1, 51, 1, 1.5); // stored while the twins were off
    postHour(hour1, 51, 2, 2.5);
    // Both rows are already in the live table when the first copy is made at the commit. Their
    // queued additions must not write them again, or the twin would hold 3.5 and 4.5 twice.
    for (int hour : {3, 4}) { // one packet: its rows are queued before the twin exists
        postHour(hour1, 51, hour, hour + 0.5);
        twins.addDbf(context, hour1, 'h');
    }
    EXPECT_FALSE(QFileInfo::exists(twinFile("hour1"))) << "nothing before the commit";
    commitPacket();

    // By now the twin exists, so this row tests the plain append.
    postHour(hour1, 61, 5, 5.5);
    twins.addDbf(context, hour1, 'h');
    commitPacket();

    const Read read = readWithDbfread(twinFile("hour1"));
    EXPECT_EQ(read.fields, (QStringList{"N_QORNIT N 11", "DAT T 8", "DAT_END T 8", "RASX B 8", "DAVL B 8", "PD C 1",
                                        "TEMP B 8", "PT C 1", "PEREP B 8", "PP C 1", "PLOTN B 8", "PL C 1", "TEPLO B 8",
                                        "ENERGY B 8", "AV C 1", "VM C 1", "E_MASS L 1"}));
    EXPECT_EQ(leading(read, 4), (QList<QStringList>{{"51", "2025-06-01 01:00:00", "None", "1.5"},
                                                    {"51", "2025-06-01 02:00:00", "None", "2.5"},
                                                    {"51", "2025-06-01 03:00:00", "None", "3.5"},
                                                    {"51", "2025-06-01 04:00:00", "None", "4.5"},
                                                    {"61", "2025-06-01 05:00:00", "None", "5.5"}}));
    // Counted from 0, value 5 is PD and value 16 is E_MASS, which dbfread gives as a Python bool.
    EXPECT_EQ(read.rows.back().at(5), QStringLiteral("*"));
    EXPECT_EQ(read.rows.back().at(16), QStringLiteral("True"));
}

TEST_F(FoxProTwin, DbfAndDbfTypesSwitchTheKinds)
{
    settings.DBF_Types = parseDbfTypes(QStringLiteral("dh"));
    struct Case {
        char kind;
        bool on;
    };
    // The constant kEveryKind is on although "dh" does not list it; only DBF itself switches it
    // off, as the last check shows.
    for (const Case &c :
         {Case{'d', true}, Case{'h', true}, Case{'r', false}, Case{'a', false}, Case{FoxProTwins::kEveryKind, true}}) {
        EXPECT_EQ(twins.on(c.kind), c.on) << c.kind;
    }
    settings.DBF = false;
    EXPECT_FALSE(twins.on('h'));
    EXPECT_FALSE(twins.on(FoxProTwins::kEveryKind));

    settings.DBF = true;
    tables::Table rour = open("rour");
    rour.append();
    rour.field("N_QorNit").setInt(51);
    rour.post();
    // The kind 'r' is not among the types, so the call must leave no file behind even after the
    // commit.
    twins.addDbf(context, rour, 'r');
    commitPacket();
    EXPECT_FALSE(QFileInfo::exists(twinFile("rour"))) << "no hourly twin";
}

TEST_F(FoxProTwin, TheFirstCopyTakesTheRowsOfItsFilter)
{
    tables::Table avar = open("avar");
    const auto post = [&](int code) {
        avar.append();
        avar.field("N_QorNit").setInt(51);
        avar.field("T_Avar").setInt(code);
        avar.post();
    };
    post(0x10);
    post(0x95);
    post(0x20);
    post(0x30);
    // Only one addition is queued, with the table standing on the last row, yet the filter must
    // hold for every row of the first copy: 0x95 is left out, and 0x10, 0x20 and 0x30 read back as
    // 16, 32 and 48.
    twins.addDbf(context, avar, 'a', [](const tables::Table &row) { return row.field("T_Avar").asInt() != 0x95; });
    commitPacket();

    QStringList codes;
    // T_Avar is the fourth field of avar.
    for (const QStringList &row : readWithDbfread(twinFile("avar")).rows)
        codes.append(row.at(3));
    EXPECT_EQ(codes, (QStringList{"16", "32", "48"}));
}

TEST_F(FoxProTwin, ATwinThatIsNoTableOrOfAnOlderLayoutIsMadeAnew)
{
    LogCapture log(lcAdapter());
    {
        tables::Table hour1 = open("hour1");
        postHour(hour1, 51, 1, 1.5);
        twins.addDbf(context, hour1, 'h');
        commitPacket();
    }
    // The live table gains a field the twin lacks.
    live().addFields(QStringLiteral("hour1"), {{QStringLiteral("Extra"), tables::FieldType::Long}});
    // The table is opened afresh so that this handle knows the new field; the earlier one was
    // closed with its block before the field was added.
    tables::Table hour1 = live().open(QStringLiteral("hour1"));
    hour1.append();
    hour1.field("N_QorNit").setInt(51);
    hour1.field("Extra").setInt(7);
    hour1.post();
    twins.addDbf(context, hour1, 'h');
    commitPacket();
    Read read = readWithDbfread(twinFile("hour1"));
    EXPECT_EQ(read.fields.back(), QStringLiteral("EXTRA N 11"));
    // The twin is rebuilt from the live table rather than extended, so it holds the older row and
    // the new one, each with the new field.
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows.back().back(), QStringLiteral("7"));

    // The twin's file is replaced by plain text, so its header cannot be read as a table.
    QFile garbage(twinFile("hour1"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("no FoxPro table");
    garbage.close();
    postHour(hour1, 51, 3, 3.5);
    twins.addDbf(context, hour1, 'h');
    commitPacket();
    // All three live rows are back, though only the last was handed over after the file was
    // spoiled.
    EXPECT_EQ(readWithDbfread(twinFile("hour1")).rows.size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("made anew")));
}

TEST_F(FoxProTwin, PipeTwinsKeepOneRowPerPipe)
{
    tables::Table stat = open("stat");
    // Updates the pipe's row or appends one, and leaves the table standing on it, which is the row
    // that putPipeRow then takes.
    const auto put = [&](int pipe, double density) {
        if (stat.locate(QStringLiteral("N_QorNit"), pipe))
            stat.edit();
        else
            stat.append();
        stat.field("N_QorNit").setInt(pipe);
        stat.field("Plotn").setDouble(density);
        stat.post();
    };
    put(51, 0.68);
    put(52, 0.70);
    // The table stands on pipe 52 here, so pipe 51 gets into the twin only because the first copy
    // takes every row.
    twins.putPipeRow(context, stat, 's'); // no twin yet: a copy of the whole table
    commitPacket();
    put(51, 0.72);
    // This must replace the twin's row for pipe 51 in place, while the call for pipe 61 finds no
    // row and appends one. Both are queued in the same packet, so each has to keep its own values
    // although the table moves on before the commit.
    twins.putPipeRow(context, stat, 's');
    put(61, 0.75);
    twins.putPipeRow(context, stat, 's');
    commitPacket();

    // The values are compared as Python prints them, so 0.70 appears as "0.7".
    EXPECT_EQ(leading(readWithDbfread(twinFile("stat")), 2),
              (QList<QStringList>{{"51", "0.72"}, {"52", "0.7"}, {"61", "0.75"}}));
}

TEST_F(FoxProTwin, AnIdentTwinWithFewerFieldsIsMadeAnewBeforeItsRowIsPut)
{
    tables::Table ident = open("ident");
    ident.append();
    ident.field("N_QorNit").setInt(51);
    // The Cyrillic name also tests the code page, since the reader decodes strictly.
    ident.field("NameNit").setString(QString::fromUtf8("Нитка 1"));
    ident.post();
    // A twin with only the first 30 of the 37 fields and no rows stands in the way before the row
    // is put.
    tables::FieldList older = ident.fields().mid(0, 30);
    dbf::TableWriter(twinFile("ident"), dbf::twinFields(older)).commit();

    // Passed as kEveryKind, the row does not depend on the letters in DBF_Types.
    twins.putPipeRow(context, ident, FoxProTwins::kEveryKind);
    commitPacket();
    const Read read = readWithDbfread(twinFile("ident"));
    EXPECT_EQ(read.fields.size(), 37);
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.rows[0].at(4), QString::fromUtf8("Нитка 1"));
}

TEST_F(FoxProTwin, AFailingTwinIsLoggedAndStopsNothing)
{
    LogCapture log(lcAdapter());
    // A plain file takes the place of the twin folder, so no twin can be created below that path.
    QDir(folder("dbf")).removeRecursively();
    QFile blocker(folder("dbf"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    tables::Table hour1 = open("hour1");
    postHour(hour1, 51, 1, 1.5);
    twins.addDbf(context, hour1, 'h');
    tables::Table stat = open("stat");
    stat.append();
    stat.field("N_QorNit").setInt(51);
    stat.post();
    twins.putPipeRow(context, stat, 's');
    // Both failures stay inside the commit, and the first must not keep the second twin from being
    // tried, so each leaves its own log line. Both lines show 'h', the packet's letter, even
    // though stat was queued as kind 's'.
    EXPECT_NO_THROW(commitPacket());
    EXPECT_TRUE(log.contains(QStringLiteral("packet 5  1 h is stored, but its FoxPro copy hour1 failed")));
    EXPECT_TRUE(log.contains(QStringLiteral("packet 5  1 h is stored, but its FoxPro copy stat failed")));
}

} // namespace
} // namespace qm::adapter::test
