#include "packetbuf/ringrecords.h"
#include "packetbuf/storagewatch.h"
#include "packetbuf/tests/support.h"
#include "testsupport/eventpump.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/packetanswers.h"
#include "common/scanpacket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

// The drain threads against an adapter in this process whose answers the test
// decides packet by packet: a storage that refuses everything for a while, a
// packet the adapter never takes, and dead letters offered again.
namespace qm::packetbuf::test {
namespace {

using qm::test::pumpWhileProgressing;

class StorageTest : public BufferTest {
  protected:
    void SetUp() override
    {
        BufferTest::SetUp();
        kalmet_ = std::make_unique<winmsg::Window>(QStringLiteral("TForm1"), QString::fromUtf16(Caption::Adapter));
        kalmet_->setHandler([this](const winmsg::Message &m) -> std::int32_t {
            if (m.msg != WM_COPYDATA)
                return kalmet_->defaultHandler(m);
            ++offers_;
            offered_.append(m.data);
            if (stuck_(m)) {
                QThread::msleep(250);
                return -1;
            }
            if (busy_(m))
                return PACKET_TABLE_BUSY;
            if (refuse_(m))
                return -1;
            stored_.append(m.dwData);
            storedData_.append(m.data);
            storedAt_.append(clock_.elapsed());
            return 0;
        });
    }
    void TearDown() override
    {
        buffer_.reset();
        kalmet_.reset();
        BufferTest::TearDown();
    }

    static DrainSettings quickHolds()
    {
        DrainSettings settings = quickDrain();
        settings.heldPause = 20ms;
        settings.heldPauseCap = 80ms;
        return settings;
    }

    PacketBuffer &startBuffer(DrainSettings settings = quickHolds())
    {
        PacketBuffer &buffer = makeBuffer(settings);
        EXPECT_TRUE(buffer.FormCreate());
        QObject::connect(&buffer, &PacketBuffer::storageRefusing, &buffer,
                         [this](bool refusing) { notices_.append(refusing); });
        return buffer;
    }

    // The file appears before its line is written.
    static bool hasDeadLetter(const PacketBuffer &buffer)
    {
        return !readDeadLetters(buffer.deadLetterPath()).isEmpty();
    }

    std::unique_ptr<winmsg::Window> kalmet_;
    std::function<bool(const winmsg::Message &)> refuse_ = [](const winmsg::Message &) { return false; };
    // Answered as a table that another program holds.
    std::function<bool(const winmsg::Message &)> busy_ = [](const winmsg::Message &) { return false; };
    // Answered only after the sender has given up on the answer.
    std::function<bool(const winmsg::Message &)> stuck_ = [](const winmsg::Message &) { return false; };
    int offers_ = 0;
    QList<QByteArray> offered_;   // the data of each packet offered
    QList<std::uint32_t> stored_; // dwData of each packet answered 0
    QList<QByteArray> storedData_;
    QList<qint64> storedAt_; // and when, by clock_
    QElapsedTimer clock_;
    QList<bool> notices_;
};

QList<std::uint32_t> sorted(QList<std::uint32_t> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(StorageTest, WhileNothingIsStoredRecordsStayInTheRingAndEachPacketIsStoredOnceAfterwards)
{
    PacketBuffer &buffer = startBuffer();
    const QByteArray two = deviceRecord('u', 1) + deviceRecord('a', 1);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1, two))), 0);
    for (std::uint32_t serial = 2; serial <= 3; ++serial)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('u', serial)))), 0);
    ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(0x1234, 0x03E90172, QByteArray(20, '\x11'))), 0);
    // Serial 1 sends two records; the storage fails right after its first, as the
    // adapter answers a disk that fills.
    bool broken = false;
    busy_ = [&](const winmsg::Message &m) {
        const bool refused = broken;
        broken = broken || m.dwData == 1;
        return refused;
    };
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return offers_ >= 40; }));
    EXPECT_EQ(stored_.count(1), 1);
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
    EXPECT_EQ(notices_, QList<bool>{true}) << "said once however often refused";
    EXPECT_EQ(buffer.RingReadIndex(Ring::Rtv), 0);

    busy_ = [](const winmsg::Message &) { return false; };
    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 5; }));
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(sorted(stored_), (QList<std::uint32_t>{1, 1, 2, 3, 0x03E90172}));
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
    EXPECT_EQ(notices_, (QList<bool>{true, false}));
    EXPECT_TRUE(allRecordsFree(kRtvRing));
    EXPECT_TRUE(allRecordsFree(kScnRing));
}

TEST_F(StorageTest, APacketTheAdapterRefusesGoesToTheDeadLetterFileAtItsFirstAnswer)
{
    refuse_ = [](const winmsg::Message &m) { return m.dwData == 2; };
    PacketBuffer &buffer = startBuffer();
    for (std::uint32_t serial = 1; serial <= 4; ++serial)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('u', serial)))), 0);
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 3 && hasDeadLetter(buffer); }));
    ASSERT_TRUE(pumpUntil([&] { return allRecordsFree(kRtvRing); }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(offers_, 4) << "serial 2 sent once";
    const QList<DeadLetter> letters = readDeadLetters(buffer.deadLetterPath());
    ASSERT_EQ(letters.size(), 1);
    EXPECT_EQ(letters[0].why, QStringLiteral("адаптер отказал (-1)"));
    EXPECT_EQ(letters[0].wParam, NET_PACKET_TAG);
    EXPECT_EQ(letters[0].dwData, 2u);
    EXPECT_EQ(letters[0].data.mid(5), deviceRecord('u', 2));
    EXPECT_EQ(buffer.deadLetterSummary().count, 1);
    EXPECT_EQ(buffer.deadLetterSummary().lastReason, QStringLiteral("адаптер отказал (-1)"));
}

// With the pauses of a running packet buffer: what stands behind a refused packet
// is tried at once, not after the first pause of a held record.
TEST_F(StorageTest, ARefusedMessageBetweenStoredOnesHoldsTheNextOneLessThanASecond)
{
    refuse_ = [](const winmsg::Message &m) { return m.dwData == 2; };
    PacketBuffer &buffer = startBuffer(quickDrain());
    for (std::uint32_t serial = 1; serial <= 3; ++serial)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('s', serial)))), 0);
    clock_.start();
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 2 && hasDeadLetter(buffer); }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{1, 3}));
    EXPECT_LT(storedAt_[1] - storedAt_[0], 1000);
    ASSERT_EQ(readDeadLetters(buffer.deadLetterPath()).size(), 1);
    EXPECT_EQ(readDeadLetters(buffer.deadLetterPath())[0].dwData, 2u);
}

// A static record alone in the ring, whose table fails, waits out pauses that
// grow; a message that comes in behind it is tried as it comes, not at the end of
// the pause, and says nothing of the one that waits.
TEST_F(StorageTest, AMessageThatComesInBehindAWaitingOneIsTriedAsItComes)
{
    busy_ = [](const winmsg::Message &m) { return m.dwData == 2; };
    PacketBuffer &buffer = startBuffer(quickDrain());
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(2, deviceRecord('s', 2)))), 0);
    buffer.FormShow();
    // Offered at 0 s, after 1 s and after 3 s: the pause has grown to 4 s.
    ASSERT_TRUE(pumpUntil([&] { return offers_ == 3; }, 10s));

    clock_.start();
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(3, deviceRecord('u', 3)))), 0);
    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 1; }, 10s));
    EXPECT_LT(storedAt_[0], 1000);
    EXPECT_EQ(offers_, 4);
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
}

// The adapter refuses the alarm of a message and stores its intervention: the
// intervention is not held behind the alarm, and the alarm is a dead letter.
TEST_F(StorageTest, ARefusedPacketIsADeadLetterAndTheOneAfterItInItsMessageIsStored)
{
    refuse_ = [](const winmsg::Message &m) { return m.data.at(4) == 'a'; };
    PacketBuffer &buffer = startBuffer(quickDrain());
    const QByteArray records = deviceRecord('a', 7) + deviceRecord('u', 7);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(7, records))), 0);
    clock_.start();
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return hasDeadLetter(buffer) && !storedAt_.isEmpty(); }, 5s));
    EXPECT_LT(storedAt_[0], 1000);
    const QList<DeadLetter> letters = readDeadLetters(buffer.deadLetterPath());
    ASSERT_EQ(letters.size(), 1);
    EXPECT_EQ(letters[0].data.mid(5), deviceRecord('a', 7));
    ASSERT_TRUE(pumpUntil([&] { return allRecordsFree(kRtvRing); }));
    EXPECT_EQ(offers_, 1 + 1) << "the alarm once, then the intervention";
}

// The hours of one device come in two messages, the second with an intervention;
// another device's intervention follows. While another program holds the hourly
// table, the first hour waits and the second never passes it; the interventions go
// on, and no hour is set aside however long the table is held. The window is told
// which device's hours wait, once they have waited long, and when they no longer do.
TEST_F(StorageTest, ABusyTableHoldsItsOwnStreamInOrderAndMakesNoDeadLetter)
{
    bool held = true;
    busy_ = [&](const winmsg::Message &m) { return held && m.data.at(4) == 'r'; };
    DrainSettings settings = quickHolds();
    settings.waitingNotice = 300ms;
    PacketBuffer &buffer = startBuffer(settings);
    QList<QStringList> waiting;
    QObject::connect(&buffer, &PacketBuffer::streamsWaiting, &buffer, [&](Ring ring, const QStringList &streams) {
        EXPECT_EQ(ring, Ring::Rtv);
        waiting.append(streams);
    });
    const QByteArray firstHour = deviceRecord('r', 1, 0);
    const QByteArray secondHour = deviceRecord('r', 1, 1);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1, firstHour))), 0);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(1, secondHour + deviceRecord('u', 1)))), 0);
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(2, deviceRecord('u', 2)))), 0);
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 2 && offers_ >= 8; }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{1, 2})) << "both interventions";
    EXPECT_FALSE(
        std::any_of(offered_.begin(), offered_.end(), [&](const QByteArray &d) { return d.mid(5) == secondHour; }));
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
    EXPECT_EQ(buffer.RingReadIndex(Ring::Rtv), 0);
    ASSERT_TRUE(pumpUntil([&] { return !waiting.isEmpty(); }));
    EXPECT_EQ(waiting, QList<QStringList>{{QStringLiteral("прибор 1 (r)")}});

    held = false;
    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 4; }));
    EXPECT_EQ(storedData_[2].mid(5), firstHour);
    EXPECT_EQ(storedData_[3].mid(5), secondHour);
    ASSERT_TRUE(pumpUntil([&] { return allRecordsFree(kRtvRing); }));
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
    ASSERT_TRUE(pumpUntil([&] { return waiting.size() == 2; }));
    EXPECT_EQ(waiting.last(), QStringList());
}

// One device's hours wait at the front of the calling-in ring for a table another
// program holds, while 3000 messages of five other devices come in, as fast as
// the adapter takes them: the ring takes every one, writing again the records freed
// behind the waiting hours, and each device's interventions are stored once and in
// order. Once the table is free, the hours are stored once and in order.
TEST_F(StorageTest, RingPastHeldFrontTakes3000MessagesOfOtherDevices)
{
    constexpr std::uint32_t kHeld = 1;
    constexpr std::uint32_t kFirstOther = 2;
    constexpr int kOthers = 5;
    constexpr int kMessages = 3000;
    bool held = true;
    busy_ = [&](const winmsg::Message &m) { return held && m.dwData == kHeld; };
    PacketBuffer &buffer = startBuffer();
    buffer.FormShow();
    const auto record = [](char letter, std::uint32_t serial, int hour) { return deviceRecord(letter, serial, hour); };
    // The adapter's pace on this machine decides how long the messages take, not whether.
    const auto storedCount = [&] { return static_cast<long long>(stored_.size()); };
    for (int hour = 0; hour < 3; ++hour)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(kHeld, record('r', kHeld, hour)))), 0);
    for (int m = 0; m < kMessages; ++m) {
        const std::uint32_t serial = kFirstOther + std::uint32_t(m % kOthers);
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, record('u', serial, m / kOthers)))), 0)
            << "message " << m << " not taken";
        // As fast as the adapter stores: never more than half a ring waits.
        if (m % 100 == 99) {
            ASSERT_TRUE(pumpWhileProgressing([&] { return stored_.size() > m - 500; }, storedCount));
        }
    }
    ASSERT_TRUE(pumpWhileProgressing([&] { return stored_.size() == kMessages; }, storedCount));
    for (std::uint32_t serial = kFirstOther; serial < kFirstOther + kOthers; ++serial) {
        QList<QByteArray> expected;
        QList<QByteArray> got;
        for (int n = 0; n < kMessages / kOthers; ++n)
            expected.append(record('u', serial, n));
        for (qsizetype k = 0; k < stored_.size(); ++k) {
            if (stored_[k] == serial)
                got.append(storedData_[k].mid(5));
        }
        EXPECT_EQ(got, expected) << "device " << serial;
    }
    EXPECT_FALSE(stored_.contains(kHeld));

    held = false;
    ASSERT_TRUE(pumpWhileProgressing([&] { return stored_.size() == kMessages + 3; }, storedCount));
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(storedData_.mid(kMessages).size(), 3);
    for (int hour = 0; hour < 3; ++hour)
        EXPECT_EQ(storedData_.value(kMessages + hour).mid(5), record('r', kHeld, hour)) << hour;
    EXPECT_FALSE(QFile::exists(buffer.deadLetterPath()));
    EXPECT_TRUE(pumpUntil([&] { return allRecordsFree(kRtvRing); }));
}

// Only the adapter's answer judges a packet, never what is stored beside it: of
// three scanner pipes, one answered as a failing table, one not answered in time
// (an adapter stuck on it), one refused. While the calling-in ring stores every
// message, the first two wait, and only the refused one is a dead letter, at its
// first answer. Once the storage works, the two that waited are stored.
TEST_F(StorageTest, OnlyTheAdaptersRefusalMakesADeadLetterWhateverIsStoredBeside)
{
    const std::uint32_t failing = PacketKey{'d', 1, 5}.pack();
    const std::uint32_t stuck = PacketKey{'d', 2, 5}.pack();
    const std::uint32_t refused = PacketKey{'d', 3, 5}.pack();
    bool broken = true;
    int stuckSends = 0;
    busy_ = [&](const winmsg::Message &m) { return broken && m.dwData == failing; };
    stuck_ = [&](const winmsg::Message &m) {
        stuckSends += m.dwData == stuck;
        return broken && m.dwData == stuck;
    };
    refuse_ = [&](const winmsg::Message &m) { return m.dwData == refused; };
    // The stuck answer keeps this thread, and so the adapter's window, a while.
    DrainSettings settings = quickDrain();
    settings.sendTimeout = 100ms;
    settings.heldPause = 300ms;
    settings.heldPauseCap = 600ms;
    PacketBuffer &buffer = startBuffer(settings);
    // The refused one before the stuck one: behind a stuck answer every send waits.
    for (const std::uint32_t key : {failing, refused, stuck})
        ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(0, key, QByteArray(27, '\x01'))), 0);
    for (std::uint32_t serial = 1; serial <= 3; ++serial)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('u', serial)))), 0);
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return stored_.size() >= 3 && stuckSends >= 3 && hasDeadLetter(buffer); }));
    const QList<DeadLetter> letters = readDeadLetters(buffer.deadLetterPath());
    ASSERT_EQ(letters.size(), 1);
    EXPECT_EQ(letters[0].dwData, refused);
    EXPECT_EQ(letters[0].why, QStringLiteral("адаптер отказал (-1)"));
    EXPECT_FALSE(stored_.contains(failing) || stored_.contains(stuck));

    broken = false;
    ASSERT_TRUE(pumpUntil([&] { return stored_.contains(failing) && stored_.contains(stuck); }));
    ASSERT_TRUE(pumpUntil([&] { return allRecordsFree(kScnRing); }));
    EXPECT_EQ(readDeadLetters(buffer.deadLetterPath()).size(), 1);
}

TEST_F(StorageTest, DeadLettersOfferedAgainAreStoredOnceAndWhatCannotBeOfferedStays)
{
    DeadLetters seeded(QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    // What an offer cut short left, then the file as refusals made it.
    DeadLetters leftover(QDir(homeDir()).filePath(QStringLiteral("leftover.txt")));
    ASSERT_TRUE(leftover.save(QStringLiteral("адаптер отказал (-1)"), NET_PACKET_TAG, 5, QByteArray("five")));
    ASSERT_TRUE(QFile::rename(leftover.path(), QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kOfferFileName))));
    // Unreadable records, as this version and as an older one wrote them.
    ASSERT_TRUE(seeded.save(QStringLiteral("нечитаемая запись 3 в buf_scn.bin"), 0, 0, QByteArray(1401, '\x5B')));
    ASSERT_TRUE(seeded.save(QStringLiteral("unreadable record 7 of buf_rtv.bin"), 0, 0, QByteArray(1401, '\x5A')));
    ASSERT_TRUE(seeded.save(QStringLiteral("адаптер отказал (-1)"), NET_PACKET_TAG, 6, QByteArray("six")));
    ASSERT_TRUE(seeded.save(QStringLiteral("адаптер не ответил вовремя"), 0x1234, 7, QByteArray("seven")));

    refuse_ = [](const winmsg::Message &m) { return m.dwData == 7; };
    PacketBuffer &buffer = startBuffer();
    EXPECT_EQ(buffer.deadLetterSummary().count, 5);
    EXPECT_EQ(buffer.deadLetterSummary().lastReason, QStringLiteral("адаптер не ответил вовремя"));
    buffer.FormShow();
    buffer.offerDeadLetters();
    // 7, refused, is saved again with its reason.
    ASSERT_TRUE(pumpUntil([&] { return offers_ == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return buffer.deadLetterSummary().count == 3; }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{5, 6}));

    refuse_ = [](const winmsg::Message &) { return false; };
    buffer.offerDeadLetters();
    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 3; }));
    // The file is written anew once the offer is over.
    ASSERT_TRUE(pumpUntil([&] { return readDeadLetters(seeded.path()).size() == 2; }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{5, 6, 7}));
    const QList<DeadLetter> left = readDeadLetters(seeded.path());
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].why, QStringLiteral("нечитаемая запись 3 в buf_scn.bin"));
    EXPECT_EQ(left[1].why, QStringLiteral("unreadable record 7 of buf_rtv.bin"));

    buffer.offerDeadLetters(); // nothing left that is a packet
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(stored_.size(), 3);
    EXPECT_EQ(readDeadLetters(seeded.path()).size(), 2);
}

// Set-aside hours of two devices, the first of one refused by the adapter for what
// it holds; a message of that device comes while they wait. Offered without a
// click: the refused hour stays with its reason and is told, and stops neither its
// device's later hours, which land in order before the new message, nor the other.
TEST_F(StorageTest, ASetAsideLetterRefusedForItsContentStopsNothingAndTheRestLandInOrder)
{
    const auto packetOf = [](std::uint32_t serial, int hour) {
        return NetRecordPacket::ofMessage(deviceMessage(serial, deviceRecord('r', serial, hour))).at(0).data();
    };
    DeadLetters seeded(QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    for (int hour = 0; hour < 3; ++hour) {
        for (const std::uint32_t serial : {501u, 502u})
            ASSERT_TRUE(seeded.save(QStringLiteral("buf_rtv.bin полон"), NET_PACKET_TAG, serial, packetOf(serial, hour)));
    }
    const QByteArray poison = packetOf(501, 0);
    refuse_ = [&](const winmsg::Message &m) { return m.data == poison; };
    PacketBuffer &buffer = startBuffer();
    EXPECT_EQ(buffer.deadLetterSummary().setAside, 6);
    // Behind its device's set-aside hours, answered as kept.
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(501, deviceRecord('r', 501, 3)))), 0);
    EXPECT_EQ(buffer.deadLetterSummary().setAside, 7);
    buffer.FormShow();

    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 6 && buffer.deadLetterSummary().setAside == 0; }));
    QList<QByteArray> of501;
    for (qsizetype k = 0; k < stored_.size(); ++k) {
        if (stored_[k] == 501)
            of501.append(storedData_[k]);
    }
    EXPECT_EQ(of501, (QList<QByteArray>{packetOf(501, 1), packetOf(501, 2), packetOf(501, 3)}));
    EXPECT_EQ(stored_.count(502), 3);
    ASSERT_TRUE(pumpUntil([&] { return readDeadLetters(seeded.path()).size() == 1; }));
    const DeadLetter left = readDeadLetters(seeded.path()).at(0);
    EXPECT_EQ(left.why, QStringLiteral("адаптер отказал (-1)"));
    EXPECT_EQ(left.data, poison);
    EXPECT_EQ(buffer.deadLetterSummary().lastReason, QStringLiteral("адаптер отказал (-1)"));
}

// A power cut while buf_dead.txt was appended to left half of its last line. The
// start sets that part apart and tells it; a message set aside after that is a
// line of its own, so that after the next start every whole letter, the new one
// too, is offered without a click, in its device's order.
TEST_F(StorageTest, TornDeadLetterTailIsSetApartAndEveryWholeLetterGoesByItself)
{
    const auto packetOf = [](std::uint32_t serial, int hour) {
        return NetRecordPacket::ofMessage(deviceMessage(serial, deviceRecord('r', serial, hour))).at(0).data();
    };
    const QString path = QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kFileName));
    {
        DeadLetters seeded(path);
        for (int hour = 0; hour < 3; ++hour) {
            for (const std::uint32_t serial : {501u, 502u})
                ASSERT_TRUE(seeded.save(QStringLiteral("buf_rtv.bin полон"), NET_PACKET_TAG, serial, packetOf(serial, hour)));
        }
    }
    QFile file(path);
    const qint64 lastLineAt = fileBytes(path).chopped(1).lastIndexOf('\n') + 1;
    ASSERT_TRUE(file.resize(lastLineAt + 70)) << "502's third hour cut after 70 bytes";

    // The first start takes a message and ends before it drains anything.
    PacketBuffer &first = startBuffer();
    QStringList told;
    QObject::connect(&first, &PacketBuffer::problem, &first, [&](const QString &text) { told.append(text); });
    EXPECT_EQ(first.deadLetterSummary().setAside, 5);
    ASSERT_EQ(first.StoreIncomingMessage(netMessage(deviceMessage(502, deviceRecord('r', 502, 3)))), 0);
    EXPECT_EQ(first.deadLetterSummary().setAside, 6) << "behind 502's letters";
    ASSERT_TRUE(pumpUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{QStringLiteral("buf_dead.txt кончался оборванной строкой (70 байт, запись прервана); она "
                                               "отложена в %1.torn").arg(path)});
    EXPECT_EQ(fileBytes(path + QStringLiteral(".torn")).size(), 71);
    buffer_.reset();

    PacketBuffer &second = startBuffer();
    EXPECT_EQ(second.deadLetterSummary().setAside, 6) << "each letter read back whole";
    second.FormShow();
    ASSERT_TRUE(pumpUntil([&] { return stored_.size() == 6 && second.deadLetterSummary().count == 0; }));
    const auto of = [&](std::uint32_t serial) {
        QList<QByteArray> data;
        for (qsizetype k = 0; k < stored_.size(); ++k) {
            if (stored_[k] == serial)
                data.append(storedData_[k]);
        }
        return data;
    };
    EXPECT_EQ(of(501), (QList<QByteArray>{packetOf(501, 0), packetOf(501, 1), packetOf(501, 2)}));
    EXPECT_EQ(of(502), (QList<QByteArray>{packetOf(502, 0), packetOf(502, 1), packetOf(502, 3)}));
}

// A link planted in place of buf_dead.txt or its journal is neither read nor
// written: the file it leads to keeps what it held, and the start tells it.
TEST(DeadLettersTest, ALinkInPlaceOfTheFileIsNeitherReadNorWritten)
{
    QTemporaryDir folder;
    const QDir home(folder.path());
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere.txt"));
    const QByteArray theirs =
        DeadLetters::lineOf(QStringLiteral("buf_rtv.bin полон"), NET_PACKET_TAG, 9, QByteArray("nine")) + '\n';
    QFile outside(elsewhere);
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(theirs);
    outside.close();
    const QString path = home.filePath(QString::fromLatin1(DeadLetters::kFileName));
    ASSERT_TRUE(QFile::link(elsewhere, path));

    DeadLetters letters(path);
    EXPECT_EQ(letters.summary().count, 0);
    EXPECT_EQ(letters.startProblems(),
              QStringList{QStringLiteral("%1 — символическая ссылка; программа не пишет через ссылку").arg(path)});
    EXPECT_FALSE(letters.save(QStringLiteral("buf_rtv.bin полон"), NET_PACKET_TAG, 5, QByteArray("five")));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), theirs);
}

// An offer while the adapter's storage fails: the letters keep their lines and
// wait for the next offer, which stores them.
TEST_F(StorageTest, DeadLettersKeptOutByAFailingStorageWaitForTheNextOffer)
{
    DeadLetters seeded(QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    for (const std::uint32_t dwData : {5u, 6u})
        ASSERT_TRUE(seeded.save(QStringLiteral("адаптер отказал (-1)"), NET_PACKET_TAG, dwData, QByteArray("five or six")));
    busy_ = [](const winmsg::Message &) { return true; };
    PacketBuffer &buffer = startBuffer();
    buffer.FormShow();
    buffer.offerDeadLetters();
    ASSERT_TRUE(pumpUntil([&] { return offers_ == 2; }));
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(readDeadLetters(seeded.path()).size(), 2);
    EXPECT_EQ(buffer.deadLetterSummary().count, 2);
    EXPECT_EQ(buffer.deadLetterSummary().lastReason, QStringLiteral("адаптер отказал (-1)"));

    busy_ = [](const winmsg::Message &) { return false; };
    buffer.offerDeadLetters();
    ASSERT_TRUE(pumpUntil([&] { return buffer.deadLetterSummary().count == 0; }));
    EXPECT_EQ(stored_, (QList<std::uint32_t>{5, 6}));
    EXPECT_FALSE(QFile::exists(seeded.path()));
}

// A kill leaves the done journal beside the file, or, after the file was written
// anew, lines of it that the file no longer holds; an earlier version left an offer
// file and its done lines. A start takes each line not done once, and never one done.
TEST(DeadLettersTest, AStartTakesEachLineNotDoneOnceWhateverAKillLeft)
{
    QTemporaryDir folder;
    const QDir home(folder.path());
    const QString path = home.filePath(QString::fromLatin1(DeadLetters::kFileName));
    // Dated once: a line is told by its text.
    QList<QByteArray> lines;
    for (std::uint32_t dwData = 0; dwData <= 7; ++dwData)
        lines.append(DeadLetters::lineOf(QStringLiteral("адаптер отказал (-1)"), NET_PACKET_TAG, dwData, QByteArray("data")));
    const auto write = [&](const char *name, const QList<int> &numbers) {
        QFile file(home.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const int n : numbers)
            file.write(lines[n] + '\n');
    };
    const auto dwDataLeft = [&] {
        QList<std::uint32_t> left;
        for (const DeadLetter &letter : readDeadLetters(path))
            left.append(letter.dwData);
        return left;
    };
    write(DeadLetters::kOfferFileName, {1, 2, 3, 4});
    write(DeadLetters::kOfferDoneFileName, {1, 3});
    write(DeadLetters::kFileName, {4, 5, 6, 7});
    write(DeadLetters::kDoneFileName, {6, 0});
    {
        DeadLetters letters(path);
        EXPECT_EQ(letters.summary().count, 4) << "2 and 4 of the offer, 5 and 7 of the file";
        EXPECT_EQ(dwDataLeft(), (QList<std::uint32_t>{2, 4, 5, 7}));
        EXPECT_FALSE(QFile::exists(home.filePath(QString::fromLatin1(DeadLetters::kOfferFileName))));
        EXPECT_FALSE(QFile::exists(letters.donePath()));
        const QList<DeadLetters::Kept> offer = letters.toOffer(true);
        ASSERT_EQ(offer.size(), 4);
        ASSERT_TRUE(letters.done(offer[1].id));
        ASSERT_TRUE(letters.done(offer[2].id));
        EXPECT_EQ(letters.summary().count, 2);
    }
    // Killed before the file was written anew: the journal keeps what was done.
    EXPECT_EQ(DeadLetters(path).summary().count, 2);
    EXPECT_EQ(dwDataLeft(), (QList<std::uint32_t>{2, 7}));
    DeadLetters letters(path);
    for (const DeadLetters::Kept &kept : letters.toOffer(true))
        ASSERT_TRUE(letters.done(kept.id));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(letters.donePath()));
}

// One ring's late refusal, sent before the other ring's packet that was stored,
// says nothing of the storage now: the operator is not told "stores nothing" again.
TEST(StorageWatchTest, ARefusalSentBeforeTheLastStoreIsNotToldAgain)
{
    using Clock = StorageWatch::Clock;
    StorageWatch watch;
    QList<bool> notices;
    watch.setNotice([&](bool refusing, const QString &) { notices.append(refusing); });
    const Clock::time_point start = Clock::now();
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };

    watch.noteRefusingAll(QStringLiteral("адаптер отказал (-1)"), at(1), std::chrono::seconds(60));
    watch.noteStored(Clock::now() + std::chrono::milliseconds(10)); // sent after the notice
    watch.noteRefusingAll(QStringLiteral("адаптер отказал (-1)"), at(2), std::chrono::seconds(60));
    EXPECT_EQ(notices, (QList<bool>{true, false}));

    // A refusal sent after that store is told.
    watch.noteRefusingAll(QStringLiteral("адаптер отказал (-1)"), Clock::now() + std::chrono::milliseconds(20),
                          std::chrono::seconds(60));
    EXPECT_EQ(notices, (QList<bool>{true, false, true}));
}

} // namespace
} // namespace qm::packetbuf::test
