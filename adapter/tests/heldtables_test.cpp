// kalmet keeps its live tables open between packets: another program still packs,
// removes and copies them while packets arrive, moves or relinks the folders above
// them, and a kill between packets loses nothing that was answered "stored"; a
// packet answered stored is in the table at the live path, once.
#include "adapter/declarations/livetables.h"
#include "adapter/tests/periodsupport.h"
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/packetanswers.h"
#include "common/scanpacket.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/winmsg.h"
#include "testsupport/timelimit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include <sqlite3.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

const QString kPassword = QStringLiteral("_kQ_");
constexpr int kPipe = 51;
const QDate kFirstDay(2015, 3, 11);

// The Tarvenix daily record of day `n` after the first, with a volume of n + 1
// thousand, so that the row's Rasx tells the packet.
QByteArray dailyRecord(int n)
{
    const QDate day = kFirstDay.addDays(n);
    QByteArray record(27, '\0');
    record[0] = char(day.month());
    record[1] = char(day.day());
    record[2] = char(day.year() - 2000);
    qToLittleEndian(std::bit_cast<std::uint32_t>(float(1000 * (n + 1))), record.data() + 3);
    return record;
}

// The hourly record of hour `n` after the first day began, of a flow computer of
// family 2, with a volume of n + 1 thousand: the row's Rasx tells the packet.
QByteArray hourlyRecord(int n)
{
    const QDateTime start = kFirstDay.startOfDay().addSecs(3600 * n);
    return PeriodRecordBuilder("hourCorr", 'r')
        .start(start)
        .end(start.time().addSecs(3600))
        .value("Rasx", float(1000 * (n + 1)))
        .bytes();
}

// The packets a sender sends: their letter, the live table they go to, and packet n.
struct Packets {
    char letter;
    const char *table;
    QByteArray (*record)(int n);
    int family; // of the pipe's flow computer
};
const Packets kDailyPackets{'d', "sutki", dailyRecord, 0};
const Packets kHourlyPackets{'r', "rour", hourlyRecord, 2};

using Clock = std::chrono::steady_clock;

// Sends daily packets one after another, each until it is answered 0, as the
// scanner does. It notes every answer, and for each packet stored when the send that
// was answered 0 began and when its answer came.
class PacketSender {
  public:
    struct Stored {
        int n;
        Clock::time_point sent, answered;
    };

    // `pause` between two packets.
    explicit PacketSender(winmsg::Hwnd adapter, std::chrono::milliseconds pause = 0ms,
                          const Packets &packets = kDailyPackets)
        : adapter_(adapter), pause_(pause), packets_(packets)
    {
    }
    ~PacketSender() { stop(); }

    void start()
    {
        thread_ = std::thread([this] {
            for (int n = 0; !stop_ && sendUntilStored(n); ++n)
                std::this_thread::sleep_for(pause_);
        });
    }
    // Stops once the packet under way is stored.
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<Stored> stored() const
    {
        const std::lock_guard lock(mutex_);
        return stored_;
    }
    std::vector<int> storedNumbers() const
    {
        std::vector<int> numbers;
        for (const Stored &packet : stored())
            numbers.push_back(packet.n);
        return numbers;
    }
    // How many sends were answered `answer`.
    int answers(std::int32_t answer) const
    {
        const std::lock_guard lock(mutex_);
        const auto counted = answers_.find(answer);
        return counted == answers_.end() ? 0 : counted->second;
    }
    // Waits until `count` packets whose sends began after `moment` are stored.
    void waitForStoredSentAfter(Clock::time_point moment, int count) const
    {
        const auto sentAfter = [&] {
            const std::vector<Stored> all = stored();
            return std::count_if(all.begin(), all.end(), [&](const Stored &p) { return p.sent > moment; });
        };
        QElapsedTimer clock;
        clock.start();
        while (sentAfter() < count && clock.elapsed() < qm::test::timeLimitMs(30s))
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(sentAfter(), count);
    }
    void waitForStored(int count) const { waitForStoredSentAfter(Clock::time_point(), count); }

    static std::uint32_t key(char letter = 'd') { return PacketKey{letter, 1, 5}.pack(); }

  private:
    // False when the packet was not stored within the time.
    bool sendUntilStored(int n)
    {
        QElapsedTimer trying;
        trying.start();
        while (trying.elapsed() < qm::test::timeLimitMs(30s)) {
            const Clock::time_point sent = Clock::now();
            const winmsg::SendResult result =
                winmsg::SendCopyData(adapter_, 0, key(packets_.letter), packets_.record(n), 20s);
            const Clock::time_point answered = Clock::now();
            {
                const std::lock_guard lock(mutex_);
                if (result.answered())
                    ++answers_[result.result];
                if (result.answered() && result.result == 0) {
                    stored_.push_back({n, sent, answered});
                    return true;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    winmsg::Hwnd adapter_;
    std::chrono::milliseconds pause_;
    Packets packets_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Stored> stored_; // in order of answer
    std::map<std::int32_t, int> answers_;
};

class KalmetHeldTables : public AdapterTest {
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        winmsg::test::ensureApplication();
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor5]\ncfg_year=15\ncfg_month=3\ncfg_day=10\n");
        makeSite(QStringLiteral("base"));
    }

    void TearDown() override
    {
        stopKalmet();
        AdapterTest::TearDown();
    }

    // The live tables in `folder` of the home folder (made when missing), with the
    // pipe's ident row, of a flow computer of `family`; the reserve folder rez, copied
    // into when `reserveCopies`.
    void makeSite(const QString &folder, bool reserveCopies = false, int family = 0)
    {
        QByteArray files = "[Files]\nBase_Path=c:\\" + QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\')).toLatin1() +
                           "\nBase_Rez=c:\\rez\n";
        if (reserveCopies)
            files += "Reserv=1\n";
        writeHomeFile(QStringLiteral("Tarvenix.ini"), files);
        ASSERT_TRUE(QDir().mkpath(inHome(folder)));
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("rez"))));
        base = tables::Database(inHome(folder), tables::Options{{kPassword}});
        LiveTables(base, kPassword).Creat(QStringLiteral("ident"));
        tables::Table ident = base.open(QStringLiteral("ident"));
        ident.append();
        ident.field(QStringLiteral("N_QorNit")).setInt(kPipe);
        ident.field(QStringLiteral("TypeTV")).setInt(family);
        if (family == 2) {
            ident.field(QStringLiteral("TypDan")).setInt(300);
            ident.field(QStringLiteral("NPlat")).setInt(5);
        }
        ident.post();
    }

    winmsg::Hwnd startKalmet()
    {
        kalmet.setWorkingDirectory(homePath());
        kalmet.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("kalmet")), {});
        EXPECT_TRUE(kalmet.waitForStarted());
        return winmsg::test::waitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), 20s);
    }

    void stopKalmet()
    {
        kalmet.kill();
        kalmet.waitForFinished(5000);
    }

    // How many rows of the pipe in `table` hold each packet number.
    static std::map<int, int> storedPackets(const tables::Database &database, const QString &table = QStringLiteral("sutki"))
    {
        std::map<int, int> rows;
        if (!database.exists(table))
            return rows;
        tables::Query query(database, QStringLiteral("SELECT Rasx FROM {%1} WHERE N_QorNit = ?").arg(table), {kPipe});
        query.open();
        for (bool more = query.first(); more; more = query.next())
            ++rows[qRound(query.field(0).asDouble()) - 1];
        return rows;
    }

    // Every packet of `answered` is stored once, and none twice; with `nothingElse`
    // (no packet under way), none that was not answered 0.
    static void expectStoredOnce(const std::map<int, int> &stored, const std::vector<int> &answered,
                                 bool nothingElse = true)
    {
        for (int n : answered)
            EXPECT_EQ(stored.count(n) ? stored.at(n) : 0, 1) << "packet " << n;
        for (const auto &[n, rows] : stored) {
            EXPECT_EQ(rows, 1) << "packet " << n << " stored twice";
            if (nothingElse) {
                EXPECT_NE(std::find(answered.begin(), answered.end(), n), answered.end())
                    << "packet " << n << " was never answered 0";
            }
        }
    }
    void expectStoredOnce(const std::vector<int> &answered, bool nothingElse = true) const
    {
        expectStoredOnce(storedPackets(base), answered, nothingElse);
    }

    tables::Database base{QString()};
    tables::Database reserve{inHome(QStringLiteral("rez")), tables::Options{{kPassword}}};
    QProcess kalmet;
};

// Runs an operation of this program on a live table and expects it done within the
// busy timeout (stretched in a sanitized build, where the operation itself is slower).
void expectDoneInTime(const char *what, const std::function<void()> &operation)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(operation()) << what;
    EXPECT_LT(clock.elapsed(), qm::test::timeLimit(tables::Options{}.busyTimeout).count()) << what;
    std::printf("%s while kalmet takes packets: %lld ms\n", what, static_cast<long long>(clock.elapsed()));
}

TEST_F(KalmetHeldTables, AnotherProgramPacksCopiesAndRemovesLiveTablesWhilePacketsArrive)
{
    const winmsg::Hwnd hwnd = startKalmet();
    ASSERT_NE(hwnd, 0u);
    PacketSender sender(hwnd);
    sender.start();
    sender.waitForStored(10);

    const Clock::time_point packBegan = Clock::now();
    expectDoneInTime("pack", [&] { base.pack(QStringLiteral("sutki")); });
    sender.waitForStoredSentAfter(packBegan, 5);
    expectStoredOnce(sender.storedNumbers(), false);

    // A copy of a live table, and a copy over one that every packet reads.
    expectDoneInTime("copy of sutki", [&] { base.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki")); });
    expectDoneInTime("copy of ident", [&] { base.copy(QStringLiteral("ident"), reserve, QStringLiteral("ident")); });
    expectDoneInTime("copy over ident", [&] { reserve.copy(QStringLiteral("ident"), base, QStringLiteral("ident")); });
    EXPECT_GT(reserve.open(QStringLiteral("sutki")).rowCount(), 0);

    const Clock::time_point removeBegan = Clock::now();
    expectDoneInTime("remove", [&] { base.remove(QStringLiteral("sutki")); });
    const Clock::time_point removeEnded = Clock::now();
    sender.waitForStoredSentAfter(removeEnded, 10);
    sender.stop();

    // Decided from when each packet's send began and its answer came, never from
    // when the sender got to note it: one sent after the remove returned is in the new
    // table; one answered before the remove began went with the old; one in between
    // may be in either. None is there twice, nor one never answered 0.
    const std::map<int, int> stored = storedPackets(base);
    for (const PacketSender::Stored &packet : sender.stored()) {
        const int rows = stored.count(packet.n) ? stored.at(packet.n) : 0;
        if (packet.sent > removeEnded) {
            EXPECT_EQ(rows, 1) << "packet " << packet.n << ", sent after the remove";
        } else if (packet.answered < removeBegan) {
            EXPECT_EQ(rows, 0) << "packet " << packet.n << ", stored before the remove";
        }
    }
    const std::vector<int> answered = sender.storedNumbers();
    for (const auto &[n, rows] : stored) {
        EXPECT_EQ(rows, 1) << "packet " << n << " stored twice";
        EXPECT_NE(std::find(answered.begin(), answered.end(), n), answered.end())
            << "packet " << n << " was never answered 0";
    }
}

// The base folder's path comes to name another folder while packets arrive less
// than a second apart: its parent renamed away and a copy of it put in its place, or
// a link to it relinked to a copy; twice each, so that the second change meets the
// watches the first left. Meanwhile the path names nothing, and the copy is made of
// the folder that went, so that every packet answered 0 is at the live path, once:
// one written into the folder that went once it had gone is missing there.
TEST_F(KalmetHeldTables, PathSwappedAboveTheBaseFolderWhilePacketsArrive)
{
    const auto rename = [this](const QString &from, const QString &to) {
        ASSERT_EQ(std::rename(QFile::encodeName(inHome(from)).constData(), QFile::encodeName(inHome(to)).constData()),
                  0)
            << from.toStdString();
    };
    const auto copyFolder = [this](const QString &from, const QString &to) {
        ASSERT_TRUE(QDir().mkpath(inHome(to)));
        for (const QString &file : QDir(inHome(from)).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(inHome(from)).filePath(file), QDir(inHome(to)).filePath(file)));
    };
    // As `ln -sfn` relinks: a new link renamed over the old one.
    const auto relink = [this, rename](const QString &target, const QString &link) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(inHome(QStringLiteral("link.new"))).constData()),
                  0);
        rename(QStringLiteral("link.new"), link);
    };
    const struct {
        const char *what;
        QString baseFolder;
        std::function<void()> prepare;
        std::function<void(int round)> change;
    } cases[] = {
        {"the parent renamed away and a copy put in its place", QStringLiteral("site/base"), [] {},
         [&](int round) {
             const QString away = QStringLiteral("site.%1").arg(round);
             rename(QStringLiteral("site"), away);
             copyFolder(away + QStringLiteral("/base"), QStringLiteral("site.new/base"));
             rename(QStringLiteral("site.new"), QStringLiteral("site"));
         }},
        {"a link to the base folder relinked to a copy", QStringLiteral("link"),
         [&] {
             ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("copy.0"))));
             ASSERT_EQ(::symlink("copy.0", QFile::encodeName(inHome(QStringLiteral("link"))).constData()), 0);
         },
         [&](int round) {
             const QString from = QStringLiteral("copy.%1").arg(round);
             const QString to = QStringLiteral("copy.%1").arg(round + 1);
             relink(to, QStringLiteral("link"));
             copyFolder(from, to + QStringLiteral(".new"));
             rename(to + QStringLiteral(".new"), to);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        makeSite(c.baseFolder);
        const winmsg::Hwnd hwnd = startKalmet();
        ASSERT_NE(hwnd, 0u);
        PacketSender sender(hwnd, 100ms);
        sender.start();
        sender.waitForStored(5);
        for (int round = 0; round < 2; ++round) {
            c.change(round);
            sender.waitForStoredSentAfter(Clock::now(), 5);
        }
        sender.stop();
        stopKalmet();
        EXPECT_EQ(sender.answers(PACKET_NOT_STORED), 0);
        expectStoredOnce(sender.storedNumbers());
    }
}

// Another program removes, packs and puts the live table back from its reserve copy
// while packets arrive, daily and hourly: a packet caught in a file that went is
// answered busy, never failed, and in the end every packet is stored once, in the
// live table and in its reserve copy (a table removed comes back from its copy).
TEST_F(KalmetHeldTables, MovedTableBusyWhileAnotherProgramRemovesPacksAndCopiesOverTheLiveTable)
{
    for (const Packets &packets : {kDailyPackets, kHourlyPackets}) {
        const QString table = QString::fromLatin1(packets.table);
        SCOPED_TRACE(packets.table);
        makeSite(QStringLiteral("base.") + table, true, packets.family);
        const winmsg::Hwnd hwnd = startKalmet();
        ASSERT_NE(hwnd, 0u);
        PacketSender sender(hwnd, 0ms, packets);
        sender.start();
        sender.waitForStored(5);
        const std::pair<const char *, std::function<void()>> operations[] = {
            {"remove", [&] { base.remove(table); }},
            {"pack", [&] { base.pack(table); }},
            {"copy over", [&] { reserve.copy(table, base, table); }},
        };
        for (int round = 0; round < 4; ++round) {
            for (const auto &[what, operation] : operations) {
                EXPECT_NO_THROW(operation()) << what;
                sender.waitForStoredSentAfter(Clock::now(), 3);
            }
        }
        sender.stop();
        stopKalmet();
        EXPECT_EQ(sender.answers(PACKET_NOT_STORED), 0);
        const std::vector<int> answered = sender.storedNumbers();
        {
            SCOPED_TRACE("the live table");
            expectStoredOnce(storedPackets(base, table), answered);
        }
        {
            SCOPED_TRACE("its reserve copy");
            expectStoredOnce(storedPackets(reserve, table), answered);
        }
    }
}

// kalmet keeps the pipes' ident rows while their table is unchanged: the contract
// hour that another program writes into the pipe's row times the next packet's row.
TEST_F(KalmetHeldTables, AnIdentRowChangedByAnotherProgramIsUsedForTheNextPacket)
{
    const winmsg::Hwnd hwnd = startKalmet();
    ASSERT_NE(hwnd, 0u);
    const auto hourOfPacket = [&](int n) {
        // Packet n stores a volume of n + 1 thousand, Rasx n + 1.
        tables::Query row(base, QStringLiteral("SELECT Dat FROM {sutki} WHERE N_QorNit = ? AND Rasx = ?"),
                          {kPipe, double(n + 1)});
        row.open();
        return row.eof() ? -1 : row.field(0).asDateTime().time().hour();
    };
    const int hours[] = {0, 0, 7, 7, 10};
    for (int n = 0; n < int(std::size(hours)); ++n) {
        SCOPED_TRACE(n);
        if (n > 0 && hours[n] != hours[n - 1]) {
            tables::Table ident = base.open(QStringLiteral("ident"));
            ASSERT_TRUE(ident.locate(QStringLiteral("N_QorNit"), kPipe));
            ident.edit();
            ident.field(QStringLiteral("KontrH")).setTime(QTime(hours[n], 0));
            ident.post();
        }
        ASSERT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(n), 20s).result, 0);
        EXPECT_EQ(hourOfPacket(n), hours[n]);
    }
}

TEST_F(KalmetHeldTables, AKillBetweenPacketsLosesNothingAnsweredStored)
{
    winmsg::Hwnd hwnd = startKalmet();
    ASSERT_NE(hwnd, 0u);
    for (int n = 0; n < 20; ++n)
        ASSERT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(n), 20s).result, 0);
    kalmet.kill();
    ASSERT_TRUE(kalmet.waitForFinished(5000));

    std::vector<int> answered(20);
    std::iota(answered.begin(), answered.end(), 0);
    expectStoredOnce(answered);

    hwnd = startKalmet();
    ASSERT_NE(hwnd, 0u);
    for (int n = 20; n < 25; ++n) {
        ASSERT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(n), 20s).result, 0);
        answered.push_back(n);
    }
    expectStoredOnce(answered);
}

// Another program holds sutki in a write transaction of its own for over a minute:
// kalmet answers its packets busy, says which table keeps them out, and says when it
// takes them again.
TEST_F(KalmetHeldTables, ATableHeldInAnExclusiveTransactionIsToldAndItsEndToo)
{
    const winmsg::Hwnd hwnd = startKalmet();
    ASSERT_NE(hwnd, 0u);
    ASSERT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(0), 20s).result, 0);
    QByteArray said;
    const auto says = [&](const char *text) {
        return winmsg::test::pumpUntil(
            [&] {
                said += kalmet.readAllStandardError();
                return said.contains(text);
            },
            qm::test::timeLimit(90s));
    };
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(base.filePath(QStringLiteral("sutki"))).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(1), 20s).result, PACKET_TABLE_BUSY);
    EXPECT_TRUE(says("table sutki has kept packets out since"));
    EXPECT_FALSE(said.contains("takes packets again"));
    sqlite3_close(holder);
    EXPECT_EQ(winmsg::SendCopyData(hwnd, 0, PacketSender::key(), dailyRecord(1), 20s).result, 0);
    EXPECT_TRUE(says("table sutki takes packets again"));
    expectStoredOnce({0, 1});
}

} // namespace
} // namespace qm::adapter::test
