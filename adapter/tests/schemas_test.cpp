// The layouts of every table field by field, the name rules of
// Creat, the table password and the upgrades of older layouts.
#include "adapter/declarations/livetables.h"
#include "adapter/declarations/schemas.h"
#include "adapter/tests/support.h"
#include "platform/tables/error.h"
#include "platform/tables/tests/testutil.h"

#include <QDateTime>

#include <gmock/gmock.h>

namespace qm::adapter::test {
namespace {

using tables::FieldDef;
using tables::FieldList;
using tables::FieldType;

// A field list written the way the table layouts are documented: "name [type]" items
// separated by commas, Float when no type is given.
FieldList parseLayout(const QString &text)
{
    // Types without a size, matched by their exact spelling. A1 and Alpha carry a size and are
    // handled apart in the loop below.
    static const std::pair<const char *, FieldType> kTypes[] = {
        {"Long", FieldType::Long},           {"Short", FieldType::Short},     {"Word", FieldType::Word},
        {"Int64", FieldType::Int64},         {"Logical", FieldType::Logical}, {"Time", FieldType::Time},
        {"Timestamp", FieldType::Timestamp},
    };
    FieldList fields;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // simplified() trims the item and folds runs of spaces, so the first word is the name and
        // the rest is the type. "PV1 ", as series writes it without a type, gives one word and so
        // a Float.
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        FieldDef field{words.first(), FieldType::Float, 0};
        // Joined again because a type may have two words: "NameNit Alpha 16" gives the name
        // NameNit and the type "Alpha 16".
        const QString type = words.mid(1).join(QLatin1Char(' '));
        if (type == QLatin1String("A1")) {
            field.type = FieldType::Alpha;
            field.size = 1;
        } else if (type.startsWith(QLatin1String("Alpha "))) {
            field.type = FieldType::Alpha;
            // Skips the six characters of "Alpha ", so "Alpha 16" gives the size 16.
            field.size = type.mid(6).toInt();
        } else if (!type.isEmpty()) {
            const auto known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                            [&](const auto &entry) { return type == QLatin1String(entry.first); });
            // An ASSERT cannot be used in a function that returns a value, so an unknown type
            // fails the test but parsing goes on. The check that follows keeps the end iterator
            // from being read, and the field stays Float.
            EXPECT_NE(known, std::end(kTypes)) << "unknown type " << type.toStdString();
            if (known != std::end(kTypes))
                field.type = known->second;
        }
        fields.append(field);
    }
    return fields;
}

// "stem<first> type, ..., stem<last> type".
QString series(const char *stem, int first, int last, const char *type = "")
{
    QStringList items;
    // Both ends are included: series("P", 0, 22, "A1") gives 23 fields, and series("PV", 1, 11,
    // "Long") runs from "PV1 Long" to "PV11 Long". If last is below first the text is empty.
    for (int i = first; i <= last; ++i)
        items.append(QStringLiteral("%1%2 %3").arg(QLatin1String(stem)).arg(i).arg(QLatin1String(type)));
    return items.join(QLatin1String(", "));
}

QString sutavar36Blocks()
{
    QStringList items;
    // The number is the outer loop, so all eight fields of block 1 come before those of block 2;
    // the order counts when layouts are compared. The 5 blocks of 8 give 40 fields, which with the
    // 4 before and the 2 after them make the 46 of sutavar36.
    for (int i = 1; i <= 5; ++i) {
        for (const char *stem : {"AlarmTime", "hourS", "minS", "secS", "hour", "min", "sec", "nAlarmes"})
            items.append(QStringLiteral("%1%2 Long").arg(QLatin1String(stem)).arg(i));
    }
    return items.join(QLatin1String(", "));
}

// An expected layout, written out here by hand and not taken from the schemas, so that a change to
// a schema shows up as a difference.
struct Golden {
    const char *table; // the name a table of this layout is created under
    // Counted apart from the text, so that a field or comma lost in a long layout string is caught
    // before the layout is compared with a table.
    int fieldCount;
    QString layout;
};

std::vector<Golden> liveGolden()
{
    // Shared by sutki and sut38, which use one schema. DlitAv and DlitAv1 are Float here, while a
    // table that gains them by an upgrade gets them as Long.
    const QString daily = QStringLiteral(
        "N_QorNit Long, Nitka Short, Dat Timestamp, Dat_End Timestamp, Rasx, Davl, PD A1, Temp, PT A1, Perep, PP A1, "
        "Plotn, PL A1, Teplo, Energy, SchN Long, SchF, QSU, QRU, EnergyAv, DlitAv, DlitAv1, Index Long, nAv Long, "
        "SchBeg, QsuEnd, QsuAvEnd, EnergyEnd, EnergyAvEnd, Av A1, Vm A1, E_mass Logical");
    // Shared by hour1 and month. Unlike the daily layout it has no Nitka.
    const QString operative = QStringLiteral(
        "N_QorNit Long, Dat Timestamp, Dat_End Timestamp, Rasx, Davl, PD A1, Temp, PT A1, Perep, PP A1, Plotn, PL A1, "
        "Teplo, Energy, Av A1, Vm A1, E_mass Logical");
    // Shared by houp23 and days23: 4 leading fields and PV1 to PV26 make 30.
    const QString chromatograph =
        QStringLiteral("N_QorNit Long, Dat Timestamp, DatEnd Timestamp, Status Short, ") + series("PV", 1, 26);
    // One entry for each table name, not for each schema, so tables that share a schema are each
    // created and compared.
    return {
        {"stat", 31,
         QStringLiteral(
             "N_QorNit Long, Plotn, Co2, No2, DTrub, DSu, AtPres, Otsech, Knelin, LowCell, HighCell, DPsw, "
             "Otbor Short, Press Short, Rough, PBeta, SBeta, DPMin, DPMax, SPMin, SPMax, Sleep Logical, AcP, "
             "BcP, CcP, AcS, BcS, CcS, Dat Timestamp, U_Tsg, Nitka Short")},
        {"gasfxp", 49,
         QStringLiteral("N_QorNit Long, Nitka Short, CH4, N2, CO2, C2H6, C3H8, H2O, H2S, H2, CO, O2, iC4H10, nC4H10, "
                        "iC5H12, nC5H12, C6, C7, C8, C9, C10, He, Ar, TsgHi, Plotn, Dat Timestamp, ") +
             series("P", 0, 22, "A1")},
        {"mgnov", 65,
         QStringLiteral(
             "N_QorNit Long, PerPress, PP A1, StPress, PD A1, Temp, PT A1, SqRoot, CurrSpend, DaySpend, "
             "YestSpend, AllSpend, Pritupl, Sher, Alfa, Eps, KTSu, KSQ, KRE, NumRe, KQ0, KM, Zc, A1, A2, A3, "
             "Kappa, KritT, Me, Gasviz, Rez, S, Q1, Q2, B0, AbsP, MonthSpend, LastMonthSpend, PerImpPlotn, "
             "GazPlotnRU, GazPlotnNU, Dat Timestamp, Kist, Qhour, PQhour, AlarmSY, AlarmRY, DlitAS Long, "
             "DlitBAS Long, DlitMAS Long, PAlarmSY, PAlarmRY, PDlitAS Long, PDlitBAS Long, PDlitMAS Long, "
             "CurrentHourTeploTotal, PrevHourTeploTotal, CurrentDayTeploTotal, YesterdayTeploTotal, "
             "TotalAccumulatedTeplo, Sec05 Long, PL A1, PQ A1, PR A1, Nitka Short")},
        {"ident", 37,
         QStringLiteral("N_QorNit Long, Nitka Short, TypeTV Short, Period Short, NameNit Alpha 16, KontrH Time, "
                        "TypDavl Short, LowPerep Short, Schet Short, EdVal Short, EdPer Short, EdDavl Short, "
                        "EdTemp Short, EdAtmd Short, EdViz Short, KalibSch, MaxRSch, MinRSch, VerxP, VerxDP, "
                        "Kondens Short, VvodPlot Short, TypDan Short, Rasch Short, Algoritm Short, NPlat Short, NizP, "
                        "VerxT, NizT, Dat Timestamp, Nak Short, B153 Short, B163 Short, QorType Short, b65 Short, "
                        "QminA Short, Vgrow Short")},
        {"avar", 9,
         QStringLiteral("N_QorNit Long, Nitka Short, Dat Timestamp, T_Avar Long, T_Param Short, N_Par Short, Val, "
                        "BVal Short, E_mass Logical")},
        {"vmesh", 16,
         QStringLiteral("N_QorNit Long, Nitka Short, Dat Timestamp, Ch_Par Short, N_Par Short, SVal1, SVal2, ") +
             QStringLiteral("BVal11 Short, BVal12 Short, BVal13 Short, BVal14 Short, BVal21 Short, BVal22 Short, "
                            "BVal23 Short, BVal24 Short, E_mass Logical")},
        {"bezop", 8,
         QStringLiteral("N_QorNit Long, Dat Timestamp, Nit Short, N_Canal Short, Cod Long, Dop_Cod1 Short, "
                        "Dop_Cod2 Short, Name Alpha 4")},
        {"sutki", 32, daily},
        {"sut38", 32, daily},
        {"sutavar", 8,
         QStringLiteral("N_QorNit Long, Dat Timestamp, Dat_End Timestamp, AlarmS, AlarmW, AlarmTimeSum Long, "
                        "AlarmTime1 Long, AlarmTime2 Long")},
        {"sutavar36", 46,
         QStringLiteral("N_QorNit Long, Dat Timestamp, AlarmS, AlarmW, ") + sutavar36Blocks() +
             QStringLiteral(", QTotal10 Long, QTotal")},
        {"sutavar38", 14,
         QStringLiteral("N_QorNit Long, Dat Timestamp, TimEnd Timestamp, nAlarmes Long, AlarmSit Int64, zDP, zP, zT, "
                        "zDe, Dlit, Qru, Qsu, Index Long, Nitka Short")},
        {"sutavarCS", 8,
         QStringLiteral("N_QorNit Long, Dat Timestamp, AlarmS, AlarmW, AlarmPlus, AlarmTimeSum Long, AlarmTime1 Long, "
                        "AlarmTime2 Long")},
        {"hour1", 17, operative},
        {"month", 17, operative},
        {"rour", 20,
         QStringLiteral("N_QorNit Long, Nitka Short, Dat Timestamp, Dat_End Timestamp, Rasx, Davl, PD A1, Temp, PT A1, "
                        "Perep, PP A1, Plotn, PL A1, Teplo, Energy, IndexCk Long, nCk Long, Av A1, Vm A1, "
                        "E_mass Logical")},
        {"cykl", 12,
         QStringLiteral("N_QorNit Long, Dat Timestamp, Dat_End Timestamp, Rasx, Davl, PD A1, Temp, PT A1, Perep, "
                        "PP A1, Plotn, PL A1")},
        {"diag23", 14,
         QStringLiteral("N_QorNit Long, Dat Timestamp, Kod_Avar Short, Ind_Tabl Short, Ind_Pole Short, Pole1_0 Short, "
                        "Pole1_1 Short, Pole1_2 Short, Pole1_3 Short, Pole2_0 Short, Pole2_1 Short, Pole2_2 Short, "
                        "Pole2_3 Short, Pole3 Short")},
        {"audi23", 14,
         QStringLiteral("N_QorNit Long, Dat Timestamp, Tabl Short, Pole Short, Old_0 Short, Old_1 Short, Old_2 Short, "
                        "Old_3 Short, New_0 Short, New_1 Short, New_2 Short, New_3 Short, Edizm Short, Name Alpha 4")},
        {"calibr23", 14, QStringLiteral("N_QorNit Long, Dat Timestamp, Prizn Word, ") + series("PV", 1, 11)},
        {"mgnv23", 31,
         QStringLiteral("N_QorNit Long, Dat Timestamp, DatEnd Timestamp, StatusK Short, StatusC Word, ") +
             series("PV", 1, 26)},
        {"houp23", 30, chromatograph},
        {"days23", 30, chromatograph},
    };
}

// Gives each test a LiveTables over the home folder and two views of that folder, one that knows
// the table password and one that does not.
class Tables : public AdapterTest {
  protected:
    static constexpr char kPassword[] = "tablesecret";

    void SetUp() override
    {
        // The base class prepares the home folder's surroundings first; homePath() is used only
        // after it has run.
        AdapterTest::SetUp();
        tables::Options options;
        // The password is handed over twice for two purposes: the options let the database open
        // protected tables, and the argument to LiveTables is what Creat puts on new ones.
        options.passwords = {QString::fromLatin1(kPassword)};
        live.emplace(tables::Database(homePath(), options), QString::fromLatin1(kPassword));
    }

    const tables::Database &database() const { return live->database(); }
    tables::Database withoutPassword() const { return tables::Database(homePath()); }

    void createOlderLayout(const QString &name, const QString &layout) const
    {
        // Goes to the database directly, past Creat, which would apply the present layout. The
        // password is the one Creat uses, so the upgrades meet a protected table.
        database().create(name, parseLayout(layout), QString::fromLatin1(kPassword));
    }

    // Optional because it is built in SetUp and not together with the fixture.
    std::optional<LiveTables> live;
};

TEST_F(Tables, EveryLiveTableIsCreatedWithItsLayout)
{
    // Looks from the schemas to the expectations: a live schema that no golden table name resolves
    // to fails here. The loop below looks the other way and could not notice a schema left out of
    // the list.
    for (const Schema *schema : schemas::live()) {
        const std::vector<Golden> golden = liveGolden();
        EXPECT_TRUE(std::any_of(golden.begin(), golden.end(),
                                [&](const Golden &g) { return schemaForName(QLatin1String(g.table)) == schema; }))
            << schema->name << " has no golden layout";
    }
    for (const Golden &golden : liveGolden()) {
        const QString name = QLatin1String(golden.table);
        SCOPED_TRACE(golden.table);
        const FieldList expected = parseLayout(golden.layout);
        // Checks the expectation itself first. A miscounted layout stops the test before it can be
        // blamed on the table.
        ASSERT_EQ(expected.size(), golden.fieldCount);
        ASSERT_EQ(live->Creat(name), LiveTables::CreatResult::Created);
        // The fields are read back from the created table, so this covers the order, type and size
        // of each field as stored and not merely as declared.
        EXPECT_EQ(database().fields(name), expected);
    }
}

TEST_F(Tables, OwnTablesAndRollingHistoryHaveTheirLayouts)
{
    const std::pair<const Schema *, QString> golden[] = {
        {&schemas::Smgnov, QStringLiteral("N_QorNit Long, Dat Timestamp, Rasx, SRasx, Davl, PD A1, Temp, PT A1, Perep, "
                                          "PP A1, Sec05 Long")},
        {&schemas::ContRasx, QStringLiteral("Dat Timestamp, N_QorNit Long, Rasx, Perep, Davl, Temp")},
        {&schemas::ContAv, QStringLiteral("Dat Timestamp, N_QorNit Long, cod Short, Avar Alpha 128")},
        {&schemas::SendAv, QStringLiteral("Cod_p Short, Cod_a Short, vixod Short, vozvrat Short, prVix Short, "
                                          "prVoz Short")},
    };
    for (const auto &[schema, layout] : golden) {
        SCOPED_TRACE(schema->name);
        // Compares the declarations alone. For Smgnov this is the whole check, as the calls below
        // leave it out.
        EXPECT_EQ(schema->fieldList(), parseLayout(layout));
    }

    // Opened without a password, so the field lists below also show that these tables can be read
    // without one.
    const tables::Database work(homePath());
    CreatBrow(work);
    CreatBrowAv(work);
    CreatSendAv(work);
    EXPECT_EQ(work.fields(QStringLiteral("ContRasx")), schemas::ContRasx.fieldList());
    EXPECT_EQ(work.fields(QStringLiteral("ContAv")), schemas::ContAv.fieldList());
    EXPECT_EQ(work.fields(QStringLiteral("SendAv")), schemas::SendAv.fieldList());
}

TEST_F(Tables, NameRulesArePrefixesOrWholeNamesAndCaseSensitive)
{
    // statOld and identOld show stat and ident matching as prefixes, while gasfxp2 and sutki1 show
    // that other names must match whole. sutavar36, sutavar38 and sutavarCS each have their own
    // schema although they begin with sutavar. StatOld, sutavarcs and HOUR1 fail by case alone.
    const std::pair<const char *, const Schema *> cases[] = {
        {"stat", &schemas::stat},
        {"statOld", &schemas::stat},
        {"StatOld", nullptr},
        {"identOld", &schemas::ident},
        {"ident", &schemas::ident},
        {"Ident", nullptr},
        {"mgnov", &schemas::mgnov},
        {"MgnovOld", nullptr},
        {"gasfxp", &schemas::gasfxp},
        {"gasfxp2", nullptr},
        {"sutki", &schemas::sutki},
        {"sut38", &schemas::sutki},
        {"sutki1", nullptr},
        {"sutavar", &schemas::sutavar},
        {"sutavar36", &schemas::sutavar36},
        {"sutavar38", &schemas::sutavar38},
        {"sutavarCS", &schemas::sutavarCS},
        {"sutavarcs", nullptr},
        {"hour1", &schemas::hour1},
        {"month", &schemas::hour1},
        {"rour", &schemas::rour},
        {"rou45", nullptr},
        {"cykl", &schemas::cykl},
        {"calibr23", &schemas::calibr23},
        {"days23", &schemas::houp23},
        {"houp23", &schemas::houp23},
        {"mgnv23", &schemas::mgnv23},
        {"Smgnov", nullptr},
        {"ContAv", nullptr},
        {"HOUR1", nullptr},
    };
    for (const auto &[name, schema] : cases) {
        SCOPED_TRACE(name);
        // Compares pointers, so the name must lead to that very schema object. This is how sut38
        // is shown to share the schema of sutki, and month that of hour1.
        EXPECT_EQ(schemaForName(QLatin1String(name)), schema);
    }
}

TEST_F(Tables, CreatMakesNothingForAnUnknownNameAndNeverReplacesATable)
{
    // Differs from the statOld created below in the case of one letter; the refusal must also
    // leave no table behind.
    EXPECT_EQ(live->Creat(QStringLiteral("StatOld")), LiveTables::CreatResult::NoSchema);
    EXPECT_FALSE(database().exists(QStringLiteral("StatOld")));

    ASSERT_EQ(live->Creat(QStringLiteral("statOld")), LiveTables::CreatResult::Created);
    ASSERT_EQ(live->Creat(QStringLiteral("sutki")), LiveTables::CreatResult::Created);
    {
        // The row marks the table, so a replacement would show as a count of 0. The block closes
        // the table before Creat is called again.
        tables::Table table = database().open(QStringLiteral("sutki"));
        table.append();
        table.field(u"N_QorNit").setInt(10051);
        table.post();
    }
    EXPECT_EQ(live->Creat(QStringLiteral("sutki")), LiveTables::CreatResult::AlreadyExists);
    // Opened in capitals on purpose: finding a table ignores case, while choosing a schema by name
    // does not.
    EXPECT_EQ(database().open(QStringLiteral("SUTKI")).rowCount(), 1);
}

// The views and reports read a pipe's rows of a period, or its one row, from these
// tables.
TEST_F(Tables, TheTablesReadByPipeAreMadeWithALookupIndex)
{
    // Tables read over a period are indexed by pipe and Dat, those with one row for each pipe by
    // N_QorNit alone. bezop expects an empty answer, meaning no index.
    const std::pair<const char *, const char *> cases[] = {
        {"sutki", "sutki_by_N_QorNit_Dat"}, {"sut38", "sut38_by_N_QorNit_Dat"}, {"rour", "rour_by_N_QorNit_Dat"},
        {"hour1", "hour1_by_N_QorNit_Dat"}, {"month", "month_by_N_QorNit_Dat"}, {"avar", "avar_by_N_QorNit_Dat"},
        {"vmesh", "vmesh_by_N_QorNit_Dat"}, {"ident", "ident_by_N_QorNit"},     {"mgnov", "mgnov_by_N_QorNit"},
        {"stat", "stat_by_N_QorNit"},       {"bezop", ""},
    };
    for (const auto &[table, index] : cases) {
        SCOPED_TRACE(table);
        ASSERT_EQ(live->Creat(QLatin1String(table)), LiveTables::CreatResult::Created);
        // Asks the table file itself for the names of all its indexes, so the equality also rules
        // out a second one.
        EXPECT_EQ(tables::test::sqliteCli(database().filePath(QLatin1String(table)),
                                          QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")),
                  QLatin1String(index));
    }
}

// Tables made before the index existed get it at the adapter's start.
TEST_F(Tables, OlderTablesGetTheLookupIndexOnceAndKeepTheirRows)
{
    const auto indexes = [this](const char *table) {
        return tables::test::sqliteCli(database().filePath(QLatin1String(table)),
                                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    };
    for (const char *table : {"sut38", "month", "ident", "bezop"}) {
        const QString name = QLatin1String(table);
        // Creat would add the index at once. Creating the table directly gives the present layout
        // without it, as an older table has.
        database().create(name, schemaForName(name)->fieldList(), QString::fromLatin1(kPassword));
        // Declared inside the loop body, so each table is closed again before addMissingLookups
        // works on it.
        tables::Table rows = database().open(name);
        rows.append();
        rows.field(u"N_QorNit").setInt(10051);
        rows.post();
    }
    live->addMissingLookups();
    // The second run meets the indexes of the first and must neither fail nor add others, since
    // the call is repeated at each start.
    live->addMissingLookups();
    EXPECT_EQ(indexes("sut38"), QStringLiteral("sut38_by_N_QorNit_Dat"));
    EXPECT_EQ(indexes("month"), QStringLiteral("month_by_N_QorNit_Dat"));
    EXPECT_EQ(indexes("ident"), QStringLiteral("ident_by_N_QorNit"));
    EXPECT_EQ(indexes("bezop"), QString()) << "not read by pipe";
    EXPECT_EQ(database().open(QStringLiteral("month")).rowCount(), 1);
    EXPECT_FALSE(database().exists(QStringLiteral("sutki"))) << "a missing table is not made";
}

TEST_F(Tables, TablesCarryThePasswordUnlessAskedOtherwiseAndTheCycleTableNever)
{
    ASSERT_EQ(live->Creat(QStringLiteral("hour1")), LiveTables::CreatResult::Created);
    // The password is asked for explicitly, and the open further down still succeeds without it:
    // for cykl the table's own rule wins over the argument.
    ASSERT_EQ(live->Creat(QStringLiteral("cykl"), LiveTables::Protection::TablePassword),
              LiveTables::CreatResult::Created);
    ASSERT_EQ(live->Creat(QStringLiteral("diag23"), LiveTables::Protection::None), LiveTables::CreatResult::Created);
    ASSERT_EQ(live->Creat(QStringLiteral("audi23")), LiveTables::CreatResult::Created);

    // Written as try and catch because the kind of the error matters: a missing or damaged table
    // would throw a tables::Error too, but not with PasswordRefused.
    try {
        withoutPassword().open(QStringLiteral("hour1"));
        ADD_FAILURE() << "hour1 opened without the password";
    } catch (const tables::Error &error) {
        EXPECT_EQ(error.kind(), tables::ErrorKind::PasswordRefused);
    }
    // The same table opens once the password is known, so the refusal above came from the password
    // and nothing else.
    EXPECT_NO_THROW(database().open(QStringLiteral("hour1")));
    EXPECT_NO_THROW(withoutPassword().open(QStringLiteral("cykl")));
    EXPECT_NO_THROW(withoutPassword().open(QStringLiteral("diag23")));
    EXPECT_THROW(withoutPassword().open(QStringLiteral("audi23")), tables::Error);
}

TEST_F(Tables, OldDailyTableGainsSixteenFieldsAtOnceAndKeepsItsRows)
{
    // 13 fields. With the 16 of the upgrade the table has 29, still three short of a new one,
    // which also has Av, Vm and E_mass.
    const QString older = QStringLiteral("N_QorNit Long, Nitka Short, Dat Timestamp, Dat_End Timestamp, Rasx, Davl, "
                                         "PD A1, Temp, PT A1, Perep, PP A1, Plotn, PL A1");
    createOlderLayout(QStringLiteral("sutki"), older);
    const QDateTime day(QDate(2024, 2, 29), QTime(9, 0));
    {
        // The block closes the table before the upgrade changes its layout.
        tables::Table table = database().open(QStringLiteral("sutki"));
        table.append();
        table.field(u"N_QorNit").setInt(10051);
        table.field(u"Dat").setDateTime(day);
        table.field(u"Rasx").setDouble(1234.5);
        table.post();
    }

    EXPECT_EQ(live->upgrade(QStringLiteral("sutki"), upgrades::sutkiTeplo), LiveTables::UpgradeResult::Upgraded);
    // New fields go after the existing ones, in the order of the upgrade, so the old layout stays
    // as the beginning of the new one.
    EXPECT_EQ(database().fields(QStringLiteral("sutki")),
              parseLayout(older + QStringLiteral(", Teplo, Energy, SchN Long, SchF, QSU, QRU, EnergyAv, DlitAv Long, "
                                                 "DlitAv1 Long, Index Long, nAv Long, SchBeg, QsuEnd, QsuAvEnd, "
                                                 "EnergyEnd, EnergyAvEnd")));
    tables::Table table = database().open(QStringLiteral("sutki"));
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.field(u"Rasx").asDouble(), 1234.5);
    EXPECT_EQ(table.field(u"Dat").asDateTime(), day);
    // Old rows have no value in an added field; they read as null and not as zero.
    EXPECT_TRUE(table.field(u"Teplo").isNull());

    // With nothing left to add, a repeated upgrade reports Current, which lets callers run it
    // without checking the layout first.
    EXPECT_EQ(live->upgrade(QStringLiteral("sutki"), upgrades::sutkiTeplo), LiveTables::UpgradeResult::Current);
}

TEST_F(Tables, UpgradedCalibrationTableKeepsLongWhereANewOneHasFloat)
{
    createOlderLayout(QStringLiteral("calibr23"), QStringLiteral("N_QorNit Long, Dat Timestamp, Prizn Word"));
    EXPECT_EQ(live->upgrade(QStringLiteral("calibr23"), upgrades::calibrValues), LiveTables::UpgradeResult::Upgraded);
    // All eleven PV fields arrive in one upgrade as Long. The layout of a new table has the same
    // names as Float, so both kinds of table can be met.
    EXPECT_EQ(database().fields(QStringLiteral("calibr23")),
              parseLayout(QStringLiteral("N_QorNit Long, Dat Timestamp, Prizn Word, ") + series("PV", 1, 11, "Long")));

    // A separate folder is needed: calibr23 already exists in the home folder, and Creat would
    // leave that table unchanged.
    const tables::Database fresh(inHome(QStringLiteral("fresh")));
    ASSERT_TRUE(QDir().mkpath(fresh.folder()));
    LiveTables(fresh, QString()).Creat(QStringLiteral("calibr23"), LiveTables::Protection::None);
    // Index 3 is the first field after N_QorNit, Dat and Prizn.
    EXPECT_EQ(fresh.fields(QStringLiteral("calibr23")).at(3), (FieldDef{QStringLiteral("PV1"), FieldType::Float, 0}));
}

TEST_F(Tables, OldIdentificationTableReachesTheFullLayoutOneGroupPerPacket)
{
    createOlderLayout(QStringLiteral("ident"), QStringLiteral("N_QorNit Long, TypeTV Short, Dat Timestamp"));
    // Stands for one packet. The groups are tried in the order given, and a call adds just the
    // first one the table still lacks, so three groups take three calls.
    const auto identificationPacket = [&] {
        return live->upgradeFirstMissing(QStringLiteral("ident"),
                                         {&upgrades::identLimits, &upgrades::identNak, &upgrades::identB153});
    };
    const QString base = QStringLiteral("N_QorNit Long, TypeTV Short, Dat Timestamp");
    // The layout expected after each packet. B153 and B163 carry no type and so are Float here,
    // while a newly created ident has them as Short.
    const QString steps[] = {
        base + QStringLiteral(", NizP, VerxT, NizT"),
        base + QStringLiteral(", NizP, VerxT, NizT, Nak Short"),
        base + QStringLiteral(", NizP, VerxT, NizT, Nak Short, B153, B163"),
    };
    for (const QString &layout : steps) {
        EXPECT_EQ(identificationPacket(), LiveTables::UpgradeResult::Upgraded);
        EXPECT_EQ(database().fields(QStringLiteral("ident")), parseLayout(layout));
    }
    // The fourth packet finds all three groups present and changes nothing.
    EXPECT_EQ(identificationPacket(), LiveTables::UpgradeResult::Current);
}

TEST_F(Tables, AnUpgradeAddsOnlyTheFieldsTheTableLacks)
{
    // QorType is one of the fields of the upgrade and is already there as Short.
    createOlderLayout(QStringLiteral("ident"), QStringLiteral("N_QorNit Long, QorType Short"));
    EXPECT_EQ(live->upgrade(QStringLiteral("ident"), upgrades::identNetwork), LiveTables::UpgradeResult::Upgraded);
    // QorType keeps its place and its type, and the four missing fields follow it as Long. An
    // upgrade does not convert a field that exists.
    EXPECT_EQ(
        database().fields(QStringLiteral("ident")),
        parseLayout(QStringLiteral("N_QorNit Long, QorType Short, Nitka Long, b65 Long, QminA Long, Vgrow Long")));
}

TEST_F(Tables, AnUpgradeOfATableInUseIsLoggedAndLeavesTheTableAlone)
{
    const QString older = QStringLiteral("N_QorNit Long, Nitka Short, Dat Timestamp, Rasx");
    createOlderLayout(QStringLiteral("rour"), older);
    tables::Options impatient = database().options();
    // The upgrade has to wait for the writer in vain, so a short timeout keeps the test quick.
    impatient.busyTimeout = std::chrono::milliseconds(50);
    const LiveTables busy(tables::Database(homePath(), impatient), QString::fromLatin1(kPassword));

    LogCapture log(lcAdapter());
    {
        tables::Table writer = database().open(QStringLiteral("rour"));
        // The open transaction keeps the table in use during the upgrade. It ends with the block
        // without a commit, so the layout can be read afterwards.
        tables::Transaction packet(writer);
        // A busy table is reported as a result and in the log, not thrown, so the caller can go on
        // with the old layout.
        EXPECT_EQ(busy.upgrade(QStringLiteral("rour"), upgrades::rourTeplo), LiveTables::UpgradeResult::Failed);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("rour"))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(database().fields(QStringLiteral("rour")), parseLayout(older));
}

TEST_F(Tables, DailyAlarmMaskKeepsAllSixtyFourBits)
{
    ASSERT_EQ(live->Creat(QStringLiteral("sutavar38")), LiveTables::CreatResult::Created);
    // 2^62 + 1 has its highest and lowest set bits 62 places apart. A double, with 53 significant
    // bits, would lose the 1, and a 32-bit field would lose the upper bit. The 1 is widened before
    // the shift because an int cannot be shifted that far.
    const qint64 mask = (qint64(1) << 62) + 1;
    {
        tables::Table table = database().open(QStringLiteral("sutavar38"));
        table.append();
        table.field(u"AlarmSit").setInt64(mask);
        table.post();
    }
    // Opened afresh, so the mask is read from the stored row and not from the one just being
    // written.
    tables::Table table = database().open(QStringLiteral("sutavar38"));
    EXPECT_EQ(table.field(u"AlarmSit").asInt64(), mask);
}

} // namespace
} // namespace qm::adapter::test
