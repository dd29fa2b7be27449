#include "packetbuf/ringrecords.h"
#include "packetbuf/tests/support.h"

#include "common/captions.h"
#include "common/crc16.h"
#include "common/messages.h"
#include "common/packetanswers.h"
#include "emulators/standins/launcher.h"
#include "packetbuf/texts.h"
#include "common/ringnotices.h"
#include "testsupport/timelimit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <tuple>

#include <unistd.h>

namespace qm::packetbuf::test {
namespace {

using PacketBufferTest = BufferTest;

// The header the adapter gets before each record of a device of line `line`
// (model 7, board 26, firmware 45).
QByteArray headerFor(char letter, std::uint8_t line = 0)
{
    return NetRecordHeader{std::uint8_t(line + 1), 7, 26, 45, letter}.bytes();
}

QList<std::uint32_t> dwDataOf(const QList<winmsg::Message> &messages)
{
    QList<std::uint32_t> values;
    for (const winmsg::Message &m : messages)
        values.append(m.dwData);
    return values;
}

QList<winmsg::Message> withWParam(QList<winmsg::Message> messages, std::uint32_t wParam)
{
    // Device packets carry NET_PACKET_TAG as their wParam and scanner packets their own hint, so
    // this filter separates the two rings' traffic. The list is taken by value, and the caller's
    // copy stays whole.
    messages.removeIf([&](const winmsg::Message &m) { return m.wParam != wParam; });
    return messages;
}

// Fills records of a ring file as an earlier run of the program left them.
void fillRecords(const QString &path, const RingLayout &layout, const QList<int> &indexes,
                 const std::function<QByteArray(int)> &content)
{
    // A failed ASSERT returns from this helper alone; the calling test runs on and fails later on
    // the missing records.
    ASSERT_TRUE(prepareRingFile(path, layout).ok);
    std::optional<RingFile> file = RingFile::open(path, layout.recordSize);
    ASSERT_TRUE(file);
    // The content excludes the used flag, which fill() puts before it. A record counts as filled
    // here when the write reached the disk.
    for (const int k : indexes)
        ASSERT_EQ(file->fill(k, content(k)), RingFile::Filled::OnDisk);
}

QList<int> range(int from, int to)
{
    QList<int> values;
    for (int k = from; k <= to; ++k)
        values.append(k);
    return values;
}

bool recordIsFree(const QString &path, const RingLayout &layout, int index)
{
    std::optional<RingFile> file = RingFile::open(path, layout.recordSize);
    // Free means that each byte is zero, not just the flag, so a record whose release is half done
    // still counts as used. A file that cannot be opened gives false, and a waiting test keeps
    // pumping.
    return file && file->readRecord(index) == QByteArray(layout.recordSize, '\0');
}

TEST_F(PacketBufferTest, FirstStartMakesBothRingFilesAtTheirExactSizesAndStartsAtRecordZero)
{
    // The adapter has to run first: FormCreate fails when it finds neither an adapter nor a
    // program to start.
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    // 1000 records of 1401 bytes, and below 1000 of 278.
    EXPECT_EQ(QFileInfo(ringPath(kRtvRing)).size(), 1401000);
    EXPECT_EQ(QFileInfo(ringPath(kScnRing)).size(), 278000);
    EXPECT_EQ(fileBytes(ringPath(kRtvRing)), QByteArray(1401000, '\0'));
    for (const Ring ring : {Ring::Rtv, Ring::Scn}) {
        EXPECT_EQ(buffer.RingWriteIndex(ring), 0);
        EXPECT_EQ(buffer.RingReadIndex(ring), 0);
    }
    ASSERT_TRUE(buffer.window());
    EXPECT_EQ(winmsg::FindWindow(QStringLiteral("TFormMain"), QString::fromUtf16(Caption::PacketBuffer)),
              buffer.window()->hwnd());
}

TEST_F(PacketBufferTest, AStartWithoutTheAdapterOrARingFileIsReportedAndEnds)
{
    // The cases share one fixture, so their order matters: the first needs a programs directory
    // without a launcher, the second installs one, and the third has an adapter running, so that
    // the ring file is the one thing that fails.
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString text;
        QString caption;
        bool information;
    } cases[] = {
        {"no adapter and no program to start", [] {}, QString::fromUtf16(Text::CannotStartAdapter), QString(), false},
        {"an adapter that ends without its window",
         [this] {
             ASSERT_TRUE(standin::installLauncher(programsDir(), QStringLiteral("kalmet"),
                                                  {QStringLiteral("--result"), QStringLiteral("not a number")}));
         },
         QString::fromUtf16(Text::AdapterWindowText), QString::fromUtf16(Text::CannotFindWindow), true},
        {"a ring file that cannot be made",
         [this] {
             startKalmet();
             // A directory with the ring file's name keeps the file from being made, whatever
             // rights the test runs with.
             ASSERT_TRUE(QDir(homeDir()).mkdir(QStringLiteral("buf_scn.bin")));
         },
         QString::fromUtf16(Text::CannotOpenRing).arg(QStringLiteral("buf_scn.bin")), QString(), false},
    };
    for (const auto &c : cases) {
        c.arrange();
        PacketBuffer &buffer = makeBuffer();
        QList<QStringList> problems;
        // Connected before FormCreate, since the problem is raised during that call and compared
        // right after it without pumping.
        QObject::connect(&buffer, &PacketBuffer::problem, [&](const QString &text, const QString &caption, bool info) {
            problems.append({text, caption, info ? QStringLiteral("information") : QString()});
        });
        EXPECT_FALSE(buffer.FormCreate()) << c.name;
        EXPECT_EQ(problems, (QList<QStringList>{{c.text, c.caption, c.information ? QStringLiteral("information") : QString()}}))
            << c.name;
        // A failed start must leave no window behind, or others would find a packet buffer that
        // does not work.
        EXPECT_EQ(winmsg::FindWindow({}, QString::fromUtf16(Caption::PacketBuffer)), 0u) << c.name;
    }
}

TEST_F(PacketBufferTest, TheIntakeStoresInTheNextRecordAndAnswersMinusOneForWhatItCannotStore)
{
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    const QByteArray first = deviceMessage(1001, deviceRecord('r', 1001));
    const QByteArray second = deviceMessage(1002, deviceRecord('a', 1002));
    winmsg::Message taggedAround = netMessage(second);
    // The low byte comes first in memory: 78 52 54 56 reads as x, R, T, V. The tag is looked for
    // within the four bytes, not compared as a whole.
    taggedAround.dwData = 0x56545278; // "xRTV": the tag holds "RTV"
    winmsg::Message otherTag = netMessage(first);
    otherTag.dwData = 0x00434241; // "ABC"
    QByteArray longer = first;
    // Byte 4 is the low byte of the length field; raising it by one makes the field disagree with
    // the true size.
    longer[4] = char(first.size() + 1);
    // Starts at 1400 bytes, 34 of frame and 1366 of records, and gets one more. The length, 0x578,
    // becomes 0x579 = 1401 through its low byte, so field and size agree and the upper limit alone
    // refuses the message.
    QByteArray tooLong = deviceMessage(1003, QByteArray(1400 - 34, '\0')) + 'x';
    tooLong[4] = char(0x79);

    const struct {
        const char *name;
        winmsg::Message message;
        std::int32_t answer;
    } cases[] = {
        {"a device message", netMessage(first), 0},
        {"a scanner packet", scanMessage(5, 0x03E90172, "records"), 0},
        {"a tag that holds RTV", taggedAround, 0},
        {"neither RTV nor SCN", otherTag, -1},
        {"a length field that tells more", netMessage(longer), -1},
        {"a device message of 1401 bytes", netMessage(tooLong), -1},
        {"a scanner packet of 270 bytes", scanMessage(5, 1, QByteArray(266, 'r')), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buffer.StoreIncomingMessage(c.message), c.answer) << c.name;

    // The refused messages moved neither index: two device messages and one scanner packet were
    // stored.
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Rtv), 2);
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Scn), 1);
    const QByteArray rtv = fileBytes(ringPath(kRtvRing));
    EXPECT_EQ(rtv.mid(0, 1401), ('\1' + first).leftJustified(1401, '\0'));
    EXPECT_EQ(rtv.mid(1401, 1401), ('\1' + second).leftJustified(1401, '\0'));
    EXPECT_EQ(rtv.mid(2802, 1401 * 998), QByteArray(1401 * 998, '\0'));
    // In order: flag 01, records length 7, hint 5, key 0x03E90172 and the seven letters of
    // "records", with the numbers low byte first. That is 1 + 4 + 4 + 4 + 7 = 20 bytes.
    EXPECT_EQ(fileBytes(ringPath(kScnRing)).left(20), QByteArray::fromHex("0107000000050000007201e9037265636f726473"));
}

// Every record holds a message not yet stored (no adapter drains them): a device
// message is kept in the dead-letter file and answered so, a scanner packet is
// refused (the scanner reads it again); each ring tells how many it did not take,
// and that it takes messages again once its oldest is delivered.
TEST_F(PacketBufferTest, AFullRingSetsDeviceMessagesAsideAndRefusesScannerPackets)
{
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    QList<std::tuple<Ring, bool, int>> told;
    QObject::connect(&buffer, &PacketBuffer::ringFull,
                     [&](Ring ring, bool full, int refused) { told.append({ring, full, refused}); });
    // FormShow has not been called, so nothing drains and the thousand messages fill each ring
    // exactly.
    for (std::uint32_t serial = 1; serial <= 1000; ++serial) {
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('a', serial)))), 0);
        ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(serial, PacketKey{'d', 1, 5}.pack(), QByteArray(29, '\1'))), 0);
    }
    // Where the message cannot be kept either, as on a full disk, it is refused, and
    // nothing counts it kept: its device is not answered and sends it again.
    ASSERT_TRUE(QDir().mkdir(buffer.deadLetterPath()));
    EXPECT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1001, deviceRecord('a', 1001)))), -1);
    EXPECT_TRUE(told.isEmpty());
    ASSERT_TRUE(QDir().rmdir(buffer.deadLetterPath()));
    const QByteArray records = deviceRecord('a', 1001) + deviceRecord('u', 1001);
    // Two device records in one message give two dead letters, yet the ring counts one message not
    // taken.
    EXPECT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1001, records))), PACKET_SET_ASIDE);
    EXPECT_EQ(buffer.StoreIncomingMessage(scanMessage(1001, PacketKey{'d', 1, 5}.pack(), QByteArray(29, '\1'))), -1);
    // After 1000 stored messages the index has wrapped to 0, and the messages not taken left it
    // there.
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Rtv), 0);
    const QList<DeadLetter> letters = readDeadLetters(buffer.deadLetterPath());
    ASSERT_EQ(letters.size(), 2);
    for (const DeadLetter &letter : letters) {
        EXPECT_EQ(letter.why, QStringLiteral("buf_rtv.bin полон"));
        EXPECT_EQ(letter.dwData, 1001u);
    }
    // The five bytes skipped are the record header kept in front of the device record.
    EXPECT_EQ(letters[0].data.mid(5), deviceRecord('a', 1001));
    EXPECT_EQ(letters[1].data.mid(5), deviceRecord('u', 1001));

    // Once the ring has room, the letters set aside go by themselves.
    buffer.FormShow();
    // The write index stands at record 0, so the next message fits as soon as that record is
    // freed.
    ASSERT_TRUE(pumpUntil([&] { return recordIsFree(ringPath(kRtvRing), kRtvRing, 0); }));
    EXPECT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1002, deviceRecord('a', 1002)))), 0);
    ASSERT_TRUE(pumpUntil([&] { return dwDataOf(kalmetPackets()).count(1002) == 1; }, 30s));
    ASSERT_TRUE(pumpUntil([&] { return buffer.deadLetterSummary().count == 0; }, 30s));
    QList<std::uint32_t> serials;
    for (std::uint32_t serial = 1; serial <= 1000; ++serial)
        serials.append(serial);
    serials.append(1002);
    QList<std::uint32_t> devices = dwDataOf(kalmetPackets());
    devices.removeIf([](std::uint32_t dwData) { return dwData == PacketKey{'d', 1, 5}.pack(); });
    // One packet for each letter set aside. They are taken out before the order is compared,
    // because they may arrive anywhere among the ring's own packets.
    EXPECT_EQ(devices.count(1001), 2);
    devices.removeAll(1001);
    EXPECT_EQ(devices, serials);
    // Each ring is told free once it has room, in either order.
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 4; }));
    // The count is 1 for the device ring although two messages met it full: the first was refused
    // outright and does not count as kept.
    EXPECT_EQ(told.mid(0, 2), (QList<std::tuple<Ring, bool, int>>{{Ring::Rtv, true, 1}, {Ring::Scn, true, 1}}));
    EXPECT_TRUE(told.contains(std::tuple<Ring, bool, int>{Ring::Rtv, false, 1}));
    EXPECT_TRUE(told.contains(std::tuple<Ring, bool, int>{Ring::Scn, false, 1}));
}

// Killed while its ring is full, the packet buffer tells it full again with its
// count at the next start; a ring that got room meanwhile is not told full.
TEST_F(PacketBufferTest, AFullRingIsToldFullAfterARestartWhileItHolds)
{
    fillRecords(ringPath(kRtvRing), kRtvRing, range(0, kRingRecords - 1),
                [](int k) { return *RtvRecordContent(deviceMessage(7001, deviceRecord('a', 7001, k))); });
    // The adapter answers that its table is busy, so no record is freed and the ring stays full
    // across the restart.
    startKalmet({QStringLiteral("--result"), QString::number(PACKET_TABLE_BUSY)});
    using Told = QList<std::tuple<Ring, bool, int>>;
    const auto start = [this](Told &told) -> PacketBuffer & {
        PacketBuffer &buffer = makeBuffer();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(buffer.FormCreate());
        // Connected between FormCreate and FormShow: the notice of a ring still full comes during
        // FormShow and is checked without pumping.
        QObject::connect(&buffer, &PacketBuffer::ringFull,
                         [&told](Ring ring, bool full, int refused) { told.append({ring, full, refused}); });
        buffer.FormShow();
        return buffer;
    };
    Told first;
    PacketBuffer &before = start(first);
    EXPECT_TRUE(first.isEmpty());
    ASSERT_EQ(before.StoreIncomingMessage(netMessage(deviceMessage(9000, deviceRecord('a', 9000)))), PACKET_SET_ASIDE);
    // The first buffer has to end before the next one takes over the same files.
    ASSERT_TRUE(before.FormClose(10s));

    Told second;
    PacketBuffer &after = start(second);
    EXPECT_EQ(second, (Told{{Ring::Rtv, true, 1}}));
    ASSERT_EQ(after.StoreIncomingMessage(netMessage(deviceMessage(9001, deviceRecord('a', 9001)))), PACKET_SET_ASIDE);
    // The count goes on from the one kept in the file: 1 before the restart, 2 now.
    EXPECT_EQ(second.last(), (std::tuple<Ring, bool, int>{Ring::Rtv, true, 2}));
    // Read before closing, since the record freed below must be the one where the next start
    // stores.
    const int writer = after.RingWriteIndex(Ring::Rtv);
    ASSERT_TRUE(after.FormClose(10s));

    {
        // The inner block ends the test's own hold on the file before the third start.
        std::optional<RingFile> file = RingFile::open(ringPath(kRtvRing), kRtvRing.recordSize);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->release(writer));
    }
    Told third;
    PacketBuffer &freed = start(third);
    EXPECT_TRUE(third.isEmpty());
    // The start with room also clears the kept notice, so a later start does not tell it from the
    // file.
    EXPECT_FALSE(RingNotices(homeDir()).isFull(QStringLiteral("buf_rtv.bin")));
    EXPECT_EQ(freed.StoreIncomingMessage(netMessage(deviceMessage(9002, deviceRecord('a', 9002)))), 0);
}

// A ring file's full notice and its waiting streams share its section: each clears
// on its own, and the section goes with the last of them.
TEST(RingNoticesTest, TheFullRingAndEachWaitingStreamClearOnTheirOwn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RingNotices notices(home.path());
    const QString ring = QStringLiteral("buf_rtv.bin");
    // The 250 ms make the comparison fail if the time were kept in whole seconds.
    const QDateTime since(QDate(2026, 10, 25), QTime(1, 30, 15, 250), Qt::UTC);
    ASSERT_TRUE(notices.keepFull(ring, 3));
    ASSERT_TRUE(notices.keepWaiting(ring, deviceStream(1001, 'r'), since));
    ASSERT_TRUE(notices.keepWaiting(ring, deviceStream(1002, 'a'), since.addSecs(60)));

    // Taking messages again clears the full notice and leaves both waiting streams with their
    // times.
    ASSERT_TRUE(notices.keepTakesAgain(ring));
    EXPECT_FALSE(notices.isFull(ring));
    EXPECT_EQ(notices.waitingSince(ring), (QHash<Stream, QDateTime>{{deviceStream(1001, 'r'), since},
                                                                    {deviceStream(1002, 'a'), since.addSecs(60)}}));
    ASSERT_TRUE(notices.keepNoLongerWaiting(ring, {deviceStream(1001, 'r')}));
    EXPECT_EQ(notices.waitingSince(ring), (QHash<Stream, QDateTime>{{deviceStream(1002, 'a'), since.addSecs(60)}}));
    ASSERT_TRUE(notices.keepNoLongerWaiting(ring, {deviceStream(1002, 'a')}));
    // The last stream is gone and the full notice went earlier, so nothing is left to hold the
    // section.
    EXPECT_FALSE(profile::IniFile(notices.path()).hasSection(ring));
}

// A held device's records in every other record, the others delivered and freed
// when the packet buffer was killed with its ring full: started again, it knows
// them free from the file and takes a new message into each of them.
TEST_F(PacketBufferTest, RingFullAfterRestartTakesMessagesWhileAnyRecordIsFree)
{
    fillRecords(ringPath(kRtvRing), kRtvRing, range(0, kRingRecords - 1), [](int k) {
        // Even records belong to the held device 7001 and odd ones to 7002, whose records are
        // released next: 500 used and 500 free, in turn.
        const std::uint32_t serial = k % 2 == 0 ? 7001 : 7002;
        return *RtvRecordContent(deviceMessage(serial, deviceRecord('a', serial, k)));
    });
    {
        std::optional<RingFile> file = RingFile::open(ringPath(kRtvRing), kRtvRing.recordSize);
        ASSERT_TRUE(file);
        for (int k = 1; k < kRingRecords; k += 2)
            ASSERT_TRUE(file->release(k));
    }
    // Busy answers keep the even records, and the new messages too, in the ring, so the count of
    // free records below is exact.
    startKalmet({QStringLiteral("--result"), QString::number(PACKET_TABLE_BUSY)});
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    buffer.FormShow();
    ASSERT_TRUE(pumpUntil([&] { return recordIsFree(ringPath(kRtvRing), kRtvRing, buffer.RingWriteIndex(Ring::Rtv)); }));
    // 500 messages fit only if the intake steps over the used records between the free ones.
    for (std::uint32_t n = 0; n < kRingRecords / 2; ++n)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(8000 + n, deviceRecord('a', 8000 + n)))), 0) << n;
    // With the last free record taken, the ring is full and the next message is set aside.
    EXPECT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(9000, deviceRecord('a', 9000)))), PACKET_SET_ASIDE);
}

TEST_F(PacketBufferTest, AfterARestartDrainingGoesOnFromTheOldestWaitingRecordInRingOrder)
{
    // Device messages in records 995..999 and 0..3; scanner packets in two runs,
    // 100..104 and 500..504, with free records between.
    fillRecords(ringPath(kRtvRing), kRtvRing, range(995, 999) + range(0, 3),
                [](int k) { return deviceMessage(std::uint32_t(k), deviceRecord('a', std::uint32_t(k))); });
    fillRecords(ringPath(kScnRing), kScnRing, range(100, 104) + range(500, 504),
                [](int k) { return *ScnRecordContent(7, QByteArray(4, char(k % 256)) + "records"); });
    // The adapter starts after the files are filled, and the positions below come from FormCreate,
    // before anything drains.
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    EXPECT_EQ(buffer.RingReadIndex(Ring::Rtv), 995);
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Rtv), 4);
    // The free stretch before 100 runs from 505 over the end to 99 and is 595 long; the one before
    // 500 has 395. Reading therefore starts at 100 and writing at 505.
    EXPECT_EQ(buffer.RingReadIndex(Ring::Scn), 100);
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Scn), 505);

    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(4000, deviceRecord('a', 4000)))), 0);
    EXPECT_EQ(buffer.RingWriteIndex(Ring::Rtv), 5);
    buffer.FormShow();
    // Nine device messages and ten scanner packets from the files, and the one stored after the
    // start.
    ASSERT_TRUE(pumpUntil([&] { return kalmetPackets().size() == 20; }));
    EXPECT_EQ(dwDataOf(withWParam(kalmetPackets(), NET_PACKET_TAG)),
              (QList<std::uint32_t>{995, 996, 997, 998, 999, 0, 1, 2, 3, 4000}));
    QList<std::uint32_t> keys;
    for (const int k : range(100, 104) + range(500, 504))
        keys.append(std::uint32_t(k % 256) * 0x01010101u);
    EXPECT_EQ(dwDataOf(withWParam(kalmetPackets(), 7)), keys);
}

TEST_F(PacketBufferTest, EveryGoodRecordOfADeviceMessageGoesToTheAdapterAsItsOwnPacket)
{
    const std::uint32_t serial = 70001;
    QByteArray spoiled = deviceRecord('r', serial, 1);
    // One flipped bit spoils this record; it is skipped, and the good records after it still go
    // out.
    spoiled[10] = char(spoiled[10] ^ 1);
    const QList<QByteArray> good = {deviceRecord('d', serial), deviceRecord('r', serial), deviceRecord('s', serial),
                                    deviceRecord('a', serial), deviceRecord('L', serial), deviceRecord('u', serial)};
    QByteArray unknownType = deviceRecord('a', serial, 2);
    // The first byte tells the record's type, and 9 is none that is known. Reading ends there: the
    // valid 'a' record behind it is not among the six expected packets.
    unknownType[0] = 9;
    const QByteArray message = deviceMessage(serial,
                                             good[0] + good[1] + spoiled + good[2] + good[3] + good[4] + good[5] +
                                                 unknownType + deviceRecord('a', serial, 3),
                                             2);
    const QByteArray scanRecords = QByteArray(26, '\x42');

    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(message)), 0);
    ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(0x1234, 0x03E90172, scanRecords)), 0);
    buffer.FormShow();
    // A record is freed after its packets are delivered, so once both are free the adapter's list
    // is complete.
    ASSERT_TRUE(pumpUntil([&] { return recordIsFree(ringPath(kRtvRing), kRtvRing, 0); }));
    ASSERT_TRUE(pumpUntil([&] { return recordIsFree(ringPath(kScnRing), kScnRing, 0); }));

    const QList<winmsg::Message> packets = withWParam(kalmetPackets(), NET_PACKET_TAG);
    // ASSERT, because the loop indexes the packets by the number of good records.
    ASSERT_EQ(packets.size(), good.size());
    for (qsizetype i = 0; i < good.size(); ++i) {
        // The letters stand in the order of the records in good.
        const char letter = "drsaLu"[i];
        EXPECT_EQ(packets[i].dwData, serial) << letter;
        EXPECT_EQ(packets[i].data, headerFor(letter, 2) + good[i]) << letter;
        // The packet buffer runs inside the test, so its packets carry the test's process id.
        EXPECT_EQ(packets[i].senderPid, ::getpid()) << letter;
    }
    const QList<winmsg::Message> scans = withWParam(kalmetPackets(), 0x1234);
    ASSERT_EQ(scans.size(), 1);
    EXPECT_EQ(scans[0].dwData, 0x03E90172u);
    EXPECT_EQ(scans[0].data, scanRecords);
}

TEST_F(PacketBufferTest, ARingRecordThatDoesNotReadAsAMessageGoesToTheDeadLetterFile)
{
    // Either ring refuses it: 0x5A5A is 23130, above 1400 for a device message, and four such
    // bytes are far above 265 for a scanner packet.
    const QByteArray garbage(40, '\x5A'); // a length field of 0x5A5A
    fillRecords(ringPath(kRtvRing), kRtvRing, {0}, [&](int) { return garbage; });
    fillRecords(ringPath(kScnRing), kScnRing, {0}, [&](int) { return garbage; });
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    buffer.FormShow();
    ASSERT_TRUE(pumpUntil([&] { return readDeadLetters(buffer.deadLetterPath()).size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] {
        return recordIsFree(ringPath(kRtvRing), kRtvRing, 0) && recordIsFree(ringPath(kScnRing), kScnRing, 0);
    }));
    QStringList why;
    for (const DeadLetter &letter : readDeadLetters(buffer.deadLetterPath())) {
        why << letter.why;
        // The dead letter keeps the whole record, so the garbage starts after the flag at byte 1.
        EXPECT_EQ(letter.data.mid(1, 40), garbage);
    }
    // Two drain threads write the file, in either order.
    why.sort();
    EXPECT_EQ(why, (QStringList{QStringLiteral("нечитаемая запись 0 в buf_rtv.bin"),
                                QStringLiteral("нечитаемая запись 0 в buf_scn.bin")}));
    EXPECT_TRUE(kalmetPackets().isEmpty());
}

TEST_F(PacketBufferTest, ARecordWhoseReleaseWasCutIsFreedWithoutADeadLetter)
{
    // Killed between zeroing the content and the flag: the flag alone is left.
    fillRecords(ringPath(kRtvRing), kRtvRing, {0}, [](int) { return QByteArray(); });
    fillRecords(ringPath(kScnRing), kScnRing, {0}, [](int) { return QByteArray(); });
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    buffer.FormShow();
    ASSERT_TRUE(pumpUntil([&] {
        return recordIsFree(ringPath(kRtvRing), kRtvRing, 0) && recordIsFree(ringPath(kScnRing), kScnRing, 0);
    }));
    EXPECT_TRUE(readDeadLetters(buffer.deadLetterPath()).isEmpty());
    EXPECT_TRUE(kalmetPackets().isEmpty());
}

TEST_F(PacketBufferTest, ARecordStaysInTheRingWhileTheAdapterIsMissingAndGoesWhenItIsBack)
{
    // This adapter ends at the first packet it gets, before it answers.
    startKalmet({QStringLiteral("--crash-at"), QStringLiteral("1")});
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    QStringList problems;
    // The problem is raised on a drain thread; with the buffer as context and a queued connection
    // the lambda runs on the test's thread while it pumps.
    QObject::connect(
        &buffer, &PacketBuffer::problem, &buffer,
        [&](const QString &text, const QString &caption) { problems << caption + QLatin1Char('|') + text; },
        Qt::QueuedConnection);
    const QByteArray record = deviceRecord('L', 1005);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1005, record))), 0);
    buffer.FormShow();

    // The adapter died holding the packet; the record waits.
    ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow({}, QString::fromUtf16(Caption::Adapter)) == 0; }));
    ASSERT_TRUE(pumpUntil([&] { return !problems.isEmpty(); }));
    // Pumps for the full 200 ms, time enough for a repeated report to show: a missing adapter is
    // told once, not at each try.
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(problems, QStringList{QLatin1Char('|') + QString::fromUtf16(Text::AdapterMissing)});
    // No answer came, so the record must not be freed.
    EXPECT_FALSE(recordIsFree(ringPath(kRtvRing), kRtvRing, 0));

    startKalmet();
    ASSERT_TRUE(pumpUntil([&] { return recordIsFree(ringPath(kRtvRing), kRtvRing, 0); }));
    const QList<winmsg::Message> packets = kalmetPackets();
    ASSERT_EQ(packets.size(), 2); // the one the first adapter took with it, and the one stored
    EXPECT_EQ(packets[1].data, headerFor('L') + record);
    // Delivery to the new adapter raised no further problem.
    EXPECT_EQ(problems.size(), 1);
}

TEST_F(PacketBufferTest, DrainingStopsAtOnceWhileItWaitsForAMissingAdapter)
{
    startKalmet();
    PacketBuffer &buffer = makeBuffer();
    ASSERT_TRUE(buffer.FormCreate());
    // Ended after FormCreate, which needs the adapter's window to succeed.
    killKalmet();
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1005, deviceRecord('a', 1005)))), 0);
    buffer.FormShow();
    // Gives the drain time to find the adapter missing and begin its wait.
    pumpUntil([] { return false; }, 100ms);

    bool ended = false;
    // FormClose may take 5 s, but the wait for the adapter has to be cut short, not sat out, to
    // end within the smaller limit.
    EXPECT_LT(winmsg::test::millisecondsOf([&] { ended = buffer.FormClose(5s); }), qm::test::timeLimitMs(500ms));
    EXPECT_TRUE(ended);
    EXPECT_EQ(buffer.window(), nullptr);
    // The undelivered record stays in the file for the next start.
    EXPECT_FALSE(recordIsFree(ringPath(kRtvRing), kRtvRing, 0));
}

} // namespace
} // namespace qm::packetbuf::test
