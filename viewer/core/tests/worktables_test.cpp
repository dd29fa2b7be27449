// The work tables against their layouts written out by hand: every kind's file in
// the working folder, its fields in order with their types and sizes, and its index,
// read back with sqlite3; RepHead and RepHead2 keep their rows, every other kind
// comes back empty (emptied in place, or made anew when it cannot be), and a letter
// of no kind makes nothing.
#include "platform/tables/tests/testutil.h"
#include "viewer/core/worktables.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using tables::test::sqliteCli;

// One table that a kind must make. A kind may have several rows: 'f' makes both RepHead and
// RepHead2. Two kinds may also share a file: 'H' and 'M' both make Mgraf23 with the same fields.
struct Golden {
    char kind;
    const char *file;
    // Fields in order: name and type (DT date-time, F float, I long, S short, B
    // logical, An text of n characters).
    const char *fields;
    // "primary <field>", "unique <field>" or empty.
    const char *index;
};

// Granic's N_Qor holds 8 characters, and SravnT, HisTable and TRasx live in the
// working folder like every other kind.
const Golden kGolden[] = {
    {'g', "Sgraf.db",
     "Dat DT, DatE DT, Rasx F, Davl F, Pd A1, Temp F, Pt A1, Perep F, Pp A1, Plotn F, Pl A1, Teplo F, "
     "Energy F, SchetF F, Av A1, Vm A1, Rasx_1 F, Davl_1 F, Temp_1 F, Perep_1 F, Plotn_1 F, Stroka A80, "
     "Sec05 I",
     ""},
    {'j', "SObj.db",
     "Dat DT, DatE DT, Rasx F, Davl F, Pd A1, Temp F, Pt A1, Perep F, Pp A1, Plotn F, Pl A1, Av A1, Vm A1, "
     "Rasx_1 F, Davl_1 F, Temp_1 F, Perep_1 F, Plotn_1 F, Stroka A80",
     "unique Dat"},
    {'s', "StrAV.db", "Dat DT, Stroka A80, Stroka1 A80, Stroka2 A80", ""},
    {'u', "StrVm.db", "Dat DT, Stroka1 A80, Stroka2 A80, Stroka3 A80", ""},
    {'A', "StrAv23", "Dat DT, Stroka A120, Stroka1 A100, TekZnach A15, ZnachUst A15, EdIzm A15", ""},
    {'U', "StrVm23", "Dat DT, Stroka1 A100, Star A15, Nov A15, EdIzm A15, Polz A4", ""},
    {'i', "StrAvSit", "Dat DT, DatEnd DT, AvSit A80, Dlit A80, Qsu F, Qru F, nSitAv I, Zamor A80, nSit I", ""},
    {'z', "StrAVPrz", "nPrz I, AvPrz A80, Dlit A80, Qsu F, Qru F, nSit I", "primary nPrz"},
    {'L', "DayAvar36",
     "N_QorNit I, Dat DT, AlarmS F, AlarmW F, AlarmTime1 I, hourS1 I, minS1 I, secS1 I, hour1 I, min1 I, sec1 I, "
     "nAlarmes1 I, AlarmTime2 I, hourS2 I, minS2 I, secS2 I, hour2 I, min2 I, sec2 I, nAlarmes2 I, AlarmTime3 I, "
     "hourS3 I, minS3 I, secS3 I, hour3 I, min3 I, sec3 I, nAlarmes3 I, AlarmTime4 I, hourS4 I, minS4 I, secS4 I, "
     "hour4 I, min4 I, sec4 I, nAlarmes4 I, AlarmTime5 I, hourS5 I, minS5 I, secS5 I, hour5 I, min5 I, sec5 I, "
     "nAlarmes5 I",
     ""},
    {'n', "SravnT",
     "DayHour I, P1 F, P2 F, P3 F, P4 F, P5 F, P6 F, P7 F, P8 F, P9 F, P10 F, P11 F, P12 F, P13 F, P14 F, "
     "P15 F, P16 F, P17 F, P18 F, P19 F, P20 F",
     ""},
    {'p', "BotchSc.db",
     "N_QorNit I, Name_Nit A16, Rasx F, Davl F, Temp F, Perep F, Rc B, Dc B, Tc B, Pc B, Av A1, Vm A1", ""},
    {'o', "Oper.db",
     "N_Nit A1, Nitka A16, Dat A5, Tim1 A5, Rasx1 F, Davl1 F, Temp1 F, Perep1 F, Razd A1, Tim2 A5, Rasx2 "
     "F, Davl2 F, Temp2 F, Perep2 F, N_QorNit I",
     ""},
    {'b', "Granic",
     "N_Qor A8, N_Nit A1, Nitka A12, Rasx_Min F, Rasx_Max F, Davl_Min F, Davl_Max F, Temp_Min F, Temp_Max "
     "F, Perep_Min F, Perep_Max F, Plotn_Min F, Plotn_Max F, N_QorNit I",
     ""},
    {'m', "mgnovName",
     "N_QorNit I, Name A16, Dat DT, CurrSpend F, DaySpend F, YestSpend F, PerPress F, Pp A1, StPress F, Pd "
     "A1, Temp F, Pt A1, GazPlotnNU F, Sec05 I",
     ""},
    {'t', "HisTable",
     "Qor I, N_QorNit I, Grs S, NameGrs A16, Nit S, NameNit A16, DateOper DT, DateHour DT, DateDay DT, "
     "DatAlarm DT, DatVmesh DT",
     ""},
    {'a', "HistAv", "N_QorNit I, Grs S, NameGrs A16, Qor S, Nit S, NameNit A16, P S, T S, DP S", "primary N_QorNit"},
    {'r', "TRasx.db", "N_QorNit I, RasxDay F, RasxMonth F", ""},
    {'f', "RepHead.db", "Field1 A60, Value1 A30, Field2 A60, Value2 A30, Value11 A30, Value21 A30", ""},
    {'f', "RepHead2.db", "Field1 A60, Value1 A30, Field2 A60, Value2 A30, Value11 A30, Value21 A30", ""},
    {'k', "TabNak.db", "Field1 A80, Value1 A30", ""},
    {'K', "TabNakCV.db", "NameAvar A80, Vsu A30, Vru A30, Dlit A30", ""},
    {'F', "SGrafFXP",
     "N_QorNit I, Nitka S, CH4 F, N2 F, CO2 F, C2H6 F, C3H8 F, H2O F, H2S F, H2 F, CO F, O2 F, iC4H10 F, "
     "nC4H10 F, iC5H12 F, nC5H12 F, C6 F, C7 F, C8 F, C9 F, C10 F, He F, Ar F, TsgHi F, Plotn F, Dat DT, "
     "P0 A1, P1 A1, P2 A1, P3 A1, P4 A1, P5 A1, P6 A1, P7 A1, P8 A1, P9 A1, P10 A1, P11 A1, P12 A1, P13 "
     "A1, P14 A1, P15 A1, P16 A1, P17 A1, P18 A1, P19 A1, P20 A1, P21 A1, P22 A1",
     ""},
    {'D', "Sgraf23",
     "Dat S, Status S, PV1 F, PV2 F, PV3 F, PV4 F, PV5 F, PV6 F, PV7 F, PV8 F, PV9 F, PV10 F, PV11 F, PV12 "
     "F, PV13 F, PV14 F, PV15 F, PV16 F, PV17 F, PV18 F, PV19 F, PV20 F, PV21 F, PV22 F, PV23 F, PV24 F, "
     "PV25 F, PV26 F, SumPent F",
     ""},
    {'H', "Mgraf23.DB",
     "Dat DT, Status S, PV1 F, PV2 F, PV3 F, PV4 F, PV5 F, PV6 F, PV7 F, PV8 F, PV9 F, PV10 F, PV11 F, "
     "PV12 F, PV13 F, PV14 F, PV15 F, PV16 F, PV17 F, PV18 F, PV19 F, PV20 F, PV21 F, PV22 F, PV23 F, PV24 "
     "F, PV25 F, PV26 F",
     ""},
    {'M', "Mgraf23.DB",
     "Dat DT, Status S, PV1 F, PV2 F, PV3 F, PV4 F, PV5 F, PV6 F, PV7 F, PV8 F, PV9 F, PV10 F, PV11 F, "
     "PV12 F, PV13 F, PV14 F, PV15 F, PV16 F, PV17 F, PV18 F, PV19 F, PV20 F, PV21 F, PV22 F, PV23 F, PV24 "
     "F, PV25 F, PV26 F",
     ""},
};

class ViewerWorkTables : public ::testing::Test {
  protected:
    // Cuts the name at its first point, so "Sgraf.db", "Mgraf23.DB" and "Granic" give Sgraf,
    // Mgraf23 and Granic. The result names the table inside the file as well as the file.
    static QString baseName(const char *file) { return QString::fromLatin1(file).section(QLatin1Char('.'), 0, 0); }

    QString fileOf(const char *file) const
    {
        // The ending is written in capitals whatever the list has: "StrAV.db" and "StrAv23" stand
        // for StrAV.DB and StrAv23.DB. On a file system that tells case apart, a file with another
        // spelling would not be found.
        return QDir(home.path()).filePath(baseName(file) + QStringLiteral(".DB"));
    }

    // The fields as sqlite3 reads them, in the notation of the golden list.
    QString fieldsOf(const char *file) const
    {
        const QString declared =
            sqliteCli(fileOf(file),
                      QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('%1')").arg(baseName(file)));
        QStringList fields;
        for (QString field : declared.split(QLatin1Char('\n'))) {
            // Turns the declared type into the short letters: "Stroka ALPHA TEXT(80)" becomes
            // "Stroka A80)" and, with the bracket removed, "Stroka A80". The blank in front keeps
            // the match on the type and off the field name. A type not listed here stays in full
            // and so makes the comparison fail.
            field.replace(QLatin1String(" TIMESTAMP TEXT"), QLatin1String(" DT"))
                .replace(QLatin1String(" FLOAT"), QLatin1String(" F"))
                .replace(QLatin1String(" LONG INTEGER"), QLatin1String(" I"))
                .replace(QLatin1String(" SHORT INTEGER"), QLatin1String(" S"))
                .replace(QLatin1String(" LOGICAL INTEGER"), QLatin1String(" B"))
                .replace(QLatin1String(" ALPHA TEXT("), QLatin1String(" A"))
                .remove(QLatin1Char(')'));
            fields.append(field);
        }
        return fields.join(QLatin1String(", "));
    }

    // SQLite reports the origin of an index as "pk" for a primary key and "u" for a UNIQUE rule.
    // The inner replace comes first and its word "primary" holds no "u", so the outer one leaves
    // it alone. StrAVPrz reads as "primary nPrz", and a table without an index as an empty text.
    QString indexOf(const char *file) const
    {
        return sqliteCli(fileOf(file), QStringLiteral("SELECT replace(replace(l.origin, 'pk', 'primary'), 'u', "
                                                      "'unique') || ' ' || i.name FROM pragma_index_list('%1') l, "
                                                      "pragma_index_info(l.name) i")
                                           .arg(baseName(file)));
    }

    QStringList homeFiles() const { return QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Declared before work, which is given its path: the folder is there when work is built and is
    // removed only after work is gone.
    QTemporaryDir home;
    WorkTables work{tables::Database(home.path())};
};

TEST_F(ViewerWorkTables, EveryKindHasTheLayoutWrittenOut)
{
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(testing::Message() << golden.kind << " " << golden.file);
        const QList<TableRef> made = work.Creat(golden.kind);
        // 'f' gives two tables, so the one wanted is looked up by name and not taken from the
        // front.
        const auto named = std::find_if(made.begin(), made.end(),
                                        [&](const TableRef &table) { return table.name == baseName(golden.file); });
        ASSERT_NE(named, made.end());
        EXPECT_EQ(named->database.folder(), home.path());
        ASSERT_TRUE(QFileInfo(fileOf(golden.file)).isFile());
        EXPECT_EQ(fieldsOf(golden.file), QLatin1String(golden.fields));
        EXPECT_EQ(indexOf(golden.file), QLatin1String(golden.index));
    }
    // DayHour and P1 to P20 make 21.
    EXPECT_EQ(work.Creat('n').front().database.fields(QStringLiteral("SravnT")).size(), 21);
}

// The first loop leaves one row in each file, also where kinds meet: the second 'f' entry keeps
// RepHead's row and adds one to RepHead2, and 'M' empties Mgraf23, which 'H' filled, before adding
// its own. The second loop calls Creat once more and counts what is left.
TEST_F(ViewerWorkTables, RepHeadKeepsItsRowsAndEveryOtherKindComesBackEmpty)
{
    for (const Golden &golden : kGolden) {
        work.Creat(golden.kind);
        tables::Table table = tables::Database(home.path()).open(baseName(golden.file));
        table.append();
        table.post();
    }
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(golden.file);
        work.Creat(golden.kind);
        EXPECT_EQ(tables::Database(home.path()).open(baseName(golden.file)).rowCount(), golden.kind == 'f' ? 1 : 0);
    }
}

// Tables written anew at every use may lose their last commit to a power cut;
// the operator's limits may not.
TEST_F(ViewerWorkTables, EveryTableButTheOperatorsLimitsIsScratch)
{
    // RepHead and RepHead2 are expected here although Creat keeps their rows, so being scratch is
    // not the same as being emptied. The names are base names without an ending.
    const QStringList scratch = scratchWorkTables();
    for (const char *name : {"Sgraf", "StrAV", "TabNak", "SravnT", "HistAv", "Mgraf23", "RepHead", "RepHead2"})
        EXPECT_TRUE(scratch.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(scratch.contains(QLatin1String("Granic")));
}

TEST_F(ViewerWorkTables, ATableOfItsLayoutIsEmptiedInPlaceAndAnyOtherMadeAnew)
{
    const QString sgraf = fileOf("Sgraf.db");
    // A row, and a mark that only the same file keeps.
    const auto fill = [&] {
        // user_version is a number in the header of the database file, 0 in a new one and
        // untouched by deleting rows. After the second Creat, 7 therefore means that the file was
        // emptied in place and 0 that a new one was made. Only Dat is filled, as the older layout
        // below has no other field.
        sqliteCli(sgraf, QStringLiteral("INSERT INTO Sgraf (Dat) VALUES ('2025-03-01 10:00:00.000'); "
                                        "PRAGMA user_version = 7"));
    };
    const struct {
        const char *what;
        std::function<void()> prepare;
        bool inPlace;
    } cases[] = {
        {"of its layout", fill, true},
        {"of an older layout",
         [&] {
             tables::Database(home.path())
                 .create(QStringLiteral("Sgraf"), {{QStringLiteral("Dat"), tables::FieldType::Timestamp}});
             fill();
         },
         false},
        {"refusing to lose its rows",
         [&] {
             // The trigger fires for a row about to be deleted, so the row from fill has to be
             // there for the delete to fail. Creat then cannot empty the table and must replace
             // the file.
             fill();
             sqliteCli(sgraf, QStringLiteral(
                                  "CREATE TRIGGER kept BEFORE DELETE ON Sgraf BEGIN SELECT RAISE(ABORT, 'kept'); END"));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from a Sgraf of the right layout, whatever the case before left.
        // prepare then fills or alters it, and the second Creat is the one under test.
        work.Creat('g');
        c.prepare();
        work.Creat('g');
        // kGolden[0] is the Sgraf entry, so that entry has to stay first in the list.
        EXPECT_EQ(fieldsOf("Sgraf.db"), QLatin1String(kGolden[0].fields));
        EXPECT_EQ(sqliteCli(sgraf, QStringLiteral("SELECT count(*) FROM Sgraf")), QStringLiteral("0"));
        EXPECT_EQ(sqliteCli(sgraf, QStringLiteral("PRAGMA user_version")), QLatin1String(c.inPlace ? "7" : "0"));
    }
}

// 'Q' and 'x' are view kinds in the refresh tests but have no work table. The null letter and the
// digit are refused in the same way, with an empty list and a null schema.
TEST_F(ViewerWorkTables, ALetterOfNoKindMakesNothing)
{
    for (const char kind : {'x', 'Q', 'e', '\0', '0'}) {
        EXPECT_TRUE(work.Creat(kind).isEmpty()) << kind;
        EXPECT_EQ(workTableSchema(kind), nullptr) << kind;
    }
    // Holds for the constructor as well: work was built on this folder, and building it must leave
    // no file.
    EXPECT_TRUE(homeFiles().isEmpty());
}

// Before SravnT is made there are no columns to report, and the answer is an empty list.
// Afterwards the fields P1 to P20 come back in order, with DayHour left out.
TEST_F(ViewerWorkTables, TheComparisonColumnsFollowSravnT)
{
    EXPECT_TRUE(work.ComparisonColumns().isEmpty());
    work.Creat('n');
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected.append(QStringLiteral("P%1").arg(i));
    EXPECT_EQ(work.ComparisonColumns(), expected);
}

} // namespace
} // namespace qm::viewer
