#include "scanner/results/resultoutput.h"

#include "common/captions.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "linkfixture.h"
#include "platform/process/process.h"
#include "platform/winmsg/tests/support.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "scanner/paging/paging.h"
#include "scanner/results/byteorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::ArchiveStep;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Protocol;

constexpr int kAddress = 17; // computer 1017, the key of run 2's daily records is 0x03F90264
constexpr ArchiveStep kDay{0, 86400};
constexpr ArchiveStep kHour{0, 3600};
constexpr ArchiveStep kMonth{1, 0};
const QString kAdapter = QString::fromUtf16(Caption::Adapter);
const QString kBuffer = QString::fromUtf16(Caption::PacketBuffer);

QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

RequestPeriod period(const QDateTime &begin, const QDateTime &end)
{
    return {0,
            0,
            begin.date().month(),
            begin.date().day(),
            begin.date().year() - 2000,
            begin.time().hour(),
            end.date().month(),
            end.date().day(),
            end.date().year() - 2000,
            end.time().hour(),
            0};
}

// Three tries of a packet, a millisecond apart.
PacketRoadOptions quickRetries()
{
    PacketRoadOptions options;
    options.attempts = 3;
    options.retryPause = 1ms;
    return options;
}

// Computer 1017 on an emulated line, and stand-ins of the adapter "KALMET" and
// the packet buffer "Trebusk" that record what they get and answer as told.
class ResultRoad : public testing::LinkHome {
  protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        winmsg::test::ensureApplication();
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(path("run")));
        environment->clock = [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); };
    }
    void TearDown() override
    {
        for (const auto &standin : m_standins) {
            standin->kill();
            standin->waitForFinished(5000);
        }
        qunsetenv("QUELMAR_RUNTIME_DIR");
        LinkHome::TearDown();
    }

    // A stand-in window with the caption; `answers` as its --result.
    winmsg::Hwnd startStandin(const QString &caption, const QString &answers = QStringLiteral("0"),
                              const QStringList &more = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(standin::program(), QStringList{QStringLiteral("--caption"), caption, QStringLiteral("--result"),
                                                       answers, QStringLiteral("--record"), recordOf(caption)} +
                                               more);
        EXPECT_TRUE(process->waitForStarted(5000));
        m_standins.push_back(std::move(process));
        const winmsg::Hwnd hwnd = process::WaitForWindow({}, caption, 10s);
        EXPECT_NE(hwnd, 0u) << caption.toStdString();
        if (caption == kAdapter)
            road->SetAdapterWindow(hwnd);
        return hwnd;
    }
    qint64 standinPid(std::size_t i) const { return m_standins.at(i)->processId(); }
    QString recordOf(const QString &caption) const { return path("run") + QLatin1Char('/') + caption + ".txt"; }
    QList<winmsg::Message> received(const QString &caption) const { return standin::readRecord(recordOf(caption)); }

    // The device on its line, and computer 1017 reading it.
    DeviceModel &device(const DeviceIdentity &identity)
    {
        model = std::make_shared<DeviceModel>(identity);
        return *model;
    }
    void connect(const QString &keys)
    {
        line.addDevice(model);
        writeIni(computerSection(1000 + kAddress, keys + onTcp(line.startTcp())));
        channel = channelOf(1000 + kAddress);
        ASSERT_TRUE(channel->link().Connect());
    }
    // Reads `letter` of run 2 into the database through `output`.
    bool read(ResultOutput &result, char letter, const RequestPeriod &requested, bool onePageToDb = false)
    {
        channel->SetRequest(2, letter, true, requested);
        channel->work().acceptAllRecords = true;
        if (!BuildRequestFrame(*channel, {}) || Exchange(*channel) != 1) {
            ADD_FAILURE() << "no first page";
            return false;
        }
        return ReadArchivePages(*channel, result, onePageToDb);
    }
    QByteArray archiveBuffer() const
    {
        return QByteArray(reinterpret_cast<const char *>(channel->GetArchiveBuffer()), channel->GetArchiveSize());
    }
    // The records of BufferedScanPackets back to back; each packet fits a ring record.
    static QByteArray bufferedRecords(const QList<winmsg::Message> &messages)
    {
        QByteArray records;
        for (const winmsg::Message &m : messages) {
            EXPECT_EQ(m.dwData, SCAN_PACKET_TAG);
            EXPECT_LE(m.data.size(), BufferedScanPacket::kMaxBytes);
            records += m.data.mid(BufferedScanPacket::kKeyBytes);
        }
        return records;
    }
    int logCount(const QString &text) const
    {
        int count = 0;
        for (const QString &line : output->log())
            count += line.contains(text) ? 1 : 0;
        return count;
    }

    std::shared_ptr<PacketRoad> road = std::make_shared<PacketRoad>(quickRetries());
    std::shared_ptr<DeviceModel> model;
    emulators::DeviceEmulator line;
    std::unique_ptr<CChannel> channel;

  private:
    std::vector<std::unique_ptr<QProcess>> m_standins;
};

// 60 daily records of a big-endian Mirelda computer: nine 29-byte records a
// packet, seven packets in order, each with the key of computer 1017, run 2, and
// the records little-endian; the adapter gets nothing itself.
TEST_F(ResultRoad, ADailyReadReachesThePacketBufferInPacketsThatFit)
{
    startStandin(kAdapter);
    startStandin(kBuffer);
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 60);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    QByteArray expected = archiveBuffer();
    ASSERT_EQ(expected.size(), 60 * 29);
    ReverseRecordBytes('d', byteOrderDeviceOf(*channel), expected, 29);

    EXPECT_TRUE(result.SendArchiveResults(*channel));
    EXPECT_EQ(channel->GetArchiveSize(), 0);
    const QList<winmsg::Message> packets = received(kBuffer);
    ASSERT_EQ(packets.size(), 7);
    for (const winmsg::Message &packet : packets)
        EXPECT_EQ(packet.data.left(4), QByteArray("d\x02\xF9\x03", 4));
    EXPECT_EQ(packets.front().data.size(), 4 + 9 * 29);
    EXPECT_EQ(packets.back().data.size(), 4 + 6 * 29);
    EXPECT_EQ(bufferedRecords(packets), expected);
    EXPECT_TRUE(received(kAdapter).isEmpty());
}

// Without a packet buffer the adapter takes the whole result as one ScanPacket.
TEST_F(ResultRoad, WithoutAPacketBufferTheAdapterTakesTheWholeResult)
{
    startStandin(kAdapter);
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 60);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    channel->work().archiveIndex = 37; // the seconds of the last stored time
    EXPECT_TRUE(result.SendArchiveResults(*channel));
    const QList<winmsg::Message> packets = received(kAdapter);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(packets.front().dwData, 0x03F90264u);
    EXPECT_EQ(packets.front().wParam, 37u);
    EXPECT_EQ(packets.front().data.size(), 60 * 29);
}

// Daily alarms of firmware 41 by archive index go page by page as the read takes
// them, each packet with the index of its own first record; the whole result
// does not send them again.
TEST_F(ResultRoad, AnIndexReadCarriesTheIndexOfEachPacketsFirstRecord)
{
    startStandin(kAdapter);
    startStandin(kBuffer);
    device({Protocol::Mirelda, kAddress, 41, 1, false, true}).archives().setFirstIndex('L', 100);
    model->archives().generate('L', at(2024, 3, 1), kHour, 15);
    connect(QStringLiteral("eeprom=1\nnVersPO=41\n"));
    ResultOutput result(road, false);
    channel->work().archiveIndex = 103;
    ASSERT_TRUE(read(result, 'L', period(at(2024, 3, 1), at(2024, 4, 1))));
    const QList<winmsg::Message> packets = received(kBuffer);
    QList<std::uint32_t> hints;
    QList<int> records;
    for (const winmsg::Message &packet : packets) {
        hints.append(packet.wParam);
        records.append(static_cast<int>((packet.data.size() - 4) / 46));
        EXPECT_EQ(packet.data.at(0), 'L');
    }
    EXPECT_EQ(hints, QList<std::uint32_t>({103, 108, 113}));
    EXPECT_EQ(records, QList<int>({5, 5, 2}));
    EXPECT_EQ(bufferedRecords(packets).size(), archiveBuffer().size());

    EXPECT_TRUE(result.SendArchiveResults(*channel));
    EXPECT_EQ(received(kBuffer).size(), 3);
}

// A record of an index page that fails its CRC leaves its index out: the records
// after it go in a packet of their own, with their own index. Firmware 37 on board
// 27 reads its daily alarms by index too, and sends them page by page as well.
struct IndexCase {
    const char *name;
    int firmware;
    int board;
};

class IndexPages : public ResultRoad, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexPages, ARecordMissingFromAnIndexPageSplitsThePacket)
{
    const IndexCase c = GetParam();
    startStandin(kAdapter);
    startStandin(kBuffer);
    device({Protocol::Mirelda, kAddress, c.firmware, c.board, false, true}).archives().setFirstIndex('L', 100);
    for (int i = 0; i < 15; ++i)
        model->archives().append('L', {kHour.after(at(2024, 3, 1), i), {}, i == 6}); // index 106 is broken
    connect(QStringLiteral("eeprom=1\nnVersPO=%1\nnPlat=%2\n").arg(c.firmware).arg(c.board));
    ResultOutput result(road, false);
    channel->work().archiveIndex = 103;
    ASSERT_TRUE(read(result, 'L', period(at(2024, 3, 1), at(2024, 4, 1))));
    QList<std::uint32_t> hints;
    QList<int> records;
    for (const winmsg::Message &packet : received(kBuffer)) {
        hints.append(packet.wParam);
        records.append(static_cast<int>((packet.data.size() - 4) / 46));
    }
    EXPECT_EQ(hints, QList<std::uint32_t>({103, 107, 108, 113}));
    EXPECT_EQ(records, QList<int>({3, 1, 5, 2}));
    QByteArray littleEndian = archiveBuffer();
    ReverseRecordBytes('L', byteOrderDeviceOf(*channel), littleEndian, 46);
    EXPECT_EQ(bufferedRecords(received(kBuffer)), littleEndian);

    EXPECT_TRUE(result.SendArchiveResults(*channel));
    EXPECT_EQ(received(kBuffer).size(), 4) << "the whole result does not send them again";
    EXPECT_TRUE(received(kAdapter).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ResultRoad, IndexPages,
                         ::testing::Values(IndexCase{"Firmware41", 41, 1}, IndexCase{"Firmware37Board27", 37, 27}),
                         [](const auto &info) { return std::string(info.param.name); });

// The packet buffer stores two packets and then refuses: the third is tried
// again a bounded number of times, nothing after it goes, and the log and the
// status box say how far the result got.
TEST_F(ResultRoad, ARefusingPacketBufferStopsTheResultInOrder)
{
    startStandin(kAdapter);
    startStandin(kBuffer, QStringLiteral("0,0,-1"));
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 60);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    const QByteArray all = archiveBuffer();

    EXPECT_FALSE(result.SendArchiveResults(*channel));
    EXPECT_TRUE(result.cut());
    const QList<winmsg::Message> packets = received(kBuffer);
    ASSERT_EQ(packets.size(), 5); // two stored, the third three times
    EXPECT_EQ(packets.at(2).data, packets.at(3).data);
    EXPECT_EQ(packets.at(3).data, packets.at(4).data);
    EXPECT_EQ(packets.at(2).data.mid(4, 6), all.mid(18 * 29, 6)); // the 19th record comes next
    EXPECT_TRUE(received(kAdapter).isEmpty());
    EXPECT_EQ(
        logCount(QString::fromUtf8("в БД передано 18 из 60 записей, передача прервана (Trebusk не принял пакет)")), 1);
    ASSERT_EQ(output->status().size(), 1);
    EXPECT_TRUE(output->status().front().contains(QString::fromUtf8("Выч.17 Т/п 2: ")));
    EXPECT_TRUE(output->status().front().contains(QString::fromUtf8("записаны в БД не полностью (18 из 60)")));
    EXPECT_EQ(channel->GetArchiveSize(), 0);

    // Nothing more of this request goes, not even a page.
    EXPECT_FALSE(result.SendPageResults(*channel));
    EXPECT_EQ(received(kBuffer).size(), 5);
}

// With OnePageToDB each page is handed over while the next one is read: the
// packet buffer gets the pages whole and in the order of the archive.
TEST_F(ResultRoad, PagesReachThePacketBufferInOrderAsTheReadGoesOn)
{
    startStandin(kAdapter);
    startStandin(kBuffer);
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('h', at(2024, 3, 1), kHour, 40);
    model->setPageRecords(8);
    connect({});
    ResultOutput result(road, true);
    ASSERT_TRUE(read(result, 'h', period(at(2024, 3, 1), at(2024, 5, 1)), true));
    QByteArray expected = archiveBuffer();
    ReverseRecordBytes('h', byteOrderDeviceOf(*channel), expected, channel->GetRecordSize());
    const QList<winmsg::Message> packets = received(kBuffer);
    EXPECT_EQ(packets.size(), 5);
    EXPECT_EQ(bufferedRecords(packets), expected);
    EXPECT_TRUE(result.SendArchiveResults(*channel)); // the pages went one by one: nothing here
    EXPECT_EQ(received(kBuffer).size(), 5);
    EXPECT_TRUE(received(kAdapter).isEmpty());
}

// A refused page ends the read. The page after it was asked for while it was
// handed over; it is dropped, never sent, and nothing later is asked for. A
// refused last page leaves the read incomplete as well.
class RefusedPage : public ResultRoad, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedPage, EndsTheReadAndTheNextPageIsNeverStored)
{
    const int refused = GetParam(); // of five pages of eight records
    startStandin(kAdapter);
    startStandin(kBuffer, QStringLiteral("0,").repeated(refused - 1) + QStringLiteral("-1"));
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('h', at(2024, 3, 1), kHour, 40);
    model->setPageRecords(8);
    connect({});
    ResultOutput result(road, true);
    EXPECT_FALSE(read(result, 'h', period(at(2024, 3, 1), at(2024, 5, 1)), true));
    EXPECT_EQ(line.requests().size(), std::min(refused + 1, 5));
    const QList<winmsg::Message> packets = received(kBuffer);
    ASSERT_EQ(packets.size(), refused - 1 + 3); // the refused page three times
    QByteArray pagesUpToTheRefusedOne = archiveBuffer(); // the page after it is not kept either
    ReverseRecordBytes('h', byteOrderDeviceOf(*channel), pagesUpToTheRefusedOne, channel->GetRecordSize());
    EXPECT_EQ(bufferedRecords(packets.mid(0, refused)), pagesUpToTheRefusedOne);
    EXPECT_EQ(packets.at(refused).data, packets.at(refused - 1).data);
    EXPECT_EQ(logCount(QString::fromUtf8("в БД передано %1 из %2 записей").arg(8 * (refused - 1)).arg(8 * refused)),
              1);
    EXPECT_TRUE(result.cut());
    EXPECT_TRUE(result.SendArchiveResults(*channel)); // the pages went one by one: nothing here
    EXPECT_FALSE(result.SendPageResults(*channel));
    EXPECT_EQ(received(kBuffer).size(), packets.size());
}

INSTANTIATE_TEST_SUITE_P(ResultRoad, RefusedPage, ::testing::Values(2, 5),
                         [](const auto &info) { return info.param == 5 ? "Last" : "Second"; });

// A packet buffer that goes in the middle of a result leaves the rest unsent:
// the adapter must not get records past those the ring still holds.
TEST_F(ResultRoad, APacketBufferThatGoesIsNotBypassed)
{
    startStandin(kAdapter);
    startStandin(kBuffer, QStringLiteral("0"), {QStringLiteral("--crash-at"), QStringLiteral("3")});
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 60);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    EXPECT_FALSE(result.SendArchiveResults(*channel));
    EXPECT_EQ(received(kBuffer).size(), 3);
    EXPECT_TRUE(received(kAdapter).isEmpty());
    EXPECT_EQ(logCount(QString::fromUtf8("в БД передано 18 из 60 записей")), 1);
}

// A packet that the adapter does not answer in time counts as not stored, and is
// not sent again: it may still be stored late, and the deadline took long enough.
TEST_F(ResultRoad, AnUnansweredPacketCountsAsNotStored)
{
    PacketRoadOptions options = quickRetries();
    options.sendTimeout = 300ms;
    road = std::make_shared<PacketRoad>(options);
    startStandin(kAdapter);
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 5);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));

    ::kill(static_cast<pid_t>(standinPid(0)), SIGSTOP);
    EXPECT_FALSE(result.SendArchiveResults(*channel));
    ::kill(static_cast<pid_t>(standinPid(0)), SIGCONT);
    EXPECT_EQ(logCount(QString::fromUtf8("в БД передано 0 из 5 записей, передача прервана (KALMET не ответил)")), 1);
    QDeadlineTimer deadline(5s);
    while (received(kAdapter).isEmpty() && !deadline.hasExpired())
        QThread::msleep(10);
    QThread::msleep(200);
    EXPECT_EQ(received(kAdapter).size(), 1);
}

// A stop wakes the pause between tries at once, and the refused packet is not
// tried again; a result sent after the stop still gets its first try.
TEST_F(ResultRoad, AStopCutsThePausesBetweenTriesShort)
{
    PacketRoadOptions options;
    options.attempts = 5;
    options.retryPause = 1s;
    road = std::make_shared<PacketRoad>(options);
    startStandin(kAdapter, QStringLiteral("-1,-1,-1,-1,-1,0"));
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 5);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));

    QElapsedTimer took;
    took.start();
    std::thread stopper([this] {
        std::this_thread::sleep_for(200ms);
        channel->stopSignal().request();
    });
    EXPECT_FALSE(result.SendArchiveResults(*channel));
    stopper.join();
    EXPECT_LT(took.elapsed(), 700);
    EXPECT_EQ(received(kAdapter).size(), 1);
    EXPECT_EQ(logCount(QString::fromUtf8("в БД передано 0 из 5 записей, передача прервана (KALMET не принял пакет)")), 1);

    channel->stopSignal().clear();
    ResultOutput handOver(road, false);
    ASSERT_TRUE(read(handOver, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    channel->stopSignal().request();
    EXPECT_FALSE(handOver.SendArchiveResults(*channel));
    EXPECT_EQ(received(kAdapter).size(), 2);
    channel->stopSignal().clear();
}

// Monthly records are archive records like the others: they reach the database.
TEST_F(ResultRoad, MonthlyRecordsAreStored)
{
    startStandin(kAdapter);
    device({Protocol::Mirelda, kAddress, 41, 1, false, true}).archives().generate('p', at(2023, 1, 1), kMonth, 6);
    connect(QStringLiteral("eeprom=1\nnVersPO=41\n"));
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'p', period(at(2023, 1, 1), at(2024, 1, 1))));
    EXPECT_TRUE(result.SendArchiveResults(*channel));
    const QList<winmsg::Message> packets = received(kAdapter);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(packets.front().dwData, PacketKey({'p', 2, 1017}).pack());
    EXPECT_EQ(packets.front().data.size(), 6 * 29);
}

// With [groups] recent = 1 only the records after the requested begin go; an
// archive whose records all lie at or before it sends nothing.
TEST_F(ResultRoad, RecordsNotLaterThanTheBeginStayBehind)
{
    startStandin(kAdapter);
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 10);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    channel->work().acceptAllRecords = false;
    channel->work().requested = period(at(2024, 3, 8), at(2024, 5, 1));
    EXPECT_TRUE(result.SendArchiveResults(*channel));
    ASSERT_EQ(received(kAdapter).size(), 1);
    EXPECT_EQ(received(kAdapter).front().data.size(), 2 * 29); // 9 and 10 March

    ResultOutput later(road, false);
    ASSERT_TRUE(read(later, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    channel->work().acceptAllRecords = false;
    channel->work().requested = period(at(2024, 3, 10), at(2024, 5, 1));
    EXPECT_TRUE(later.SendArchiveResults(*channel));
    EXPECT_EQ(received(kAdapter).size(), 1);
}

// The one record of a parameter reply goes as a packet of its own; while no
// adapter window was found nothing goes, and the log says so.
TEST_F(ResultRoad, ParameterRecordsAndMissingWindows)
{
    writeIni(computerSection(1000 + kAddress, direct(1)));
    channel = channelOf(1000 + kAddress);
    channel->SetRequest(2, 'c', true, {});
    channel->GetReplyFrame()[2] = 249;
    ResultOutput result(road, false);
    EXPECT_FALSE(result.SendArchiveResults(*channel));
    EXPECT_EQ(logCount(QString::fromUtf8("нет окна KALMET")), 1);

    startStandin(kAdapter);
    ResultOutput next(road, false);
    EXPECT_TRUE(next.SendArchiveResults(*channel));
    const QList<winmsg::Message> packets = received(kAdapter);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(packets.front().dwData, PacketKey({'c', 2, 1017}).pack());
    EXPECT_EQ(packets.front().data.size(), 242);
}

// A table another program holds has the adapter answer -2, after it waited for
// the table already: the packet is not sent again, so that the channel's other
// computers are polled meanwhile; the log names the busy table, and the next poll
// stores the records.
TEST_F(ResultRoad, APacketKeptOutByABusyTableWaitsForTheNextPoll)
{
    startStandin(kAdapter, QStringLiteral("-2,0"));
    device({Protocol::Mirelda, kAddress, 30, 1}).archives().generate('d', at(2024, 3, 1), kDay, 5);
    connect({});
    ResultOutput result(road, false);
    ASSERT_TRUE(read(result, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    EXPECT_FALSE(result.SendArchiveResults(*channel));
    EXPECT_EQ(received(kAdapter).size(), 1);
    EXPECT_EQ(logCount(QString::fromUtf8(
                  "в БД передано 0 из 5 записей, передача прервана (KALMET: таблица занята другой программой)")),
              1);

    ResultOutput next(road, false);
    ASSERT_TRUE(read(next, 'd', period(at(2024, 3, 1), at(2024, 5, 1))));
    EXPECT_TRUE(next.SendArchiveResults(*channel));
    const QList<winmsg::Message> packets = received(kAdapter);
    ASSERT_EQ(packets.size(), 2);
    EXPECT_EQ(packets.at(0).data, packets.at(1).data);
}

} // namespace
} // namespace qm::scanner
