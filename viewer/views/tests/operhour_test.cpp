// The last two hourly polls of every pipe in Oper, over hourly rows that the
// adapter's period decoders stored: each volume turned from its stored unit, the
// two records in time order, the pipes without records or with one, the runs of a
// computer that calls in, the update in place, and the colours against Granic.
#include "viewer/views/operhour.h"

#include "testsupport/regionalformats.h"
#include "viewer/views/granictable.h"
#include "viewer/views/tests/viewsupport.h"

#include <QProcess>
#include <QRegularExpression>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::viewer::test {
namespace {

using adapter::test::identOf;

// The records and the expected "15.06" share this one day, so the tests don't depend on the date
// they run on.
const QDate kDay(2025, 6, 15);
// Computer numbers. A pipe's key in Oper and Granic is the computer times ten plus the run: run 1
// of computer 2 is row 21, of 3 is 31, of 4 is 41, and 7254 gives the five-digit key 72541.
constexpr int kFirmware45 = 2, kFirmware30 = 3, kEmpty = 4, kFiveDigits = 7254;

// Takes the ident by value, so the caller's map stays as it was. The name is decoded as UTF-8
// because the literals are Cyrillic.
QVariantMap named(QVariantMap ident, const char *name)
{
    ident.insert(QStringLiteral("NameNit"), QString::fromUtf8(name));
    return ident;
}

QDateTime at(int hour)
{
    return QDateTime(kDay, QTime(hour, 0));
}

// Three prepared pipes and a view harness. No test stores hours for kEmpty, so its row shows what
// a pipe without records looks like; every filled row comes from storeHours, putRow or the network
// path.
class ViewerOperHour : public ViewerTablesTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        preparePipe(kFirmware45, "type=mirelda\nnVersPO=45\nnPlat=20\n", named(identOf(2, 450, 20), "ГРС-45"));
        preparePipe(kFirmware30, "type=mirelda\nnVersPO=30\nnPlat=5\n", named(identOf(2, 300, 5), "ГРС-30"));
        preparePipe(kEmpty, "type=mirelda\nnVersPO=30\nnPlat=5\n", named(identOf(2, 300, 5), "Пустая"));
        views = std::make_unique<ViewHarness>(homePath());
    }

    // Runs the view for kDay and hands back its factors, shown units per stored unit, looked up by
    // key and run, for example {21, 1}. With update set, the rows already in Oper are rewritten in
    // place.
    operhour::ShownPerStored fill(bool showInM3, bool update = false)
    {
        return operhour::FOperP(
            {base(), setup->ombrel, kDay, showInM3}, views->work, update);
    }
    // Every record gets the same pressure and temperature, which is why the expected rows end in
    // 3.5 whichever hour they show. The volumes pass through the named decoder, and that decides
    // the unit they are stored in.
    void storeHours(int computer, const char *decoder, std::vector<std::pair<int, float>> hours)
    {
        std::vector<HourValues> records;
        for (const auto &[hour, volume] : hours)
            records.push_back({.start = at(hour), .volume = volume, .pressure = 3.5f, .temperature = 12.25f});
        storeRecords(computer, 'r', decoder, records);
    }
    // Oper's rows by the sqlite3 program: "N_QorNit|N_Nit|Nitka|Dat|Tim1|Rasx1|Razd|Tim2|Rasx2".
    QStringList operRows() const
    {
        QProcess sqlite;
        // A NULL volume is printed as empty text and a number with three decimals, so a blank cell
        // can't be taken for 0.000. Davl1 closes each line as the tenth column. Ordering by rowid
        // gives the place of each row in the table, which the update test compares.
        sqlite.start(QStringLiteral("sqlite3"),
                     {views->work.folder().filePath(QStringLiteral("Oper")),
                      QStringLiteral("SELECT N_QorNit, N_Nit, Nitka, Dat, Tim1, iif(Rasx1 IS NULL, '', printf('%.3f', Rasx1)), "
                                     "Razd, Tim2, iif(Rasx2 IS NULL, '', printf('%.3f', Rasx2)), Davl1 FROM Oper "
                                     "ORDER BY rowid;")});
        // The output is read after the program has ended, so the list holds the whole table.
        // Skipping empty parts drops the piece after the last newline, which would otherwise count
        // as a row.
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString rowOf(int key) const
    {
        // The bar after the number keeps key 21 from matching 211. The first match wins, and a key
        // without a row gives an empty string, which fails the comparison with the expected text.
        for (const QString &row : operRows())
            if (row.startsWith(QString::number(key) + QLatin1Char('|')))
                return row;
        return {};
    }

    std::unique_ptr<ViewHarness> views;
};

TEST_F(ViewerOperHour, EachVolumeIsShownFromItsOwnStoredUnit)
{
    // Both pipes receive the same volumes through different decoders, so equal rows mean that each
    // was turned from its own unit: 1234 m3 shows as 1.234 in thousands and as 1234.000 in m3.
    storeHours(kFirmware45, "Rour45", {{10, 1000}, {11, 1234}});
    storeHours(kFirmware30, "hourCorr", {{10, 1000}, {11, 1234}});
    ASSERT_FALSE(views->work.folder().exists(QStringLiteral("Oper")));
    fill(false);
    ASSERT_TRUE(views->work.folder().exists(QStringLiteral("Oper"))) << "made and filled in one go";
    EXPECT_EQ(rowOf(21), QStringLiteral("21|1| ГРС-45|15.06|10:00|1.000|/|11:00|1.234|3.5"));
    EXPECT_EQ(rowOf(31), QStringLiteral("31|1| ГРС-30|15.06|10:00|1.000|/|11:00|1.234|3.5"));
    // A second fill without update has to replace the first one's rows, since rowOf would find a
    // leftover 1.000 before the new 1000.000.
    fill(true);
    EXPECT_EQ(rowOf(21), QStringLiteral("21|1| ГРС-45|15.06|10:00|1000.000|/|11:00|1234.000|3.5"));
    EXPECT_EQ(rowOf(31), QStringLiteral("31|1| ГРС-30|15.06|10:00|1000.000|/|11:00|1234.000|3.5"));
}

TEST_F(ViewerOperHour, TheTwoRecordsAreTheLatestByTimeAndAPipeWithoutRecordsIsBlank)
{
    // With 11:00 put in last, the table holds 10, 12, 11. The last two rows as stored would be 12
    // and 11; the row must show 11 and then 12.
    storeHours(kFirmware45, "Rour45", {{10, 100}, {12, 300}});
    // The gap finder's re-read of an earlier hour comes last in the table.
    putRow(QStringLiteral("rour"), {{"N_QorNit", 21}, {"Dat", at(11)}, {"Rasx", 200.0}, {"Davl", 3.5}});
    storeHours(kFirmware30, "hourCorr", {{9, 900}});
    const operhour::ShownPerStored factors = fill(true);
    EXPECT_EQ(rowOf(21), QStringLiteral("21|1| ГРС-45|15.06|11:00|200.000|/|12:00|300.000|3.5"));
    EXPECT_EQ(rowOf(31), QStringLiteral("31|1| ГРС-30|15.06|09:00|900.000|/|||3.5")) << "the first half only";
    EXPECT_EQ(rowOf(41), QStringLiteral("41|1| Пустая|||||||")) << "blank, not zero";
    // A factor exists for a pipe with records and none for the blank one, so a caller must expect
    // a missing key.
    EXPECT_TRUE(factors.contains({21, 1}));
    EXPECT_FALSE(factors.contains({41, 1}));
}

TEST_F(ViewerOperHour, AnUpdateRewritesTheRowsInPlaceAndAddsANewPipe)
{
    storeHours(kFirmware45, "Rour45", {{10, 100}, {11, 200}});
    fill(true);
    const QStringList before = operRows();
    ASSERT_EQ(before.size(), 4);
    // The new hour moves the pair on by one: 10:00 and 11:00 with 100 and 200 become 11:00 and
    // 12:00 with 200 and 300.
    storeHours(kFirmware45, "Rour45", {{12, 300}});
    preparePipe(5, "type=mirelda\nnVersPO=30\nnPlat=5\n", identOf(2, 300, 5));
    fill(true, true);
    const QStringList after = operRows();
    ASSERT_EQ(after.size(), 5) << after.join('\n').toStdString();
    EXPECT_EQ(rowOf(21), QStringLiteral("21|1| ГРС-45|15.06|11:00|200.000|/|12:00|300.000|3.5"));
    // Matching a list against an expression needs the whole string to match, hence the ".*" after
    // the key.
    const auto placeOf21 = [](const QStringList &rows) {
        return rows.indexOf(QRegularExpression(QStringLiteral("^21\\|.*")));
    };
    EXPECT_EQ(placeOf21(after), placeOf21(before)) << "in its own place";
    EXPECT_TRUE(after.last().startsWith(QStringLiteral("51|1|"))) << "the new pipe appended";
}

TEST_F(ViewerOperHour, TheRunsOfAComputerThatCallsInHaveARowEach)
{
    receiveCallingIn();
    // The network path makes the runs' ident rows with their first records.
    storeNetworkHours(1, {{.start = at(10), .volume = 100}, {.start = at(11), .volume = 110}});
    // One record only, so the second half of this run's row stays blank.
    storeNetworkHours(2, {{.start = at(10), .volume = 200}});
    fill(true);
    // For a computer that calls in, the key column holds the serial itself, and the runs are told
    // apart by N_Nit in the next column.
    const QStringList rows = operRows().filter(QStringLiteral("4321|"));
    ASSERT_EQ(rows.size(), 2) << operRows().join('\n').toStdString();
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("4321|1|"))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("|15.06|10:00|100.000|/|11:00|110.000|"))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("4321|2|"))) << rows.at(1).toStdString();
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("|15.06|10:00|200.000|/|||"))) << rows.at(1).toStdString();
}

TEST_F(ViewerOperHour, TheColoursCompareTheStoredValueWithTheLimits)
{
    preparePipe(kFiveDigits, "type=mirelda\nnVersPO=45\nnPlat=20\n", identOf(2, 450, 20));
    storeHours(kFirmware45, "Rour45", {{10, 1234}});
    ASSERT_TRUE(PrepareGranic(base(), views->work.folder(), views->feedback, UiLanguage::Russian));
    // The volume limits are in the stored unit, here m3. The temperature limits are left as
    // PrepareGranic made them, and the Temp1 check below counts on both being 0.
    for (const auto &[key, min, max] : {std::tuple{21, 500.0, 2000.0}, std::tuple{72541, 10.0, 20.0}}) {
        tables::Table granic = views->work.folder().open(QStringLiteral("Granic"));
        ASSERT_TRUE(granic.locate(u"N_QorNit", key));
        granic.edit();
        granic.field(u"Rasx_Min").setDouble(min);
        granic.field(u"Rasx_Max").setDouble(max);
        granic.field(u"Davl_Min").setDouble(1);
        granic.field(u"Davl_Max").setDouble(3);
        granic.post();
    }
    const operhour::ShownPerStored factors = fill(false);
    const live::LimitsByPipe limits = live::readLimits(views->work.folder());
    const double factor = factors.value({21, 1});
    ASSERT_DOUBLE_EQ(factor, 0.001);
    // The shown number is taken back to the stored unit before it is compared: 1.234 / 0.001 =
    // 1234 lies within 500 to 2000 and is black, 2.001 gives 2001 and is red. A key without limits
    // passes nullopt and gets no colour.
    const auto colour = [&](int key, const char16_t *field, double shown, double perStored) {
        const auto found = limits.constFind(key);
        return operhour::operCellColour(QStringView(field), shown, perStored,
                                        found == limits.constEnd() ? std::nullopt : std::optional(*found));
    };
    EXPECT_EQ(colour(21, u"Rasx1", 1.234, factor), QColor(Qt::black)) << "1234 m3 as stored, shown as 1.234";
    EXPECT_EQ(colour(21, u"Rasx1", 1234.0, 1.0), QColor(Qt::black)) << "shown in m3";
    EXPECT_EQ(colour(21, u"Rasx2", 2.001, factor), QColor(Qt::red));
    EXPECT_EQ(colour(21, u"Davl1", 3.5, factor), QColor(Qt::red)) << "pressure is not scaled";
    EXPECT_EQ(colour(21, u"Temp1", 99, factor), std::nullopt) << "both limits 0";
    EXPECT_EQ(colour(72541, u"Rasx1", 0.021, factor), QColor(Qt::red)) << "a five-digit key finds its row";
    // The limit itself still counts as inside: 0.020 / 0.001 is exactly the maximum of 20, while
    // 0.021 gives 21 and is red.
    EXPECT_EQ(colour(72541, u"Rasx1", 0.020, factor), QColor(Qt::black));
    EXPECT_EQ(colour(31, u"Rasx1", 1e9, factor), std::nullopt);
    EXPECT_EQ(colour(21, u"Tim1", 1, factor), std::nullopt);
}

TEST_F(ViewerOperHour, CellTexts)
{
    EXPECT_EQ(operhour::operCellText(u"Rasx1", 1.2345), QStringLiteral("   1.235"));
    // Numbers are padded on the left, to eight characters for Rasx and seven for the others. 12.25
    // is an exact tie in binary and goes up to 12.3, where rounding half to even would give 12.2.
    EXPECT_EQ(operhour::operCellText(u"Perep2", 12.25), QStringLiteral("   12.3"));
    EXPECT_EQ(operhour::operCellText(u"Davl1", 3.5), QStringLiteral("   3.50"));
    EXPECT_EQ(operhour::operCellText(u"Temp2", -1.25), QStringLiteral("  -1.25"));
    EXPECT_EQ(operhour::operCellText(u"Rasx2", QVariant()), QString());
    EXPECT_EQ(operhour::operCellText(u"Tim1", QStringLiteral("10:00")), QStringLiteral("10:00"));
}

} // namespace
} // namespace qm::viewer::test
