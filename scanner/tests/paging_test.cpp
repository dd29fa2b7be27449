/*
 * Reads archives of an emulated device page by page and compares what reached the archive buffer,
 * the sink and the device with what the archive holds. A test makes the model and fills it, calls
 * connect, which writes the ini file and opens the link, and then read, which exchanges the first
 * request and leaves the other pages to ReadArchivePages. The standard, eeprom and controller
 * loops are tested in turn, then two channels at once, a stop during a wait, and the page marks on
 * reply bytes set by hand. Comparing buffered with stored shows lost, doubled and misplaced
 * records alike.
 */
#include "scanner/paging/paging.h"

#include "common/crc16.h"
#include "linkfixture.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "scanner/records/recordstamp.h"

#include <QList>

#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::ArchiveRecord;
using emulators::ArchiveStep;
using emulators::DeviceEmulator;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Fault;
using emulators::Protocol;

// A step is a number of months and a number of seconds. Months are kept apart because their length
// in seconds varies.
constexpr ArchiveStep kDay{0, 86400};
constexpr ArchiveStep kHour{0, 3600};
constexpr ArchiveStep kMonth{1, 0};

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    // UTC has no clock changes, so steps of 86400 seconds stay on midnight and the times compare
    // equal to those read from the buffer.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

RequestPeriod period(const QDateTime &begin, const QDateTime &end)
{
    // The fields are filled by position, so their order matters: the begin's minute comes first
    // and its hour only after the date. Years count from 2000, 2024 being 24, and the end's minute
    // is not passed on.
    return {begin.time().minute(), 0,         begin.date().month(),   begin.date().day(),
            begin.date().year() - 2000,       begin.time().hour(),    end.date().month(),
            end.date().day(),                 end.date().year() - 2000, end.time().hour(), 0};
}

// What the loops hand on while they read: pages and records sent at once, and the
// controller's hourly pages. It stores `accepted` pages, then refuses.
class RecordingSink : public PageSink {
public:
    bool SendPageResults(CChannel &channel) override
    {
        // Byte 2 of a reply is its length, so the whole frame is kept.
        const std::uint8_t *reply = channel.GetReplyFrame();
        pages.append(QByteArray(reinterpret_cast<const char *>(reply), reply[2]));
        // The page is noted before the answer is given, so a refused page is in the list too: with
        // accepted = 1 the second page is refused and the list holds two.
        return pages.size() <= accepted;
    }
    bool SendRecordsToDatabase(CChannel &, const PageRecords &records) override
    {
        pages.append(QByteArray(reinterpret_cast<const char *>(records.bytes.data()),
                                static_cast<qsizetype>(records.bytes.size())));
        return pages.size() <= accepted;
    }
    // The records begin at byte 5 of the reply, and the hour is byte 3 of a record.
    void StoreControllerGasFacts(CChannel &channel) override { gasPages.append(channel.GetReplyFrame()[5 + 3]); }
    bool PagesStored(CChannel &) override { return pages.size() <= accepted; }

    QList<QByteArray> pages;
    QList<int> gasPages; // hour of each page's first record
    int accepted = 1 << 30;
};

// Computer 5 on an emulated line over TCP: the test fills the device's archive,
// then reads it.
class Paging : public testing::LinkHome {
protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        // A fixed clock keeps the reads independent of the day on which the tests run.
        environment->clock = [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); };
    }

    DeviceModel &device(const DeviceIdentity &identity)
    {
        // Replaces the model, so this has to come before connect, which puts the current one on
        // the line.
        model = std::make_shared<DeviceModel>(identity);
        return *model;
    }
    // Starts the line and reads computer 5's section: `keys` over quick exchange settings.
    void connect(const QString &keys)
    {
        // The order is fixed by what each step needs: the port number is known once the line has
        // started, the section needs that number, and the channel needs the written section. The
        // keys are kept so that a test can write this section again next to another computer's.
        line.addDevice(model);
        computerKeys = keys + QStringLiteral("BaseDepth=2\n") + onTcp(line.startTcp());
        writeIni(computerSection(5, computerKeys));
        channel = channelOf(5);
        ASSERT_TRUE(channel->link().Connect());
    }
    // The request's first exchange, then its pages.
    bool read(char letter, const RequestPeriod &requested, bool write = false, bool onePageToDb = false,
              const CycleRequestChoices &choices = {})
    {
        // ReadArchivePages starts from the first reply, already in the channel. A failed first
        // exchange is reported as a test failure of its own; otherwise a test that expects false
        // from the paging would pass without having read a page.
        channel->SetRequest(1, letter, write, requested);
        if (!BuildRequestFrame(*channel, choices) || Exchange(*channel) != 1) {
            ADD_FAILURE() << "no first page";
            return false;
        }
        return ReadArchivePages(*channel, sink, onePageToDb);
    }

    // Stamps of the records in the archive buffer.
    QList<QDateTime> buffered() const
    {
        QList<QDateTime> times;
        const int size = channel->GetRecordSize();
        // The date comes in one of two byte orders: 1 March 2024 is 24, 3, 1 with the year first
        // and 3, 1, 24 otherwise.
        const bool yearFirst = recordStampOrder(channel->GetRecordDevice(), channel->request().letter)
            == StampOrder::YearFirst;
        // Tarvenix and Cosvari records stamp days, hours and minutes without the rest.
        const int stamped = emulators::stampWidth(model->identity(), channel->request().letter);
        // Bytes at or past the stamp's width belong to the record's values, so they count as 0:
        // with a width of 5 the hour and minute are taken and the seconds are 0.
        const auto part = [stamped](const std::uint8_t *r, int at) { return at < stamped ? r[at] : 0; };
        const std::uint8_t *buffer = channel->GetArchiveBuffer();
        // Takes whole records and leaves a cut one at the end alone. A record size of 0 gives an
        // empty list instead of an endless loop.
        for (int at = 0; size > 0 && at + size <= channel->GetArchiveSize(); at += size) {
            const std::uint8_t *r = buffer + at;
            const QDate date = yearFirst ? QDate(2000 + r[0], r[1], r[2]) : QDate(2000 + r[2], r[0], r[1]);
            times.append(QDateTime(date, QTime(part(r, 3), part(r, 4), part(r, 5)), Qt::UTC));
        }
        return times;
    }
    // Times of the device's records at `positions`.
    QList<QDateTime> stored(char letter, std::initializer_list<int> positions) const
    {
        // Positions count in the order in which the archive was filled, not by time, so a test can
        // name exactly the records that must survive a read.
        QList<QDateTime> times;
        for (const int p : positions)
            times.append(model->archives().records(letter)[static_cast<std::size_t>(p)].time);
        return times;
    }
    QList<QDateTime> stored(char letter, int from, int count) const
    {
        QList<QDateTime> times;
        for (int p = from; p < from + count; ++p)
            times.append(model->archives().records(letter)[static_cast<std::size_t>(p)].time);
        return times;
    }
    // What the device made of each request it got.
    QList<emulators::PageRequest> asked() const
    {
        // Requests are decoded by the emulator's own reader. One it cannot read fails the test and
        // is left out, which moves the later ones up in the list.
        QList<emulators::PageRequest> pages;
        for (const QByteArray &frame : line.requests()) {
            const auto page = emulators::readPageRequest(model->identity(), {frame});
            EXPECT_TRUE(page.has_value()) << frame.toHex().constData();
            if (page)
                pages.append(*page);
        }
        return pages;
    }
    QList<QByteArray> requests() const { return line.requests(); }

    QString computerKeys; // of computer 5
    std::shared_ptr<DeviceModel> model;
    DeviceEmulator line;
    std::unique_ptr<CChannel> channel;
    RecordingSink sink;
};

DeviceIdentity tarvenix() { return {Protocol::Tarvenix, 5, 0, 1}; }
DeviceIdentity eeprom(int firmware, int board = 1) { return {Protocol::Mirelda, 5, firmware, board, false, true}; }
DeviceIdentity controller(int firmware = 6) { return {Protocol::Controller, 5, firmware, 1}; }
QString eepromKeys(int firmware, int board = 1)
{
    // The channel learns firmware and board from the ini file, the device from its identity. A
    // test has to give both the same numbers, or the two sides work with different layouts.
    return QStringLiteral("eeprom=1\nnVersPO=%1\nnPlat=%2\n").arg(firmware).arg(board);
}
const QString kTarvenixKeys = QStringLiteral("type=TARVENIX\n");
const QString kControllerKeys = QStringLiteral("type=PELMARK\nnVersPO=6\n");
const QString kCosvariKeys = QStringLiteral("type=COSVARI\nnVersPO=6\n");

// ---------------------------------------------------------------- standard loop

struct StandardCase {
    const char *name;
    DeviceIdentity identity;
    QString keys;
    char letter;
    ArchiveStep step;
    int records;
    int pageRecords;
};

class StandardFamilies : public Paging, public ::testing::WithParamInterface<StandardCase> {};

// Each family's pages follow each other by page number into the archive buffer,
// and go to the database one by one when OnePageToDB asks for it.
TEST_P(StandardFamilies, MultiPageReadKeepsEveryRecordInOrder)
{
    const StandardCase &c = GetParam();
    device(c.identity).archives().generate(c.letter, at(2024, 3, 1), c.step, c.records);
    model->setPageRecords(c.pageRecords);
    connect(c.keys);
    EXPECT_TRUE(read(c.letter, period(at(2024, 3, 1), at(2024, 5, 1)), true, true));
    EXPECT_EQ(buffered(), stored(c.letter, 0, c.records));
    // Rounded up: 20 records at 6 a page make 4 pages, the last with 2. One request for each page
    // is expected, and none after the short one.
    const int pages = (c.records + c.pageRecords - 1) / c.pageRecords;
    ASSERT_EQ(requests().size(), pages);
    // Byte 5 of a request holds the page number, counted from 0.
    for (int page = 0; page < pages; ++page)
        EXPECT_EQ(requests().at(page).at(5), page);
    EXPECT_EQ(sink.pages.size(), pages);
}

INSTANTIATE_TEST_SUITE_P(
    Paging, StandardFamilies,
    ::testing::Values(StandardCase{"TarvenixDaily", tarvenix(), kTarvenixKeys, 'd', kDay, 20, 6},
                      StandardCase{"MireldaHourly", {Protocol::Mirelda, 5, 30, 1}, {}, 'r', kHour, 30, 8},
                      StandardCase{"CosvariOperative", {Protocol::Cosvari, 5, 6, 1}, kCosvariKeys, 'h', kHour, 13, 5},
                      // Function 12, whose reply the exchange does not check for the run.
                      StandardCase{"CosvariDailyAlarms", {Protocol::Cosvari, 5, 6, 1}, kCosvariKeys, 'L', kDay, 20, 8}),
    [](const auto &info) { return info.param.name; });

TEST_F(Paging, StandardEmptyArchiveEndsWithTheFirstReply)
{
    device(tarvenix());
    connect(kTarvenixKeys);
    // An empty archive is a finished read, not a failed one, so the result is true.
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1))));
    EXPECT_EQ(channel->GetReplyFrame()[2], 9) << "a reply without records";
    EXPECT_EQ(channel->GetArchiveSize(), 0);
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(Paging, StandardRepeatedPageIsAskedForAgainAndTakenOnce)
{
    device(tarvenix()).archives().generate('d', at(2024, 3, 1), kDay, 12);
    model->setPageRecords(4);
    model->repeatPages(2); // the first page twice more
    connect(kTarvenixKeys);
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true, true));
    EXPECT_EQ(buffered(), stored('d', 0, 12));
    QList<int> pageNumbers;
    for (const QByteArray &request : requests())
        pageNumbers.append(request.at(5));
    // The request for page 1 is answered twice with page 0 again, so it goes out three times
    // before page 1 arrives. The sink sees none of the repeats.
    EXPECT_EQ(pageNumbers, QList<int>({0, 1, 1, 1, 2}));
    EXPECT_EQ(sink.pages.size(), 3);
}

TEST_F(Paging, StandardPageRepeatedForeverEndsTheRead)
{
    device(tarvenix()).archives().generate('d', at(2024, 3, 1), kDay, 12);
    model->setPageRecords(4);
    // A negative count repeats the first page without end.
    model->repeatPages(-1);
    connect(kTarvenixKeys);
    EXPECT_FALSE(read('d', period(at(2024, 3, 1), at(2024, 4, 1))));
    EXPECT_EQ(buffered(), stored('d', 0, 4)) << "the first page stays";
    // One request for the first page, one for the second, and then as many repeats as the limit
    // allows.
    EXPECT_EQ(requests().size(), 2 + kRepeatedPageLimit);
    EXPECT_EQ(logCount("Страница архива повторяется (5 раз), чтение прервано"), 1);
}

// More than 64 KiB of records: the read takes whole records up to the buffer's
// end and stops; on the way page 255 is followed by page 1.
TEST_F(Paging, StandardReadStopsAtTheArchiveBuffersEnd)
{
    // 2500 records of 27 bytes are 67500 bytes. At 9 a page the read also gets past page 255
    // before the buffer is full.
    device(tarvenix()).archives().generate('d', at(2000, 1, 1), kDay, 2500);
    model->setPageRecords(9);
    connect(kTarvenixKeys);
    EXPECT_FALSE(read('d', period(at(2000, 1, 1), at(2009, 1, 1))));
    // Integer division leaves out the record that would be cut: with 64 KiB, 2427 records fit and
    // take 65529 bytes.
    const int fit = CChannel::kArchiveBufferSize / 27;
    EXPECT_EQ(channel->GetArchiveSize(), fit * 27);
    EXPECT_EQ(buffered(), stored('d', 0, fit));
    const QString full = QStringLiteral("Буфер архива заполнен (%1 байт), чтение прервано").arg(fit * 27);
    EXPECT_EQ(logCount(full.toUtf8()), 1);
    const QList<QByteArray> sent = requests();
    ASSERT_GT(sent.size(), 257);
    // Up to here the place in the list equals the page number. The number is a single byte, cast
    // because 255 would read as -1 from a signed char; the one after it is 1, as 0 belongs to the
    // first request.
    EXPECT_EQ(static_cast<std::uint8_t>(sent.at(255).at(5)), 255);
    EXPECT_EQ(sent.at(256).at(5), 1);
}

TEST_F(Paging, StandardPageTheDatabaseRefusesEndsTheRead)
{
    device(tarvenix()).archives().generate('d', at(2024, 3, 1), kDay, 12);
    model->setPageRecords(4);
    connect(kTarvenixKeys);
    sink.accepted = 1;
    EXPECT_FALSE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true, true));
    // The stored page and the refused one. After the refusal the third page is not asked for.
    EXPECT_EQ(sink.pages.size(), 2);
    EXPECT_EQ(requests().size(), 2);
}

// A Cosvari composition page says in byte 5 whether more follow.
class CosvariComposition : public DeviceModel {
public:
    CosvariComposition() : DeviceModel({Protocol::Cosvari, 5, 6, 1}) {}

protected:
    emulators::ArchivePage archivePage(const emulators::DeviceRequest &) override
    {
        // The counter goes up in the test itself, so the first page says 1 for more and is filled
        // with ones, the second says 0 and is filled with twos.
        const int more = pages++ == 0 ? 1 : 0;
        return {QByteArray(1, static_cast<char>(more)) + QByteArray(1, 1) + QByteArray(20, static_cast<char>(pages)),
                false};
    }
    int pages = 0;
};

TEST_F(Paging, CosvariCompositionPagesEndOnByteFive)
{
    // Set directly instead of through device, which would make a plain DeviceModel.
    model = std::make_shared<CosvariComposition>();
    connect(kCosvariKeys);
    EXPECT_TRUE(read('F', {}));
    // Each page carries 22 bytes, of which the 20 after the flag and the byte behind it reach the
    // buffer; the last of the 40 comes from the second page.
    EXPECT_EQ(channel->GetArchiveSize(), 40);
    EXPECT_EQ(channel->GetArchiveBuffer()[39], 2);
}

// ---------------------------------------------------------------- eeprom loop

struct EepromCase {
    const char *name;
    int firmware;
    QString keys;
    char letter;
    ArchiveStep step;
    int records;
    int pageRecords;
    int function;         // of the first request
    bool byBegin;         // follow-up requests move the begin; else the page number
    int pageBitsAt;       // request byte whose top bits carry the page counter; 0: none
};

class EepromReads : public Paging, public ::testing::WithParamInterface<EepromCase> {};

// Each way an eeprom read moves on: the begin after the last record taken, or the
// page number; the page counter in the month byte where the device wants it.
TEST_P(EepromReads, MultiPageReadMovesOnPageByPage)
{
    const EepromCase &c = GetParam();
    device(eeprom(c.firmware)).archives().generate(c.letter, at(2024, 3, 1), c.step, c.records);
    model->setPageRecords(c.pageRecords);
    connect(eepromKeys(c.firmware) + c.keys);
    EXPECT_TRUE(read(c.letter, period(at(2024, 3, 1), at(2024, 12, 1)), true));
    EXPECT_EQ(buffered(), stored(c.letter, 0, c.records));
    const QList<emulators::PageRequest> pages = asked();
    const int pageCount = (c.records + c.pageRecords - 1) / c.pageRecords;
    ASSERT_EQ(pages.size(), pageCount);
    EXPECT_EQ(requests().first().at(3), c.function);
    for (int page = 1; page < pageCount; ++page) {
        SCOPED_TRACE(page);
        const QByteArray request = requests().at(page);
        if (c.byBegin) {
            // The last record of the page before: with 4 daily records a page, page 1 looks at
            // position 3, which is 4 March, and must begin on 5 March. Hourly reads move on by an
            // hour, monthly ones by a month.
            const QDateTime last = stored(c.letter, {page * c.pageRecords - 1}).first();
            const QDateTime next = c.letter == 'r' ? last.addSecs(3600)
                : c.letter == 'p'                   ? last.addMonths(1)
                                                    : last.addDays(1);
            EXPECT_EQ(pages.at(page).begin, next);
        } else {
            EXPECT_EQ(request.at(5), page);
        }
        // The counter has the two top bits of the byte, so it runs from 0 to 3 and starts again.
        if (c.pageBitsAt > 0) {
            EXPECT_EQ(static_cast<std::uint8_t>(request.at(c.pageBitsAt)) >> 6, page % 4);
        }
    }
}

// For one and the same letter the request changes with the firmware. Daily reads use function 40
// with the counter in byte 7 on firmware 45, but function 36 and byte 5 on firmware 30. Daily
// alarms move the begin with function 39 on firmware 35, and count pages with function 33 on
// firmware 38.
INSTANTIATE_TEST_SUITE_P(
    Paging, EepromReads,
    ::testing::Values(EepromCase{"DailyFrom45", 45, {}, 'd', kDay, 10, 4, 40, true, 7},
                      EepromCase{"DailyBefore38", 30, {}, 'd', kDay, 10, 4, 36, true, 5},
                      EepromCase{"HourlyFrom45", 45, {}, 'r', kHour, 10, 4, 44, true, 7},
                      EepromCase{"Monthly", 40, {}, 'p', kMonth, 6, 4, 38, true, 0},
                      EepromCase{"DailyAlarmsBefore36", 35, {}, 'L', kDay, 6, 4, 39, true, 0},
                      EepromCase{"AlarmsFrom45", 45, QStringLiteral("req_to_sec=1\n"), 'a', kHour, 10, 4, 18, false, 7},
                      EepromCase{"InterventionsBefore45", 40, QStringLiteral("req_to_sec=1\n"), 'u', kHour, 10, 4, 17,
                                 false, 6},
                      EepromCase{"DailyAlarms38", 38, {}, 'L', kDay, 6, 4, 33, false, 6}),
    [](const auto &info) { return info.param.name; });

// Daily alarms of firmware 45 by archive index: each page starts where the last
// one ended, and goes to the database at once.
TEST_F(Paging, EepromIndexReadFollowsTheArchiveIndex)
{
    device(eeprom(45)).archives().setFirstIndex('L', 100);
    model->archives().generate('L', at(2024, 3, 1), kHour, 12);
    connect(eepromKeys(45));
    // The records have indexes 100 to 111, so a start at 103 skips three and leaves nine: 103 to
    // 107 on the first page and 108 to 111 on the second. It must be set before the first request
    // is built.
    channel->work().archiveIndex = 103;
    EXPECT_TRUE(read('L', period(at(2024, 3, 1), at(2024, 4, 1)), true));
    EXPECT_EQ(buffered(), stored('L', 3, 9));
    QList<std::uint32_t> indexes;
    for (const emulators::PageRequest &page : asked())
        indexes.append(page.index);
    EXPECT_EQ(indexes, QList<std::uint32_t>({103, 108})) << "five records of 48 bytes a page";
    ASSERT_EQ(sink.pages.size(), 2);
    // Two bytes less than the 48 a record takes on the line.
    EXPECT_EQ(sink.pages.at(1).size(), 4 * 46);
    // The index stays at the start of the last page asked for; it does not move past the last
    // record.
    EXPECT_EQ(channel->work().archiveIndex, 108u);
}

// The last seven cycle records with fields 1 and 3: 40 bytes each, their CRCs
// kept; the count asked for goes down by the records received.
TEST_F(Paging, EepromCycleReadByIndexCountsDown)
{
    device(eeprom(45)).archives().generate('K', at(2024, 3, 1), ArchiveStep{0, 60}, 20);
    connect(eepromKeys(45));
    CycleRequestChoices choices;
    choices.recordCount = 7;
    // A bit for each field: 0x0A is 2 + 8, bits 1 and 3.
    choices.fields = 0x0A;
    EXPECT_TRUE(read('K', {}, false, false, choices));
    ASSERT_EQ(channel->GetRecordSize(), 40);
    ASSERT_EQ(channel->GetArchiveSize(), 7 * 40);
    const QByteArray first(reinterpret_cast<const char *>(channel->GetArchiveBuffer()), 40);
    EXPECT_EQ(first, model->wireRecord('K', 13, 0x0A)) << "the first of the last seven, its CRCs kept";
    const QList<emulators::PageRequest> pages = asked();
    ASSERT_EQ(pages.size(), 2);
    // The first request asks for the latest records by count alone. The next one names an index
    // and asks for what remains, 7 less the 6 received.
    EXPECT_TRUE(pages.at(0).latest);
    EXPECT_EQ(pages.at(0).count, 7);
    EXPECT_EQ(pages.at(1).index, 20u) << "first index 1, thirteen before the last seven, six received";
    EXPECT_EQ(pages.at(1).count, 1);
}

TEST_F(Paging, EepromEmptyArchiveEndsBeforeAnyRecord)
{
    device(eeprom(45));
    connect(eepromKeys(45));
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true));
    EXPECT_EQ(channel->GetReplyFrame()[5], 0);
    EXPECT_EQ(channel->GetArchiveSize(), 0);
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(Paging, EepromRepeatedPageIsTakenOnce)
{
    device(eeprom(45)).archives().generate('d', at(2024, 3, 1), kDay, 8);
    model->setPageRecords(3);
    model->repeatPages(1);
    connect(eepromKeys(45));
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true));
    EXPECT_EQ(buffered(), stored('d', 0, 8));
    // Eight records at three a page take three requests, and the repeated page adds one. The begin
    // moves with the records taken, so after a repeat the request goes out again byte for byte.
    EXPECT_EQ(requests().size(), 4);
    EXPECT_EQ(requests().at(1), requests().at(2)) << "the same page asked for again";
}

// Records whose CRC fails are dropped, also when only the second of two CRC
// blocks fails; the others are kept.
TEST_F(Paging, EepromRecordsWithABadCrcAreDropped)
{
    DeviceModel &board27 = device({Protocol::Mirelda, 5, 37, 27, false, true, true, RecordFlag::B163Bits6});
    board27.archives().generate('d', at(2024, 3, 1), kDay, 6);
    QString error;
    ASSERT_TRUE(board27.archives().loadScript(QStringLiteral("record d 2024-03-07T00:00 badcrc\n"
                                                             "generate d 2024-03-08T00:00 2 1d\n"),
                                              &error))
        << qPrintable(error);
    // The keys have to agree with the identity above: firmware 37, board 27 and the b163 setting.
    connect(eepromKeys(37, 27) + QStringLiteral("b163=6\n"));
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true));
    ASSERT_EQ(channel->GetRecordSize(), 113);
    // Position 6 is the bad record of 7 March. It still took its place on a page, so nine records
    // at two a page need five requests although eight are kept.
    EXPECT_EQ(buffered(), stored('d', {0, 1, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(requests().size(), 5) << "two 115-byte records a page";
}

// Records older than the begin, and daily records older than the one before.
TEST_F(Paging, EepromRecordsOlderThanTheBeginOrTheLastAreDropped)
{
    QString error;
    ASSERT_TRUE(device(eeprom(45)).archives().loadScript(QStringLiteral("record d 2024-03-01T00:00\n"
                                                                        "record d 2024-02-20T00:00\n"
                                                                        "record d 2024-03-03T00:00\n"
                                                                        "record d 2024-03-02T00:00\n"
                                                                        "record d 2024-03-04T00:00\n"),
                                                         &error));
    connect(eepromKeys(45));
    EXPECT_TRUE(read('d', period(at(2024, 3, 1), at(2024, 4, 1)), true));
    // Position 1, of 20 February, lies before the begin. Position 3, of 2 March, lies after the
    // begin but follows 3 March. Neither ends the read: 4 March is still taken.
    EXPECT_EQ(buffered(), stored('d', {0, 2, 4}));
}

TEST_F(Paging, EepromReadStopsAtTheArchiveBuffersEnd)
{
    // 2300 records of 30 bytes are 69000 bytes, more than the buffer holds.
    device(eeprom(45)).archives().generate('r', at(2023, 1, 1), kHour, 2300);
    connect(eepromKeys(45));
    EXPECT_FALSE(read('r', period(at(2023, 1, 1), at(2024, 1, 1)), true));
    const int fit = CChannel::kArchiveBufferSize / 30;
    EXPECT_EQ(buffered(), stored('r', 0, fit));
    EXPECT_EQ(logCount("Буфер архива заполнен"), 1);
}

// A view-only daily-alarm read of the chain ends with the first page whose
// first record lies after the end of the requested period.
TEST_F(Paging, EepromDailyAlarmsEndAfterThePeriod)
{
    device(eeprom(45)).archives().generate('L', at(2024, 3, 3), kHour, 30);
    model->setPageRecords(5);
    connect(eepromKeys(45));
    channel->work().archiveIndex = 1;
    // The end that stops the read is put into the chain's state, beside the period of the request.
    channel->work().chain.dailyAlarmEnd = at(2024, 3, 3, 10);
    EXPECT_TRUE(read('L', period(at(2024, 3, 3), at(2024, 3, 3, 10))));
    // At five hourly records a page, the third page begins at 10:00, which is not yet after the
    // end. The fourth begins at 15:00 and ends the read, but its records are kept as well, hence
    // 20.
    EXPECT_EQ(buffered(), stored('L', 0, 20));
    EXPECT_EQ(requests().size(), 4);
}

// The operative archive read by index: its first page as the device counts it,
// the rest by time from the minute after the last record taken.
TEST_F(Paging, EepromOperativeReadByIndexGoesOnByTime)
{
    device(eeprom(45)).archives().generate('h', at(2024, 3, 1, 8), ArchiveStep{0, 600}, 20);
    connect(eepromKeys(45) + QStringLiteral("req_to_sec=1\npoIndH=1\n"));
    channel->work().archiveIndex = 1;
    EXPECT_TRUE(read('h', period(at(2024, 3, 1), at(2024, 3, 2))));
    EXPECT_EQ(buffered(), stored('h', 0, 20));
    const QList<emulators::PageRequest> pages = asked();
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages.at(0).function, 42);
    // The function changes from 42 to 14 with the second request, as the read goes over from index
    // to time.
    EXPECT_EQ(pages.at(1).function, 14);
    EXPECT_EQ(pages.at(1).begin, at(2024, 3, 1, 8, 31)) << "four taken, the last at 8:30";
}

// ---------------------------------------------------------------- controller loop

struct ControllerCase {
    char letter;
    ArchiveStep step;
};

class ControllerValues : public Paging, public ::testing::WithParamInterface<ControllerCase> {};

// Daily, hourly and 5-minute values: each page is asked from the step after the
// last record taken, with the page counter over the month.
TEST_P(ControllerValues, BeginMovesPageByPage)
{
    const ControllerCase &c = GetParam();
    device(controller()).archives().generate(c.letter, at(2024, 3, 1), c.step, 7);
    connect(kControllerKeys);
    EXPECT_TRUE(read(c.letter, period(at(2024, 3, 1), at(2024, 4, 1)), true));
    EXPECT_EQ(buffered(), stored(c.letter, 0, 7));
    const QList<emulators::PageRequest> pages = asked();
    ASSERT_EQ(pages.size(), 5) << "two records a page, then an empty page";
    for (int page = 1; page < pages.size(); ++page) {
        // The begin moves by the records really taken: page 1 asks from two steps on, page 3 from
        // six, and page 4 from seven and not eight, because the fourth reply held a single record.
        EXPECT_EQ(pages.at(page).begin, c.step.after(at(2024, 3, 1), std::min(2 * page, 7)));
        EXPECT_EQ(static_cast<std::uint8_t>(requests().at(page).at(8)) >> 6, page % 4);
    }
    // Hourly pages alone go to the gas facts. Four of the five replies have records; the empty one
    // is not handed on.
    EXPECT_EQ(sink.gasPages.size(), c.letter == 'H' ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Paging, ControllerValues,
                         ::testing::Values(ControllerCase{'D', kDay}, ControllerCase{'H', kHour},
                                           ControllerCase{'M', ArchiveStep{0, 300}}),
                         [](const auto &info) { return std::string(1, info.param.letter); });

TEST_F(Paging, ControllerEventsFollowThePageNumber)
{
    device(controller()).archives().generate('A', at(2024, 3, 1), kHour, 15);
    model->setPageRecords(6);
    connect(kControllerKeys);
    EXPECT_TRUE(read('A', period(at(2024, 3, 1), at(2024, 4, 1)), true, true));
    // In the standard loop such a read fills the archive buffer too; here the records go to the
    // sink instead.
    EXPECT_EQ(channel->GetArchiveSize(), 0) << "pages went to the database";
    ASSERT_EQ(sink.pages.size(), 3);
    // Fifteen events at six a page leave three for the last, 22 bytes each.
    EXPECT_EQ(sink.pages.at(2).size(), 3 * 22);
    ASSERT_EQ(requests().size(), 3);
    for (int page = 1; page < 3; ++page) {
        // Events carry the full page number in byte 6 and repeat it in the top bits of byte 8.
        EXPECT_EQ(requests().at(page).at(6), page);
        EXPECT_EQ(static_cast<std::uint8_t>(requests().at(page).at(8)) >> 6, page);
    }
}

TEST_F(Paging, ControllerEmptyRepeatedAndBrokenPages)
{
    device(controller()).archives().generate('U', at(2024, 3, 1), kHour, 6);
    QString error;
    ASSERT_TRUE(model->archives().loadScript(QStringLiteral("record U 2024-03-01T06:00 badcrc"), &error));
    model->setPageRecords(4);
    model->repeatPages(1);
    connect(kControllerKeys);
    EXPECT_TRUE(read('U', period(at(2024, 3, 1), at(2024, 4, 1))));
    // The seventh record, at 06:00, has the bad CRC and is dropped. Seven records at four a page
    // are two pages, and the repeat makes it three requests.
    EXPECT_EQ(buffered(), stored('U', 0, 6));
    EXPECT_EQ(requests().size(), 3) << "the second page asked for twice";

    // No records exist for this letter. The buffer still held six from the read before, so a size
    // of 0 also shows that a new read starts with an empty buffer.
    EXPECT_TRUE(read('Q', period(at(2024, 3, 1), at(2024, 4, 1))));
    EXPECT_EQ(channel->GetArchiveSize(), 0);
}

TEST_F(Paging, ControllerReadStopsAtTheArchiveBuffersEnd)
{
    // 3000 records of 22 bytes are 66000 bytes, just over 64 KiB.
    device(controller()).archives().generate('A', at(2023, 1, 1), kHour, 3000);
    model->setPageRecords(11);
    connect(kControllerKeys);
    EXPECT_FALSE(read('A', period(at(2023, 1, 1), at(2024, 1, 1))));
    EXPECT_EQ(buffered(), stored('A', 0, CChannel::kArchiveBufferSize / 22));
    EXPECT_EQ(logCount("Буфер архива заполнен"), 1);
}

// ---------------------------------------------------------------- several channels, stops

// Two channels read their computers' archives at the same time, over TCP and a
// serial line; each keeps its own records and paging state.
TEST_F(Paging, TwoChannelsPageAtOnce)
{
    device(eeprom(45)).archives().generate('d', at(2024, 3, 1), kDay, 30);
    model->setPageRecords(2);
    connect(eepromKeys(45));
    auto first = std::move(channel);

    DeviceEmulator otherLine;
    auto other = std::make_shared<DeviceModel>(tarvenix());
    other->archives().generate('d', at(2023, 1, 1), kDay, 30);
    other->setPageRecords(2);
    otherLine.addDevice(other);
    // Writes the file anew with both sections. Computer 5 keeps its keys, port included, while its
    // channel is already connected.
    writeIni(computerSection(5, computerKeys) + computerSection(1005, kTarvenixKeys + direct(4))
             + ports({{4, otherLine.startPty()}}));
    auto second = makeChannel(1);
    ASSERT_TRUE(second->ReadComputerSettings(1005));
    ASSERT_TRUE(second->link().Connect());

    RecordingSink otherSink;
    const auto run = [](CChannel &c, PageSink &s, char letter, const RequestPeriod &p) {
        c.SetRequest(1, letter, true, p);
        return BuildRequestFrame(c, {}) && Exchange(c) == 1 && ReadArchivePages(c, s, false);
    };
    bool firstDone = false;
    // The thread only stores its result; the check waits until after join, when no other thread
    // writes the variable.
    std::thread reader([&] { firstDone = run(*first, sink, 'd', period(at(2024, 3, 1), at(2024, 5, 1))); });
    EXPECT_TRUE(run(*second, otherSink, 'd', period(at(2023, 1, 1), at(2023, 3, 1))));
    reader.join();
    EXPECT_TRUE(firstDone);
    // Put back because buffered reads from the fixture's own channel.
    channel = std::move(first);
    EXPECT_EQ(buffered(), stored('d', 0, 30));
    EXPECT_EQ(second->GetArchiveSize(), 30 * 27);
    // Byte 2 is the year of a stamp with the month first. The other archive starts in 2024, so 23
    // shows that the two reads did not mix.
    EXPECT_EQ(second->GetArchiveBuffer()[2], 23) << "the other computer's first record";
    EXPECT_EQ(otherLine.requests().size(), 15);
}

// A stop wakes the exchange that waits for a silent device; the records taken
// before stay.
TEST_F(Paging, StopEndsAWaitingReadAndKeepsItsRecords)
{
    device(tarvenix()).archives().generate('d', at(2024, 3, 1), kDay, 12);
    model->setPageRecords(4);
    connect(kTarvenixKeys);
    // Far longer than the two seconds allowed below, so a read that returns in time was ended by
    // the stop and not by the wait running out.
    channel->settings().link.wait = 10000;
    channel->SetRequest(1, 'd', true, period(at(2024, 3, 1), at(2024, 4, 1)));
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    ASSERT_EQ(Exchange(*channel), 1);
    // Silence begins after the first page has arrived: its four records are what must stay.
    line.injectFault(Fault::Silence, -1);
    std::thread stopper([this] {
        // Gives the read time to send its next request and start waiting.
        std::this_thread::sleep_for(150ms);
        channel->stopSignal().request();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReadArchivePages(*channel, sink, false));
    // The thread uses the channel, so it has to end before the test does.
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(buffered(), stored('d', 0, 4));
}

// ---------------------------------------------------------------- page marks

// The marks alone, on replies set by hand.
TEST_F(Paging, LastPageMarkByLetterAndFirmware)
{
    channel = makeChannel();
    channel->settings().facts.eeprom = true;
    // Most rows let bytes 4 and 6 disagree, so the answer shows which one decides. The top bit of
    // byte 4, or a 1 in byte 6, says that more follows. With 0x81 and 0, letter a is not at its
    // end on firmware 45, which goes by byte 4, but is on 44, which goes by byte 6. The c row is
    // last although both bytes say more.
    struct Case {
        char letter;
        int firmware;
        std::uint8_t byte4;
        std::uint8_t byte6;
        bool last;
    } cases[] = {
        {'d', 30, 0x81, 0, false}, {'d', 30, 0x01, 1, true},  {'K', 45, 0x81, 0, false},
        {'a', 45, 0x81, 0, false}, {'a', 45, 0x01, 1, true},  {'a', 44, 0x81, 0, true},
        {'h', 44, 0x01, 1, false}, {'F', 30, 0x01, 0, true},  {'c', 45, 0x81, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.firmware));
        channel->request().letter = c.letter;
        channel->settings().facts.firmware = static_cast<std::uint8_t>(c.firmware);
        channel->GetReplyFrame()[4] = c.byte4;
        channel->GetReplyFrame()[6] = c.byte6;
        EXPECT_EQ(IsLastPage(*channel), c.last);
    }
    std::uint8_t *reply = channel->GetReplyFrame();
    // 0xAA is 42 with the top bit set, 42 being the function of the operative read by index. Byte
    // 5 says 6 and byte 10 says 0, so the two places give opposite answers.
    reply[3] = 0xAA;
    reply[5] = 6;
    reply[10] = 0;
    EXPECT_TRUE(IsEmptyPage(*channel)) << "an index read counts in byte 10";
    // 0xA8 is function 40 with the top bit set, a read by time. The other bytes are unchanged, and
    // now the 6 in byte 5 counts.
    reply[3] = 0xA8;
    EXPECT_FALSE(IsEmptyPage(*channel));
}

} // namespace
} // namespace qm::scanner
