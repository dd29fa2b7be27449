// What the adapter writes beside its tables, through the intake: after a stored
// daily packet the reserve copy, the FoxPro twin and the monthly file of the older
// program are all written; when one of them fails the packet is still answered
// "stored" and the other two are still written, each failure in its own log line.
// Only a reserve copy that would miss the packet's records, the live table changed
// by another program since the commit, answers the packet busy.
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/outputs/legacylayouts.h"
#include "adapter/outputs/reservecopies.h"
#include "adapter/tests/intakesupport.h"
#include "adapter/tests/outputsupport.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"
#include "platform/tables/query.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <bit>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

constexpr int kComputer = 5;
constexpr int kPipe = 51;

// A daily record of the Tarvenix family (27 bytes): month, day, year − 2000, volume.
QByteArray day(QDate date, float volume)
{
    QByteArray record(27, '\0');
    record[0] = char(date.month());
    record[1] = char(date.day());
    record[2] = char(date.year() - 2000);
    qToLittleEndian(std::bit_cast<std::uint32_t>(volume), record.data() + 3);
    return record;
}

// A daily decoder in small that keeps its twin and its legacy file as the daily
// decoders will.
class DailyWithCopies : public Decoder {
  public:
    DailyWithCopies(FoxProTwins &twins, LegacyFiles &legacyFiles) : twins_(twins), legacyFiles_(legacyFiles) {}

    int bytesRead(const PacketContext &) const override { return 7; }
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        tables::Table &sutki = tables.main();
        sutki.append();
        sutki.field("N_QorNit").setInt(context.pipeKey);
        sutki.field("Dat").setDateTime(context.recordTime);
        sutki.field("Rasx").setDouble(record.f32(3) / 1000.0);
        sutki.post();
        twins_.addDbf(context, sutki, 'd');

        const QDate date = context.recordTime.date();
        FixedRecord legacy(legacy::LegacyDayRecord);
        legacy.setByte(legacy::day::month, std::uint8_t(date.month()));
        legacy.setByte(legacy::day::day, std::uint8_t(date.day()));
        legacy.setByte(legacy::day::year, std::uint8_t(date.year() - 2000));
        legacy.setRaw(legacy::day::volume, record.bytes(3, 4));
        legacyFiles_.appendMonthly(context, date.month(), date.year() - 2000, legacy.bytes());
        if (failAfterCopies)
            throw std::runtime_error("a record this decoder cannot take");
    }

    bool failAfterCopies = false;

  private:
    FoxProTwins &twins_;
    LegacyFiles &legacyFiles_;
};

// Another program at the live tables between a packet's commit and its reserve copy:
// it does `change` once, when armed.
class AnotherProgramAfterTheCommit : public AfterStore {
  public:
    void packetStored(const PacketContext &, const QString &, PacketTables *) override
    {
        if (const std::function<void()> once = std::exchange(change, {}))
            once();
    }
    std::function<void()> change;
};

class SideOutputs : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        writeTarvenix("[Files]\n"
                      "Base_Path=c:\\base\n"
                      "Reserv=1\n"
                      "Base_Rez=c:\\rez\n"
                      "DBF=1\n"
                      "Dbf_Path=c:\\dbf\n"
                      "tembrinlib=c:\\tembrin\n"
                      "[view]\n"
                      "DBF_Types=d\n"
                      "TembrinFiles=1\n");
        writeOmbrel("[qor5]\ntype=tarvenix\n");
        restartAdapter();
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});

        reserve = std::make_unique<ReserveCopies>(adapter->settings(), setup->store.database(),
                                                  adapter->databases().reserve, notices);
        twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
        setup->store.setRestore(reserve.get());
        packets->addAfterStore(&anotherProgram);
        packets->addAfterStore(reserve.get());
        auto daily = std::make_unique<DailyWithCopies>(*twins, *legacyFiles);
        dailyWithCopies = daily.get();
        decoders.add("Sytki", std::move(daily));
    }

    std::int32_t sendTwoDays() const
    {
        return sendPacket('d', 1, kComputer, day({2025, 6, 1}, 100) + day({2025, 6, 2}, 200));
    }

    QString legacyFile() const { return adapter->settings().tembrinlib + QStringLiteral("/s005r1d.625"); }

    // A file where the folder should be.
    static void blockFolder(const QString &folder)
    {
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    qint64 reserveRows() const
    {
        const tables::Database &copies = adapter->databases().reserve;
        return copies.exists(QStringLiteral("sutki")) ? copies.open(QStringLiteral("sutki")).rowCount() : -1;
    }

    qint64 twinRows() const
    {
        const QString path = dbf::twinPath(adapter->settings().Dbf_Path, QStringLiteral("sutki"));
        return QFile::exists(path) ? dbf::Table::open(path, dbf::Table::Access::Read).rowCount() : -1;
    }

    qint64 legacyRecords() const { return QFile::exists(legacyFile()) ? QFileInfo(legacyFile()).size() / 27 : -1; }

    NoticeSpy notices;
    AnotherProgramAfterTheCommit anotherProgram;
    DailyWithCopies *dailyWithCopies = nullptr;
    std::unique_ptr<ReserveCopies> reserve;
    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
};

TEST_F(SideOutputs, AStoredPacketIsCopiedToAllThree)
{
    EXPECT_EQ(sendTwoDays(), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 2);
    EXPECT_EQ(reserveRows(), 2);
    EXPECT_EQ(twinRows(), 2);
    EXPECT_EQ(legacyRecords(), 2);
    EXPECT_EQ(notices.notices, std::vector<bool>{false});
}

TEST_F(SideOutputs, AFailingTwinLeavesThePacketAndTheOtherCopies)
{
    LogCapture log(lcAdapter());
    blockFolder(adapter->settings().Dbf_Path);
    EXPECT_EQ(sendTwoDays(), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 2);
    EXPECT_EQ(reserveRows(), 2);
    EXPECT_EQ(legacyRecords(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("packet 5  1 d is stored, but its FoxPro copy sutki failed")));
}

TEST_F(SideOutputs, AHeldLegacyFileLeavesThePacketAndTheOtherCopies)
{
    LogCapture log(lcAdapter());
    QDir().mkpath(adapter->settings().tembrinlib);
    const int held = ::open(QFile::encodeName(legacyFile()).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(sendTwoDays(), PacketIntake::kStored);
    ::close(held);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 2);
    EXPECT_EQ(reserveRows(), 2);
    EXPECT_EQ(twinRows(), 2);
    EXPECT_EQ(legacyRecords(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("packet 5  1 d is stored, but its record for the older dispatch program "
                                            "was not written")));
}

#ifndef QM_TABLES_ON_SERVER
// On a table server the reserve is a schema, not a folder.
TEST_F(SideOutputs, AnUnusableReserveFolderLeavesThePacketAndTheOtherCopies)
{
    blockFolder(adapter->databases().reserve.folder());
    EXPECT_EQ(sendTwoDays(), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 2);
    EXPECT_EQ(notices.notices, std::vector<bool>{true});
    EXPECT_EQ(twinRows(), 2);
    EXPECT_EQ(legacyRecords(), 2);
}

// What another program does to the live table after a packet's commit never leaves
// a record answered stored out of the reserve copy: the packet is answered busy, and
// offered again its records are stored where they are missing, and copied.
TEST_F(SideOutputs, ReserveKeptWhateverAnotherProgramDoesToTheLiveTableAfterTheCommit)
{
    const QString live = base().filePath(QStringLiteral("sutki"));
    QTemporaryDir olderFolder;
    const tables::Database older(olderFolder.path(), base().options());
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"put back from an older copy", [&] { older.copy(QStringLiteral("sutki"), base(), QStringLiteral("sutki")); }},
        {"packed", [&] { base().pack(QStringLiteral("sutki")); }},
        {"a row of another pipe added", [&] { putRow(QStringLiteral("sutki"), {{QStringLiteral("N_QorNit"), 61}}); }},
        {"moved away and a copy put in its place",
         [&] {
             ASSERT_TRUE(QFile::rename(live, live + QStringLiteral(".moved")));
             ASSERT_TRUE(QFile::copy(live + QStringLiteral(".moved"), live));
         }},
        {"removed with its log",
         [&] {
             for (const char *suffix : {"", "-wal", "-shm"})
                 QFile::remove(live + QLatin1String(suffix));
         }},
    };
    const auto daysIn = [](const tables::Database &database) {
        QList<QDate> days;
        tables::Query rows(database, QStringLiteral("SELECT Dat FROM {sutki} WHERE N_QorNit = ? ORDER BY Dat"),
                           {kPipe});
        rows.open();
        for (bool more = rows.first(); more; more = rows.next())
            days.append(rows.field(0).asDateTime().date());
        return days;
    };
    const QList<QDate> bothDays = {QDate(2025, 6, 1), QDate(2025, 6, 2)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const tables::Database &database : {base(), adapter->databases().reserve}) {
            if (database.exists(QStringLiteral("sutki")))
                database.remove(QStringLiteral("sutki"));
        }
        QFile::remove(live + QStringLiteral(".moved"));
        // The first day stored and copied; the older copy holds it alone.
        ASSERT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 100)), PacketIntake::kStored);
        base().copy(QStringLiteral("sutki"), older, QStringLiteral("sutki"));

        anotherProgram.change = c.change;
        EXPECT_EQ(sendTwoDays(), PacketIntake::kTableBusy);
        EXPECT_EQ(sendTwoDays(), PacketIntake::kStored);
        EXPECT_EQ(daysIn(base()), bothDays);
        EXPECT_EQ(daysIn(adapter->databases().reserve), bothDays);
    }
}

#endif

TEST_F(SideOutputs, APacketThatFailsWritesNoCopies)
{
    dailyWithCopies->failAfterCopies = true;
    EXPECT_EQ(sendTwoDays(), PacketIntake::kNotStored);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 0);
    EXPECT_EQ(reserveRows(), -1);
    EXPECT_EQ(twinRows(), -1);
    EXPECT_EQ(legacyRecords(), -1);
}

} // namespace
} // namespace qm::adapter::test
