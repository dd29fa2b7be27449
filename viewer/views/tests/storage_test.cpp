// Where and in which unit the adapter stored a pipe's rows, as the views learn it:
// pipes set up as the adapter's own tests set them up, and rows stored by the
// adapter's decoders, whose stored volumes must agree with the unit the views read.
#include "viewer/views/storage.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/schemas.h"
#include "adapter/decoders/alarmsummaries.h"
#include "adapter/network/netrecords.h"
#include "adapter/tests/periodsupport.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "platform/tables/query.h"

#include <QtEndian>

#include <set>
#include <string>
#include <utility>

namespace qm::viewer::test {
namespace {

using adapter::PacketIntake;
using adapter::test::identOf;
using Unit = std::optional<StoredUnit>;

constexpr Unit kM3 = StoredUnit::CubicMetres;
constexpr Unit kThousands = StoredUnit::ThousandCubicMetres;
constexpr Unit kNone = std::nullopt;

const QDate kDay(2025, 6, 5);

class ViewerStorage : public adapter::test::PeriodIntakeTest {
  protected:
    void SetUp() override
    {
        PeriodIntakeTest::SetUp();
        adapter::registerAlarmSummaryDecoders(decoders, *twins);
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }
    void TearDown() override
    {
        packets->setNetworkRecords(nullptr);
        network.reset();
        PeriodIntakeTest::TearDown();
    }

    // Flow computer N's run 1 as the viewer reads it.
    std::optional<PipeStorage> storageOf(int computer) const
    {
        return PipeStorage::read(setup->ombrel.snapshot(), base(), computer * 10 + 1, QDate(2025, 6, 15));
    }

    // The pipe's one row of `table` at `when`, as stored.
    double storedVolume(const QString &table, int pipeKey, const QDateTime &when) const
    {
        for (const QVariantMap &row : rowsOf(table, pipeKey)) {
            if (row.value(QStringLiteral("Dat")).toDateTime() == when)
                return row.value(QStringLiteral("Rasx")).toDouble();
        }
        ADD_FAILURE() << "no row of " << table.toStdString() << " at " << when.toString().toStdString();
        return 0;
    }

    // A network hourly record of run 1 (type 2) with this volume, from a flow
    // computer on board 20 with firmware 40.
    void sendNetworkHour(std::uint32_t serial, const QDateTime &when, float volume) const
    {
        QByteArray record(74, '\0');
        record[0] = 2;
        record.replace(1, 3, *DeviceMinutes::pack(when));
        qToLittleEndian(volume, record.data() + 9);
        AppendCrc16(record);
        const QByteArray header = QByteArray::fromHex("01 07 14 28") + 'r';
        ASSERT_EQ(sendNetworkPacket(serial, header + record), PacketIntake::kStored);
    }

    std::unique_ptr<adapter::NetRecords> network;
};

// A pipe of one route: its section and ident row, the decoder the route names
// (nullptr: the route stores nothing), the table and the unit of its volumes.
struct RouteCase {
    char letter;
    const char *ini;
    int family;
    int typDan;
    int board;
    const char *decoder;
    const char *table;
    Unit unit;
    int b163 = 0;
};

constexpr const char *kTarvenix = "type=tarvenix\n";
constexpr const char *kMirelda = "type=mirelda\n";
constexpr const char *kDelvane = "type=delvane\n";
constexpr const char *kCosvari = "type=cosvari\n";
constexpr const char *kCallsIn = "type=mirelda\nIPServ=1\n";

// clang-format off
const RouteCase kRouteCases[] = {
    // Daily rows: sut38 for the network and for family 2 off boards 26..29 above
    // firmware 37 or at 37 on board 21.
    {'d', kTarvenix, 0, 0, 0, "Sytki", "sutki", kThousands},
    {'d', kCallsIn, 2, 400, 20, "SytkiZMC", "sut38", kM3},
    {'d', kDelvane, 2, 360, 5, "SytkiDelv", "sutki", kThousands},
    {'d', kMirelda, 2, 450, 5, "Sytki45", "sut38", kM3},
    {'d', "type=mirelda\nb65=16\n", 2, 370, 21, "Sytki3721_1", "sut38", kM3},
    {'d', kMirelda, 2, 370, 21, "Sytki3721", "sut38", kM3},
    {'d', kMirelda, 2, 370, 26, "SytkiF6", "sutki", kM3},
    {'d', kMirelda, 2, 400, 5, "Sytki38", "sut38", kM3},
    {'d', kMirelda, 2, 360, 5, "SytkiCorr", "sutki", kThousands},
    {'d', kMirelda, 2, 360, 27, nullptr, "sutki", kNone},
    {'d', kMirelda, 2, 370, 28, "SytkiF7", "sutki", kM3, 6},
    {'d', kCosvari, 3, 45, 0, "SytkiCS", "sutki", kThousands},
    {'d', kCosvari, 3, 20, 0, "SytkiDR", "sutki", kThousands},
    // Operative rows.
    {'h', kTarvenix, 1, 0, 0, "hour", "hour1", kThousands},
    {'h', kDelvane, 2, 450, 5, "hour45", "hour1", kM3},
    {'h', kDelvane, 2, 360, 5, "hourDelv", "hour1", kThousands},
    {'h', kMirelda, 2, 360, 5, "hourCorr", "hour1", kThousands},
    {'h', kMirelda, 2, 370, 21, "hourCorr", "hour1", kM3},
    {'h', kDelvane, 2, 360, 27, "hourAga8", "hour1", kM3},
    {'h', kCosvari, 3, 45, 0, "hourCVN", "hour1", kThousands},
    {'h', kCosvari, 3, 20, 0, "hourDR", "hour1", kThousands},
    // Hourly rows: rour for every firmware.
    {'r', kCallsIn, 2, 400, 20, "RourZMC", "rour", kM3},
    {'r', kMirelda, 2, 450, 27, "RourFormat4", "rour", kM3},
    {'r', kDelvane, 2, 360, 29, "RourFormat3", "rour", kM3},
    {'r', kMirelda, 2, 450, 20, "Rour45", "rour", kM3},
    {'r', kDelvane, 2, 360, 5, "hourDelv", "rour", kThousands},
    {'r', kMirelda, 2, 440, 20, "hourCorr", "rour", kThousands},
    {'r', kDelvane, 2, 370, 21, "hourCorr", "rour", kM3},
    {'r', kCosvari, 3, 45, 0, "RourCVN", "rour", kThousands},
    {'r', kCosvari, 3, 20, 0, "RourDR", "rour", kThousands},
    // Cycles: as read.
    {'k', kMirelda, 2, 360, 5, "hourCorr", "cykl", kM3},
    {'k', kCosvari, 3, 45, 0, "hourCVN", "cykl", kM3},
    {'k', kCosvari, 3, 20, 0, "hourDR", "cykl", kM3},
    // Monthly rows: thousands on every board.
    {'p', kDelvane, 2, 360, 27, "Month18", "month", kThousands},
    {'p', kMirelda, 2, 400, 26, "Month", "month", kThousands},
    {'p', kMirelda, 2, 450, 29, "Month45", "month", kThousands},
    // Daily alarm summaries.
    {'L', kCallsIn, 2, 400, 20, "Day_alarmZMC", "sutavar38", kNone},
    {'L', kDelvane, 2, 350, 5, "Day_alarm", "sutavar", kNone},
    {'L', kMirelda, 2, 350, 5, "Day_alarm", "sutavar", kNone},
    {'L', kMirelda, 2, 360, 21, "Day_alarm36", "sutavar36", kNone},
    {'L', kMirelda, 2, 370, 5, "Day_alarm36", "sutavar36", kNone},
    {'L', kMirelda, 2, 390, 5, "Day_alarm38", "sutavar38", kNone},
    {'L', kMirelda, 2, 370, 26, "Day_alarm38", "sutavar38", kNone},
    {'L', kMirelda, 2, 450, 5, "Day_alarm45", "sutavar38", kNone},
    {'L', kCosvari, 3, 45, 0, "Day_alarmCS", "sutavarCS", kNone},
};
// clang-format on

TEST_F(ViewerStorage, EveryRouteGivesItsTableAndTheUnitOfItsVolumes)
{
    std::set<const adapter::Route *> taken;
    int computer = 100;
    for (const RouteCase &c : kRouteCases) {
        ++computer;
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.ini + " TypDan " + std::to_string(c.typDan) + " board " +
                     std::to_string(c.board));
        const bool callsIn = QByteArray(c.ini).contains("IPServ=1");
        ombrelText += QByteArray("[qor") + QByteArray::number(computer) + "]\n" + c.ini;
        writeOmbrel(ombrelText);
        // A calling-in computer's row is found by serial and run.
        QVariantMap ident = identOf(c.family, c.typDan, c.board, {{"B163", c.b163}});
        if (callsIn)
            ident.insert(QStringLiteral("Nitka"), 1);
        putIdent(callsIn ? computer : computer * 10 + 1, ident);

        const std::optional<PipeStorage> storage = storageOf(computer);
        ASSERT_TRUE(storage);
        EXPECT_EQ(storage->ipServed(), callsIn);
        adapter::PacketContext context = storage->identity();
        context.letter = c.letter;
        const adapter::Route *route = adapter::chooseRoute(context);
        ASSERT_TRUE(route);
        EXPECT_STREQ(route->decoder, c.decoder) << route->condition;
        taken.insert(route);

        const std::optional<QString> table =
            c.letter == 'L' ? storage->dailyAlarmTable(kDay) : storage->liveTable(c.letter, kDay);
        EXPECT_EQ(table, QString::fromLatin1(c.table));
        EXPECT_EQ(storage->volumeUnit(c.letter, kDay), c.unit);
    }
    // Every route of these letters is some pipe's, but those that the density input
    // of a Cosvari packet chooses: its rows keep the unit of the route without it.
    for (const adapter::Route &route : adapter::routes()) {
        if (std::string_view("dhrkpL").find(route.letters[0]) == std::string_view::npos ||
            std::string_view(route.condition).find("dens") != std::string_view::npos)
            continue;
        EXPECT_TRUE(taken.contains(&route)) << route.letters << " " << route.condition;
    }
}

TEST_F(ViewerStorage, ATarvenixPipeHasNoDailyAlarmTableAndAnUnknownPipeNoStorage)
{
    preparePipe(1, kTarvenix, identOf(0, 0, 0));
    EXPECT_EQ(storageOf(1)->dailyAlarmTable(kDay), std::nullopt);
    EXPECT_EQ(storageOf(1)->volumeUnit('L', kDay), std::nullopt);
    EXPECT_FALSE(storageOf(2)) << "no section";
    writeOmbrel(ombrelText + "[qor3]\ntype=mirelda\n");
    EXPECT_FALSE(storageOf(3)) << "no ident row";
}

// The rows the decoders stored, turned into m3 by the unit the view reads, give the
// device's volume back.
TEST_F(ViewerStorage, TheUnitOfADelvanePipeOnBoard27FollowsItsFirmware)
{
    preparePipe(1, kDelvane, identOf(2, 360, 27));
    const QDateTime day(kDay, QTime(10, 0));
    ASSERT_EQ(sendPacket('d', 1, 1,
                         adapter::test::DailyRecordBuilder("SytkiDelv").start(day).end(QTime(10, 0), true)
                             .value("Rasx", 5000).bytes()),
              PacketIntake::kStored);
    const QDateTime hour(kDay, QTime(11, 0));
    ASSERT_EQ(sendPacket('h', 1, 1, adapter::test::PeriodRecordBuilder("hourAga8", 'h').start(hour).end(QTime(12, 0))
                                        .value("Rasx", 700).bytes()),
              PacketIntake::kStored);
    std::optional<PipeStorage> storage = storageOf(1);
    EXPECT_EQ(storage->volumeUnit('d', kDay), kThousands);
    EXPECT_DOUBLE_EQ(storedVolume("sutki", 11, day) * *storage->cubicMetresPerStored('d', kDay), 5000);
    EXPECT_EQ(storage->volumeUnit('h', kDay), kM3);
    EXPECT_DOUBLE_EQ(storedVolume("hour1", 11, hour) * *storage->cubicMetresPerStored('h', kDay), 700);

    // From firmware 38 on board 27 its daily records are those of SytkiF7.
    putIdent(11, identOf(2, 400, 27));
    const QDateTime later(kDay.addDays(2), QTime(10, 0));
    ASSERT_EQ(sendPacket('d', 1, 1, adapter::test::DailyRecordBuilder("SytkiF7").start(later).value("Rasx", 6000)
                                        .bytes()),
              PacketIntake::kStored);
    storage = storageOf(1);
    EXPECT_EQ(storage->volumeUnit('d', later.date()), kM3);
    EXPECT_EQ(storage->liveTable('d', later.date()), QStringLiteral("sutki"));
    EXPECT_DOUBLE_EQ(storedVolume("sutki", 11, later) * *storage->cubicMetresPerStored('d', later.date()), 6000);
}

// The type is read without case, as the scanner and the adapter read it.
TEST_F(ViewerStorage, ADelvaneTypeOfEitherCaseMakesADelvanePipe)
{
    preparePipe(1, kDelvane, identOf(2, 360, 26));
    preparePipe(2, "type=Delvane\n", identOf(2, 360, 26));
    for (const int computer : {1, 2}) {
        EXPECT_TRUE(storageOf(computer)->identity().delvane) << computer;
        EXPECT_EQ(storageOf(computer)->volumeUnit('d', kDay), kThousands) << "SytkiDelv";
    }
    preparePipe(3, kMirelda, identOf(2, 360, 26));
    EXPECT_FALSE(storageOf(3)->identity().delvane);
    EXPECT_EQ(storageOf(3)->volumeUnit('d', kDay), kNone) << "firmware 36 on board 26 stores no daily rows";
}

TEST_F(ViewerStorage, MonthlyRowsOfABoard27PipeAreInThousands)
{
    preparePipe(1, kMirelda, identOf(2, 400, 27));
    // 1 March 2024 09:30:15 to 2 March 08:45, the volume 1234567.
    const QByteArray record = QByteArray::fromHex("03 01 18 09 1E 0F 48 2D 02 38 B4 96 49") + QByteArray(16, '\0');
    ASSERT_EQ(sendPacket('p', 1, 1, record), PacketIntake::kStored);
    const QDate month(2024, 3, 1);
    EXPECT_EQ(storageOf(1)->volumeUnit('p', month), kThousands);
    EXPECT_DOUBLE_EQ(storedVolume("month", 11, QDateTime(month, QTime(9, 30, 15))) *
                         *storageOf(1)->cubicMetresPerStored('p', month),
                     1234567);
}

TEST_F(ViewerStorage, ACosvariPipeAboveFirmware44KeepsThousands)
{
    preparePipe(1, kCosvari, identOf(3, 45, 0));
    const QDateTime day(kDay, QTime(0, 0)); // at the contract hour
    ASSERT_EQ(sendPacket('d', 1, 1, adapter::test::DailyRecordBuilder("SytkiCS").start(day).value("Rasx", 4000)
                                        .bytes()),
              PacketIntake::kStored);
    EXPECT_EQ(storageOf(1)->firmwareAt(kDay), 45);
    EXPECT_EQ(storageOf(1)->volumeUnit('d', kDay), kThousands);
    EXPECT_DOUBLE_EQ(storedVolume("sutki", 11, day) * *storageOf(1)->cubicMetresPerStored('d', kDay), 4000);
}

// Firmware 44 until 10 June, 45 from then on: the rows of one month in two units.
TEST_F(ViewerStorage, RowsBeforeAFirmwareChangeKeepTheUnitOfTheOlderFirmware)
{
    const QByteArray ini = "type=mirelda\noldVersPO=44\nnewcfg_year=25\nnewcfg_month=6\nnewcfg_day=10\n";
    preparePipe(1, ini, identOf(2, 440, 20));
    const QDateTime before(QDate(2025, 6, 5), QTime(10, 0));
    ASSERT_EQ(sendPacket('r', 1, 1, adapter::test::PeriodRecordBuilder("hourCorr", 'r').start(before)
                                        .end(QTime(11, 0)).value("Rasx", 300).bytes()),
              PacketIntake::kStored);
    putIdent(11, identOf(2, 450, 20));
    const QDateTime after(QDate(2025, 6, 12), QTime(10, 0));
    ASSERT_EQ(sendPacket('r', 1, 1, adapter::test::PeriodRecordBuilder("Rour45", 'r').start(after)
                                        .value("Rasx", 400).bytes()),
              PacketIntake::kStored);

    const std::optional<PipeStorage> storage = storageOf(1);
    ASSERT_EQ(storage->configChange().date, QDate(2025, 6, 10));
    EXPECT_EQ(storage->firmwareAt(before.date()), 44);
    EXPECT_EQ(storage->firmwareAt(QDate(2025, 6, 10)), 45);
    EXPECT_EQ(storage->volumeUnit('r', before.date()), kThousands);
    EXPECT_EQ(storage->volumeUnit('r', after.date()), kM3);
    EXPECT_DOUBLE_EQ(storedVolume("rour", 11, before) * *storage->cubicMetresPerStored('r', before.date()), 300);
    EXPECT_DOUBLE_EQ(storedVolume("rour", 11, after) * *storage->cubicMetresPerStored('r', after.date()), 400);
}

// A calling-in computer's rows carry its serial in N_QorNit and the run in Nitka;
// a table without Nitka holds none of them and is not asked.
TEST_F(ViewerStorage, ACallingInPipesRowsAreFoundByRunWhereTheTableHasIt)
{
    constexpr int kSerial = 4321;
    writeOmbrel("[qor4321]\ntype=mirelda\nIPServ=1\n");
    const QDateTime hour(kDay, QTime(10, 0));
    sendNetworkHour(kSerial, hour, 250);
    putRow(QStringLiteral("rour"), {{"N_QorNit", kSerial * 10 + 1}, {"Dat", hour}, {"Rasx", 1.0}});

    const std::optional<PipeStorage> storage = storageOf(kSerial);
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->ipServed());
    const std::optional<PipeRows> rows = storage->rowsIn(base(), QStringLiteral("rour"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->N_QorNit, kSerial);
    EXPECT_EQ(rows->Nitka, 1);
    const SqlFilter filter = rows->within(FilterDateTime(hour, hour.addDays(1)));
    tables::Query found(base(), QStringLiteral("SELECT Rasx FROM {rour} WHERE ") + filter.whereSql(),
                        filter.parameters());
    found.open();
    ASSERT_FALSE(found.eof());
    EXPECT_DOUBLE_EQ(found.field(u"Rasx").asDouble() * *storage->cubicMetresPerStored('r', kDay), 250);
    found.next();
    EXPECT_TRUE(found.eof()) << "the row of pipe 43211 is not the calling-in computer's";

    // hour1 has no Nitka: no network record goes there.
    putRow(QStringLiteral("hour1"), {{"N_QorNit", kSerial}, {"Dat", hour}, {"Rasx", 1.0}});
    EXPECT_EQ(storage->rowsIn(base(), QStringLiteral("hour1")), std::nullopt);

    // A month copy of an older archive: rour without Nitka, made here since no
    // adapter of today makes that layout.
    tables::Database older(inHome(QStringLiteral("arc")), base().options());
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("arc"))));
    tables::FieldList layout = adapter::schemas::rour.fieldList();
    layout.removeIf([](const tables::FieldDef &field) { return field.name == "Nitka"; });
    older.create(QStringLiteral("rour"), layout, QStringLiteral("_kQ_"));
    EXPECT_EQ(storage->rowsIn(older, QStringLiteral("rour")), std::nullopt);

    // A pipe of a local computer is its key, in every table.
    preparePipe(1, kMirelda, identOf(2, 360, 5));
    const std::optional<PipeRows> local = storageOf(1)->rowsIn(older, QStringLiteral("rour"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->N_QorNit, 11);
    EXPECT_EQ(local->Nitka, std::nullopt);
}

// A storage lives in the PipeStorages that read it: a temporary one hands none out.
template <typename Storages>
concept HandsOutStorages = requires(Storages &&storages) { std::forward<Storages>(storages).of(11); };
static_assert(HandsOutStorages<PipeStorages &>);
static_assert(!HandsOutStorages<PipeStorages>);

TEST_F(ViewerStorage, EachPipeOfARunIsReadOnce)
{
    preparePipe(1, kMirelda, identOf(2, 360, 5));
    PipeStorages storages(setup->ombrel.snapshot(), base(), QDate(2025, 6, 15));
    const PipeStorage *first = storages.of(11);
    ASSERT_TRUE(first);
    putIdent(11, identOf(2, 450, 5));
    EXPECT_EQ(storages.of(11), first);
    EXPECT_EQ(storages.of(11)->identity().firmware, 36) << "the run's snapshot";
    EXPECT_EQ(storages.of(21), nullptr);
}

} // namespace
} // namespace qm::viewer::test
