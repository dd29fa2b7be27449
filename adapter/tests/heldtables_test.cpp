// kalmet keeps its live tables open between packets: another program still packs,
// removes and copies them while packets arrive, and a kill between packets loses
// nothing that was answered "stored".
#include "adapter/declarations/livetables.h"
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/scanpacket.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/winmsg.h"
#include "testsupport/timelimit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtEndian>

#include <atomic>
#include <bit>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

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

// Sends daily packets one after another, each until it is answered 0, as the
// scanner does, and notes when each was answered.
class PacketSender {
  public:
    explicit PacketSender(winmsg::Hwnd adapter) : adapter_(adapter) {}
    ~PacketSender() { stop(); }

    void start()
    {
        thread_ = std::thread([this] {
            for (int n = 0; !stop_; ++n) {
                while (!stop_ && winmsg::SendCopyData(adapter_, 0, key(), dailyRecord(n), 20s).result != 0)
                    std::this_thread::sleep_for(20ms);
                const std::lock_guard lock(mutex_);
                answered_.push_back(n);
            }
        });
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int answeredCount() const
    {
        const std::lock_guard lock(mutex_);
        return int(answered_.size());
    }
    // The packets answered 0, from the `from`th answer on.
    std::vector<int> answered(int from = 0) const
    {
        const std::lock_guard lock(mutex_);
        return {answered_.begin() + from, answered_.end()};
    }
    void waitForAnswers(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (answeredCount() < count && clock.elapsed() < qm::test::timeLimitMs(30s))
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(answeredCount(), count);
    }

    static std::uint32_t key() { return PacketKey{'d', 1, 5}.pack(); }

  private:
    winmsg::Hwnd adapter_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<int> answered_; // the packet numbers, in order of answer
};

class KalmetHeldTables : public AdapterTest {
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        winmsg::test::ensureApplication();
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\n");
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor5]\ncfg_year=15\ncfg_month=3\ncfg_day=10\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("rez"))));
        LiveTables(base, kPassword).Creat(QStringLiteral("ident"));
        tables::Table ident = base.open(QStringLiteral("ident"));
        ident.append();
        ident.field(QStringLiteral("N_QorNit")).setInt(kPipe);
        ident.field(QStringLiteral("TypeTV")).setInt(0);
        ident.post();
    }

    void TearDown() override
    {
        kalmet.kill();
        kalmet.waitForFinished(5000);
        AdapterTest::TearDown();
    }

    winmsg::Hwnd startKalmet()
    {
        kalmet.setWorkingDirectory(homePath());
        kalmet.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("kalmet")), {});
        EXPECT_TRUE(kalmet.waitForStarted());
        return winmsg::test::waitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), 20s);
    }

    // How many rows of the pipe hold each packet number.
    std::map<int, int> storedPackets() const
    {
        std::map<int, int> rows;
        if (!base.exists(QStringLiteral("sutki")))
            return rows;
        tables::Query query(base, QStringLiteral("SELECT Rasx FROM {sutki} WHERE N_QorNit = ?"), {kPipe});
        query.open();
        for (bool more = query.first(); more; more = query.next())
            ++rows[qRound(query.field(0).asDouble()) - 1];
        return rows;
    }

    // Every packet of `answered` is stored once, and nothing else is stored.
    void expectStoredOnce(const std::vector<int> &answered, bool nothingElse = true) const
    {
        const std::map<int, int> stored = storedPackets();
        for (int n : answered)
            EXPECT_EQ(stored.count(n) ? stored.at(n) : 0, 1) << "packet " << n;
        for (const auto &[n, rows] : stored) {
            EXPECT_EQ(rows, 1) << "packet " << n << " stored twice";
            if (nothingElse) {
                EXPECT_NE(std::find(answered.begin(), answered.end(), n), answered.end()) << "packet " << n;
            }
        }
    }

    tables::Database base{inHome(QStringLiteral("base")), tables::Options{{kPassword}}};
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
    sender.waitForAnswers(10);

    expectDoneInTime("pack", [&] { base.pack(QStringLiteral("sutki")); });
    sender.waitForAnswers(sender.answeredCount() + 5);
    expectStoredOnce(sender.answered(), false);

    // A copy of a live table, and a copy over one that every packet reads.
    expectDoneInTime("copy of sutki", [&] { base.copy(QStringLiteral("sutki"), reserve, QStringLiteral("sutki")); });
    expectDoneInTime("copy of ident", [&] { base.copy(QStringLiteral("ident"), reserve, QStringLiteral("ident")); });
    expectDoneInTime("copy over ident", [&] { reserve.copy(QStringLiteral("ident"), base, QStringLiteral("ident")); });
    EXPECT_GT(reserve.open(QStringLiteral("sutki")).rowCount(), 0);
    sender.waitForAnswers(sender.answeredCount() + 5);

    expectDoneInTime("remove", [&] { base.remove(QStringLiteral("sutki")); });
    const int afterRemove = sender.answeredCount();
    sender.waitForAnswers(afterRemove + 10);
    sender.stop();

    // What was answered before the remove went with the table, unless it was stored
    // again; what was answered after it is there once.
    expectStoredOnce(sender.answered(afterRemove), false);
    const std::vector<int> all = sender.answered();
    for (const auto &[n, rows] : storedPackets())
        EXPECT_NE(std::find(all.begin(), all.end(), n), all.end()) << "packet " << n << " was never answered 0";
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

} // namespace
} // namespace qm::adapter::test
