// The packet intake through the message layer: answers, notices, the walk over
// stored records, the static packet's forward and a packet that arrives during it,
// busy and damaged tables, network records and their raw logs.
#include "adapter/intake/rawlog.h"
#include "adapter/tests/intakesupport.h"
#include "common/captions.h"
#include "common/messages.h"
#include "common/scanpacket.h"
#include "common/timecodes.h"
#include "platform/tables/error.h"
#include "platform/tables/holder.h"
#include "platform/tables/query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace qm::adapter::test {
namespace {

constexpr int kComputer = 5;
constexpr int kPipe = 51; // computer 5, run 1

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

// What a daily decoder writes, in small: the pipe, the day and the volume.
class DailyRows : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return 7; }
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        sectionSeen = context;
        if (failOn.isValid() && context.recordTime.date() == failOn)
            failure();
        if (rejectOn.isValid() && context.recordTime.date() == rejectOn) {
            context.error = true;
            return;
        }
        tables::Table &sutki = tables.main();
        sutki.append();
        sutki.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        sutki.field(QStringLiteral("Dat")).setDateTime(context.recordTime);
        sutki.field(QStringLiteral("Rasx")).setDouble(record.f32(3) / 1000.0);
        sutki.field(QStringLiteral("E_mass")).setBool(context.eMass);
        sutki.post();
    }
    QDate failOn;
    std::function<void()> failure = [] { throw std::runtime_error("a record this decoder cannot take"); };
    QDate rejectOn;
    SectionItems sectionSeen; // as the last record was decoded
};

// A static record decoder in small: one stat row per pipe.
class StaticRows : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return 20; }
    void decode(PacketContext &context, const RecordCursor &, PacketTables &tables) override
    {
        tables::Table &stat = tables.main();
        stat.append();
        stat.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        stat.post();
    }
};

class Intake : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor6]\ntype=tarvenix\n");
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});
        putIdent(61, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});
        auto daily = std::make_unique<DailyRows>();
        dailyRows = daily.get();
        decoders.add("Sytki", std::move(daily));
        decoders.add("statpar", std::make_unique<StaticRows>());
    }

    QList<QDate> storedDays(int pipeKey = kPipe) const
    {
        QList<QDate> days;
        for (const QDateTime &time : storedTimes(QStringLiteral("sutki"), pipeKey))
            days.append(time.date());
        return days;
    }

    std::size_t notices() const
    {
        pumpPosted();
        return viewer->received.size();
    }

    DailyRows *dailyRows = nullptr;
};

TEST_F(Intake, StoresTheRecordsAfterTheLastStoredOneAndTellsTheViewer)
{
    const QByteArray first = day({2025, 6, 1}, 100) + day({2025, 6, 2}, 200) + day({2025, 6, 3}, 300);
    EXPECT_EQ(sendPacket('d', 1, kComputer, first), PacketIntake::kStored);
    EXPECT_EQ(storedDays(), (QList<QDate>{{2025, 6, 1}, {2025, 6, 2}, {2025, 6, 3}}));
    ASSERT_EQ(notices(), 1u);
    EXPECT_EQ(viewer->received[0].msg, WM_DATA_STORED);
    EXPECT_EQ(viewer->received[0].wParam, 0x164u) << "run 1 × 256 + 'd'";
    EXPECT_EQ(viewer->received[0].lParam, std::uint32_t(kComputer));
    EXPECT_FALSE(viewer->received[0].sent) << "posted";
    EXPECT_EQ(adapter->status().keyText(), QStringLiteral("5  1 d"));
    EXPECT_FALSE(adapter->status().failed());

    // The scanner reads again from the last stored day: the stored days are
    // skipped, before the new ones and after them.
    const QByteArray again =
        day({2025, 6, 2}, 200) + day({2025, 6, 3}, 300) + day({2025, 6, 4}, 400) + day({2025, 6, 1}, 100);
    EXPECT_EQ(sendPacket('d', 1, kComputer, again), PacketIntake::kStored);
    EXPECT_EQ(storedDays(), (QList<QDate>{{2025, 6, 1}, {2025, 6, 2}, {2025, 6, 3}, {2025, 6, 4}}));
    EXPECT_EQ(notices(), 2u);

    // Same day, a volume that differs by more than 0.001 %: stored as a second row.
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 100.0f) + day({2025, 6, 4}, 400.01f)),
              PacketIntake::kStored);
    EXPECT_EQ(storedDays().size(), 5);
    EXPECT_EQ(storedDays().last(), QDate(2025, 6, 4));

    // Days older than the last stored one that the table lacks (a page that came
    // late) are stored; those it holds are not stored twice.
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 5, 30}, 10) + day({2025, 5, 31}, 20) + day({2025, 6, 1}, 100)),
              PacketIntake::kStored);
    EXPECT_EQ(storedDays().mid(5), (QList<QDate>{{2025, 5, 30}, {2025, 5, 31}}));
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), 61), 0);
}

// A packet reads the section of its flow computer's run as ombrel.ini holds it now,
// however many packets of other runs and sections came before it.
TEST_F(Intake, ReadsTheSectionOfItsRunAsOmbrelHoldsItNow)
{
    putIdent(52, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});
    writeOmbrel("[qor5]\ntype=tarvenix\nb65=3\nisQ1=1\nrun2=West\n[qor6]\ntype=tarvenix\nb65=7\n");
    const auto sectionOf = [&](int run, int number, QDate date) {
        EXPECT_EQ(sendPacket('d', run, number, day(date, 100)), PacketIntake::kStored);
        return dailyRows->sectionSeen;
    };
    SectionItems seen = sectionOf(1, kComputer, {2025, 6, 1});
    EXPECT_EQ(seen.b65, 3);
    EXPECT_TRUE(seen.runCountsQ);
    EXPECT_EQ(seen.runNames[1], QStringLiteral("West"));
    EXPECT_FALSE(sectionOf(2, kComputer, {2025, 6, 1}).runCountsQ) << "isQ of run 2";
    EXPECT_EQ(sectionOf(1, 6, {2025, 6, 1}).b65, 7);

    // Of another length, so that the edit shows on a file system of coarse times too.
    writeOmbrel("[qor5]\ntype=tarvenix\nb65=4\nisQ1=0\nrun2=Eastside\n[qor6]\ntype=tarvenix\nb65=7\n");
    seen = sectionOf(1, kComputer, {2025, 6, 2});
    EXPECT_EQ(seen.b65, 4);
    EXPECT_FALSE(seen.runCountsQ);
    EXPECT_EQ(seen.runNames[1], QStringLiteral("Eastside"));
}

TEST_F(Intake, AnswersWhetherThePacketIsStored)
{
    LogCapture log(lcAdapter());
    // A flow computer without a section in ombrel.ini: dropped, answered as handled.
    EXPECT_EQ(sendPacket('d', 1, 77, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    EXPECT_EQ(notices(), 0u);
    EXPECT_FALSE(adapter->status().failed());

    // No ident row: not stored, nothing posted.
    writeOmbrel("[qor5]\ntype=tarvenix\n[qor8]\n");
    EXPECT_EQ(sendPacket('d', 1, 8, day({2025, 6, 1}, 1)), PacketIntake::kNotStored);
    EXPECT_EQ(notices(), 0u);
    EXPECT_TRUE(adapter->status().failed());
    EXPECT_TRUE(log.contains(QStringLiteral("no ident row for pipe 81")));

    // A letter that no row takes: stored nowhere, the viewer hears of it.
    EXPECT_EQ(sendPacket('w', 1, kComputer, QByteArray(10, 'x')), PacketIntake::kStored);
    EXPECT_EQ(notices(), 1u);

    // A decoder that is not built yet.
    EXPECT_EQ(sendPacket('h', 1, kComputer, QByteArray(29, '\x05')), PacketIntake::kNotStored);
    EXPECT_TRUE(log.contains(QStringLiteral("no decoder hour yet")));
    EXPECT_EQ(notices(), 1u);

    // A static packet shorter than its decoder reads.
    EXPECT_EQ(sendPacket('s', 1, kComputer, QByteArray(19, 'x')), PacketIntake::kNotStored);
    EXPECT_EQ(rowCount(QStringLiteral("stat"), kPipe), 0);

    // Records that are cut or run into each other: refused whole, nothing stored.
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 9}, 1) + QByteArray(20, '\x01')), PacketIntake::kNotStored);
    EXPECT_TRUE(
        log.contains(QStringLiteral("packet 5  1 d not stored: 47 bytes are no whole number of 27-byte records")));
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), kPipe), 0);
}

TEST_F(Intake, ARejectedRecordFailsThePacketAfterTheOthersAreStored)
{
    dailyRows->rejectOn = QDate(2025, 6, 2);
    const QByteArray days = day({2025, 6, 1}, 1) + day({2025, 6, 2}, 2) + day({2025, 6, 3}, 3);
    EXPECT_EQ(sendPacket('d', 1, kComputer, days), PacketIntake::kNotStored);
    EXPECT_EQ(storedDays(), (QList<QDate>{{2025, 6, 1}, {2025, 6, 3}}));
    EXPECT_EQ(notices(), 1u) << "the stored rows are announced";
    EXPECT_TRUE(adapter->status().failed());

    // A decoder that throws leaves the packet's rows unstored.
    dailyRows->rejectOn = QDate();
    dailyRows->failOn = QDate(2025, 6, 5);
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 4}, 4) + day({2025, 6, 5}, 5)), PacketIntake::kNotStored);
    EXPECT_EQ(storedDays().size(), 2);
    EXPECT_EQ(notices(), 1u);
}

// What keeps a packet out is told apart by whose fault it is: the machine's or a
// table's is answered as a busy table, names the table and says why, and the same
// packet is stored once it clears; only a request the tables refuse as wrong and a
// record the decoder cannot take are refused.
TEST_F(Intake, AMachineFaultWaitsAndOnlyARecordWrongForWhatItHoldsIsRefused)
{
    const QString file = base().folder() + QStringLiteral("/sutki.DB");
    const auto tableError = [file](tables::ErrorKind kind, const char *what) {
        return [=] { throw tables::Error(kind, file + QStringLiteral(": ") + QString::fromLatin1(what), file); };
    };
    struct Case {
        const char *told; // in the log
        std::function<void()> failure;
        std::int32_t answer;
    };
    const std::vector<Case> cases = {
        {"sutki.DB: database or disk is full", tableError(tables::ErrorKind::Failed, "database or disk is full"),
         PacketIntake::kTableBusy},
        {"sutki.DB: disk I/O error", tableError(tables::ErrorKind::Failed, "disk I/O error"), PacketIntake::kTableBusy},
        {"sutki.DB: database disk image is malformed",
         tableError(tables::ErrorKind::Damaged, "database disk image is malformed"), PacketIntake::kTableBusy},
        {"sutki.DB: the password is not known", tableError(tables::ErrorKind::PasswordRefused, "the password is not known"),
         PacketIntake::kTableBusy},
        {"out of memory", [] { throw std::bad_alloc(); }, PacketIntake::kTableBusy},
        {"sutki.DB: CHECK constraint failed", tableError(tables::ErrorKind::Invalid, "CHECK constraint failed"),
         PacketIntake::kNotStored},
        {"cut short", [] { throw std::runtime_error("cut short"); }, PacketIntake::kNotStored},
    };
    int n = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told);
        LogCapture log(lcAdapter());
        const QByteArray days = day({2025, 6, n}, float(n)) + day({2025, 6, n + 1}, float(n + 1));
        dailyRows->failOn = QDate(2025, 6, n + 1);
        dailyRows->failure = c.failure;
        EXPECT_EQ(sendPacket('d', 1, kComputer, days), c.answer);
        EXPECT_EQ(storedDays().size(), n - 1) << "nothing of the packet";
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.told)));
        EXPECT_EQ(log.contains(QStringLiteral("it is stored when offered again")), c.answer == PacketIntake::kTableBusy);
        dailyRows->failOn = QDate();
        EXPECT_EQ(sendPacket('d', 1, kComputer, days), PacketIntake::kStored);
        EXPECT_EQ(storedDays().size(), n + 1) << "each day once";
        n += 2;
    }
}

TEST_F(Intake, StaticPacketsGoOnToTheRequestTransferProgramAfterTheirRowsAreStored)
{
    const QByteArray record(40, '\x07');
    qint64 storedWhenForwarded = -1;
    transfer->onMessage = [&](const winmsg::Message &) {
        storedWhenForwarded = rowCount(QStringLiteral("stat"), kPipe);
        return 0;
    };
    EXPECT_EQ(sendPacket('s', 1, kComputer, record, 0x1234), PacketIntake::kStored);
    ASSERT_EQ(transfer->received.size(), 1u);
    const winmsg::Message &forwarded = transfer->received[0];
    EXPECT_EQ(forwarded.msg, WM_COPYDATA);
    EXPECT_EQ(forwarded.wParam, 0u);
    EXPECT_EQ(forwarded.dwData, (PacketKey{'s', 1, kComputer}.pack()));
    EXPECT_EQ(forwarded.data, record);
    EXPECT_EQ(storedWhenForwarded, 1) << "the row was committed before the send";

    // Forwarded also when it cannot be stored.
    writeOmbrel("[qor5]\ntype=tarvenix\n[qor9]\n");
    EXPECT_EQ(sendPacket('s', 1, 9, record), PacketIntake::kNotStored);
    EXPECT_EQ(transfer->received.size(), 2u);
    // A daily packet is not forwarded.
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    EXPECT_EQ(transfer->received.size(), 2u);
}

TEST_F(Intake, APacketSentFromInsideTheForwardIsHandledOnItsOwn)
{
    std::int32_t inner = 99;
    transfer->onMessage = [&](const winmsg::Message &) {
        inner = sendPacket('d', 1, 6, day({2025, 6, 10}, 10) + day({2025, 6, 11}, 11));
        return 0;
    };
    EXPECT_EQ(sendPacket('s', 1, kComputer, QByteArray(40, '\x07')), PacketIntake::kStored);
    EXPECT_EQ(inner, PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("stat"), kPipe), 1);
    EXPECT_EQ(storedDays(61), (QList<QDate>{{2025, 6, 10}, {2025, 6, 11}}));
    ASSERT_EQ(notices(), 2u);
    EXPECT_EQ(viewer->received[0].wParam, 0x100u + 's');
    EXPECT_EQ(viewer->received[1].wParam, 0x100u + 'd');
    EXPECT_EQ(viewer->received[1].lParam, 6u);
    EXPECT_EQ(adapter->status().keyText(), QStringLiteral("6  1 d"));
}

// Daily alarm summaries in small: the archive index of each record.
class IndexRows : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return 1; }
    void decode(PacketContext &context, const RecordCursor &, PacketTables &tables) override
    {
        tables::Table &rows = tables.main();
        rows.append();
        rows.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        rows.field(QStringLiteral("Dat")).setDateTime(IntakeTest::now());
        rows.field(QStringLiteral("Index")).setInt(int(context.archiveIndex));
        rows.post();
    }
};

TEST_F(Intake, SummariesReadByIndexGoOnFromTheLastStoredIndex)
{
    decoders.add("Day_alarm38", std::make_unique<IndexRows>());
    writeOmbrel("[qor3]\nnVersPO=41\nnewCnf=1\n");
    putIdent(31, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 410}, {QStringLiteral("NPlat"), 5}});
    const auto indexes = [&] {
        tables::Query rows(base(), QStringLiteral("SELECT \"Index\" FROM {sutavar38} ORDER BY rowid"));
        rows.open();
        QList<int> stored;
        for (bool more = rows.first(); more; more = rows.next())
            stored.append(rows.field(0).asInt());
        return stored;
    };
    const QByteArray three(3 * 46, '\x01');
    // A new configuration stores every record and is then cleared.
    EXPECT_EQ(sendPacket('L', 1, 3, three, 100), PacketIntake::kStored);
    EXPECT_EQ(indexes(), (QList<int>{100, 101, 102}));
    EXPECT_EQ(ombrel::Ombrel::forReader(ombrel::Reader::Adapter).qor(3).read(ombrel::qor::newCnf), 0);
    // The hint is the archive index of the packet's first record.
    EXPECT_EQ(sendPacket('L', 1, 3, three, 101), PacketIntake::kStored);
    EXPECT_EQ(indexes(), (QList<int>{100, 101, 102, 103}));
}

TEST_F(Intake, TablesOfAnOlderLayoutGetTheirNewerFieldsFirst)
{
    base().create(QStringLiteral("sutki"),
                  {{QStringLiteral("N_QorNit"), tables::FieldType::Long},
                   {QStringLiteral("Dat"), tables::FieldType::Timestamp},
                   {QStringLiteral("Rasx"), tables::FieldType::Float},
                   {QStringLiteral("E_mass"), tables::FieldType::Logical}},
                  tablePassword());
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    const tables::FieldList fields = base().fields(QStringLiteral("sutki"));
    const auto has = [&](const char *name) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const tables::FieldDef &f) { return f.name == QLatin1StringView(name); });
    };
    EXPECT_TRUE(has("Teplo") && has("EnergyAvEnd") && has("Av") && has("Vm"));
    EXPECT_EQ(storedDays(), QList<QDate>{QDate(2025, 6, 1)});
}

#ifndef QM_TABLES_ON_SERVER
// File locks and damaged files: the server has neither (its own locks are the
// table layer's tests).

// Holds a table the way another program that writes it would: by default in
// exclusive locking mode, or in the middle of a write transaction of its own
// (readers go on, writers wait).
constexpr char kExclusiveMode[] = "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;";
constexpr char kExclusiveTransaction[] = "BEGIN EXCLUSIVE;";

class Holder {
  public:
    explicit Holder(const QString &path, const char *how = kExclusiveMode)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        sqlite3_exec(db_, how, nullptr, nullptr, nullptr);
    }
    ~Holder() { sqlite3_close(db_); }

  private:
    sqlite3 *db_ = nullptr;
};

TEST_F(Intake, ABusyTableIsNeverRecreatedAndTheSenderIsToldToOfferThePacketAgain)
{
    LogCapture log(lcAdapter());
    ASSERT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    const QString file = base().filePath(QStringLiteral("sutki"));
    {
        Holder holder(file);
        EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 2}, 2)), PacketIntake::kTableBusy);
        EXPECT_EQ(busyTableOf(query('d', 1, kComputer)), QStringLiteral("sutki"))
            << "the scanner asks again, and names the table";
    }
    EXPECT_FALSE(QFile::exists(base().folder() + QStringLiteral("/sutki.bak")));
    EXPECT_FALSE(log.contains(QStringLiteral("damaged")));
    EXPECT_EQ(storedDays(), QList<QDate>{QDate(2025, 6, 1)});
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 2}, 2)), PacketIntake::kStored) << "the sender tries again";
    EXPECT_EQ(storedDays().size(), 2);
}

// A table held in either mode is named in the adapter's window, with its error,
// once it kept packets out for a minute, and told free at its next store.
TEST_F(Intake, ATableHeldInAnyModeIsNamedAfterAMinuteAndItsEndIsTold)
{
    ASSERT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    const QString file = base().filePath(QStringLiteral("sutki"));
    const std::vector<const char *> modes = {kExclusiveMode, kExclusiveTransaction};
    QDateTime at = now();
    setup->clock = [&at] { return at; };
    int n = 2;
    for (const char *mode : modes) {
        SCOPED_TRACE(mode);
        const QDateTime since = at;
        {
            const Holder holder(file, mode);
            EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, n}, float(n))), PacketIntake::kTableBusy);
            EXPECT_FALSE(setup->status->failed()) << "no error told before the table is named";
            at = at.addSecs(61);
            EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, n}, float(n))), PacketIntake::kTableBusy);
            EXPECT_EQ(setup->status->longBusy(), (QList<MainStatus::BusyTable>{{QStringLiteral("sutki"), since}}));
            EXPECT_TRUE(setup->status->failed());
        }
        at = at.addSecs(10);
        EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, n}, float(n))), PacketIntake::kStored);
        EXPECT_TRUE(setup->status->longBusy().isEmpty());
        EXPECT_FALSE(setup->status->failed());
        EXPECT_EQ(setup->status->freedTable(), QStringLiteral("sutki"));
        EXPECT_EQ(setup->status->freedAt(), at);
        ++n;
    }
    EXPECT_EQ(storedDays().size(), 3);
}

class KeepsReserve : public TableRestore {
  public:
    bool restore(const QString &table) override
    {
        asked.append(table);
        return false;
    }
    void madeAnew(const QString &table, const QString &setAsideAs) override
    {
        told.append(table + QStringLiteral(" -> ") + setAsideAs);
    }
    QStringList asked;
    QStringList told;
};

TEST_F(Intake, ADamagedTableIsMovedAsideAndMadeAnew)
{
    LogCapture log(lcAdapter());
    KeepsReserve reserve;
    setup->store.setRestore(&reserve);
    const QByteArray garbage(4096, '\x5A');
    {
        QFile file(base().folder() + QStringLiteral("/sutki.DB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    EXPECT_EQ(storedDays(), QList<QDate>{QDate(2025, 6, 1)});
    EXPECT_EQ(reserve.asked, QStringList{QStringLiteral("sutki")}) << "the reserve copy is asked first";
    QFile aside(base().folder() + QStringLiteral("/sutki.bak"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_TRUE(log.contains(QStringLiteral("moved aside")));
    EXPECT_EQ(reserve.told, QStringList{QStringLiteral("sutki -> sutki.bak")}) << "for the operator";
}

// The adapter keeps its live tables open between packets; another program that packs,
// makes anew, copies over or removes one meanwhile has the next packet stored in the
// table that is there now, never in the file the adapter held.
TEST_F(Intake, HeldTablesReplacedByAnotherProgramTakeTheNextPacket)
{
    setup->store = LiveStore(adapter->databases().varpel);
    const std::shared_ptr<tables::TableHolder> holder = setup->store.database().options().holder;
    ASSERT_TRUE(holder);
    const tables::Database reserve(inHome(QStringLiteral("rez")), base().options());
    ASSERT_TRUE(QDir().mkpath(reserve.folder()));
    const QString sutki = QStringLiteral("sutki");

    struct Case {
        const char *what;
        std::function<void()> replace;
        QList<QDate> before; // what the table holds once it is replaced
    };
    const QDate first(2025, 6, 1);
    const std::vector<Case> cases = {
        {"packed", [&] { base().pack(sutki); }, {first}},
        {"copied over from a reserve copy of no rows",
         [&] {
             LiveTables(reserve, tablePassword()).Creat(sutki);
             reserve.copy(sutki, base(), sutki);
         },
         {}},
        {"made anew, empty", [&] { base().create(sutki, base().fields(sutki), tablePassword()); }, {}},
        {"removed", [&] { base().remove(sutki); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (base().exists(sutki))
            base().remove(sutki);
        ASSERT_EQ(sendPacket('d', 1, kComputer, day(first, 1)), PacketIntake::kStored);
        ASSERT_GT(holder->heldCount(), 0) << "the packet's tables are held";
        c.replace();
        EXPECT_EQ(sendPacket('d', 1, kComputer, day(first.addDays(1), 2)), PacketIntake::kStored);
        EXPECT_EQ(storedDays(), c.before + QList<QDate>{first.addDays(1)});
    }
}

// The identification is held between packets as the daily table is: a packet after
// another program replaced or removed it goes by what the table holds then.
TEST_F(Intake, AHeldIdentTableReplacedByAnotherProgramIsReadAnew)
{
    setup->store = LiveStore(adapter->databases().varpel);
    const std::shared_ptr<tables::TableHolder> holder = setup->store.database().options().holder;
    ASSERT_TRUE(holder);
    const QString ident = QStringLiteral("ident");
    const auto storedTimes = [&] {
        tables::Query rows(base(), QStringLiteral("SELECT Dat FROM {sutki} ORDER BY rowid"));
        rows.open();
        QList<QTime> times;
        for (bool more = rows.first(); more; more = rows.next())
            times.append(rows.field(0).asDateTime().time());
        return times;
    };
    const QDate first(2025, 6, 1);
    ASSERT_EQ(sendPacket('d', 1, kComputer, day(first, 1)), PacketIntake::kStored);
    ASSERT_GT(holder->heldCount(), 1) << "the daily table and the identification are held";

    // Made anew with another contract hour: the day's time follows it.
    base().create(ident, base().fields(ident), tablePassword());
    putIdent(kPipe, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(10, 0)}});
    EXPECT_EQ(sendPacket('d', 1, kComputer, day(first.addDays(1), 2)), PacketIntake::kStored);
    EXPECT_EQ(storedTimes(), (QList<QTime>{QTime(9, 0), QTime(10, 0)}));

    // Removed: made again, empty, and the packet has no row to go by.
    LogCapture log(lcAdapter());
    base().remove(ident);
    EXPECT_EQ(sendPacket('d', 1, kComputer, day(first.addDays(2), 3)), PacketIntake::kNotStored);
    EXPECT_TRUE(log.contains(QStringLiteral("no ident row for pipe 51")));
    EXPECT_TRUE(base().exists(ident));
    EXPECT_EQ(storedTimes().size(), 2);
}

// An iteration count planted in the password record is a damaged table, told at once:
// a derivation of two thousand million rounds would hold every packet for minutes.
TEST_F(Intake, APlantedPasswordIterationCountIsADamagedTableMovedAsideAtOnce)
{
    LogCapture log(lcAdapter());
    ASSERT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 1}, 1)), PacketIntake::kStored);
    const QString file = base().filePath(QStringLiteral("sutki"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE _password SET hash = CAST('pbkdf2-sha256:2000000000:' AS BLOB) || zeroblob(32)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sendPacket('d', 1, kComputer, day({2025, 6, 2}, 2)), PacketIntake::kStored);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(storedDays(), QList<QDate>{QDate(2025, 6, 2)});
    EXPECT_TRUE(QFile::exists(base().folder() + QStringLiteral("/sutki.bak"))) << "the damaged table is kept";
    EXPECT_TRUE(log.contains(QStringLiteral("the password record of table sutki is damaged")));
}

#endif

class Network : public NetworkRecords {
  public:
    Result store(PacketContext &context, PacketTables &, const QorSection &) override
    {
        seen.push_back(context);
        return {QStringLiteral("sut38"), context.letter == 'a'};
    }
    std::vector<PacketContext> seen;
};

// A network daily record of serial 4321, run 2, board 27, firmware 45, dated `time`.
QByteArray networkDaily(const QDateTime &time)
{
    QByteArray data("\x02\x07\x1B\x2D"
                    "d",
                    5);
    QByteArray record(124, '\0');
    record[0] = 1;
    record.replace(1, 3, *DeviceMinutes::pack(time));
    return data + record;
}

TEST_F(Intake, NetworkRecordsAreCheckedLoggedAndHandedOn)
{
    writeOmbrel("[groups]\nlog=1\n[qor4321]\nname=calling in\n");
    restartAdapter(); // [groups] log is read at start

    const QByteArray daily = networkDaily(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
    LogCapture log(lcAdapter());
    EXPECT_EQ(sendNetworkPacket(4321, daily), PacketIntake::kNotStored) << "no network intake yet";
    EXPECT_TRUE(log.contains(QStringLiteral("no network records yet")));

    const QString dailyLog = inHome(QStringLiteral("InitLog_15.06/4321 2 d 14062025 10.log"));
    QFile logged(dailyLog);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly)) << dailyLog.toStdString();
    QByteArray head(8, '\0');
    qToLittleEndian(std::uint32_t(4321), head.data());
    qToLittleEndian(std::uint32_t(daily.size()), head.data() + 4);
    EXPECT_EQ(logged.readAll(), head + daily);

    Network network;
    packets->setNetworkRecords(&network);
    EXPECT_EQ(sendNetworkPacket(4321, daily), PacketIntake::kStored);
    ASSERT_EQ(network.seen.size(), 1u);
    const PacketContext &seen = network.seen[0];
    EXPECT_TRUE(seen.network);
    EXPECT_EQ(seen.letter, 'd');
    EXPECT_EQ(seen.run, 2);
    EXPECT_EQ(seen.pipeKey, 4321);
    EXPECT_EQ(seen.board, 27);
    EXPECT_EQ(seen.firmware, 45);
    EXPECT_EQ(seen.modelCode, 7);
    EXPECT_EQ(seen.dataLength(), daily.size() - 2);
    ASSERT_EQ(notices(), 1u);
    EXPECT_EQ(viewer->received[0].wParam, 0x200u + 'd');
    EXPECT_EQ(viewer->received[0].lParam, 4321u);

    // An alarm record ends the packet: no notice. Its log carries the time of arrival.
    QByteArray alarm("\x01\x07\x1B\x2D"
                     "a\x10",
                     6);
    alarm += QByteArray(15, '\0');
    EXPECT_EQ(sendNetworkPacket(4321, alarm), PacketIntake::kStored);
    EXPECT_EQ(network.seen.size(), 2u);
    EXPECT_EQ(notices(), 1u);
    EXPECT_TRUE(QFile::exists(inHome(QStringLiteral("InitLog_15.06/4321 1 a 120000.log"))));

    // A header that says daily before an alarm record, and a cut record: not stored.
    QByteArray contradiction = alarm;
    contradiction[4] = 'd';
    EXPECT_EQ(sendNetworkPacket(4321, contradiction), PacketIntake::kNotStored);
    EXPECT_EQ(sendNetworkPacket(4321, daily.left(100)), PacketIntake::kNotStored);
    EXPECT_EQ(network.seen.size(), 2u);

    // A serial number without a section: dropped, answered as handled.
    EXPECT_EQ(sendNetworkPacket(999, daily), PacketIntake::kStored);
    EXPECT_EQ(network.seen.size(), 2u);
}

TEST(RawPacketLog, NamesLetterRunAndTime)
{
    const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5));
    QByteArray record("\x01\x00\x00\x00r\x02", 6);
    record += *DeviceMinutes::pack(QDateTime(QDate(2024, 12, 31), QTime(23, 0)));
    EXPECT_EQ(rawPacketLogPath(QStringLiteral("/h"), 7, record, now),
              QStringLiteral("/h/InitLog_02.01/7 1 r 31122024 23.log"));
    EXPECT_EQ(rawPacketLogPath(QStringLiteral("/h"), 7, record.left(8), now),
              QStringLiteral("/h/InitLog_02.01/7 1 r 02012025 03.log"))
        << "a time that does not decode gives the time of arrival";
    record[4] = '/';
    EXPECT_EQ(rawPacketLogPath(QStringLiteral("/h"), 7, record, now),
              QStringLiteral("/h/InitLog_02.01/7 1 2F 030405.log"))
        << "no path from the network";
}

} // namespace
} // namespace qm::adapter::test
