/*
 * Checks how a ring keeps its records on disk: where reading and writing go on, how a ring file is
 * made, repaired and opened, and how messages are laid out in a record. A ring is 1000 records of
 * fixed size, each with a flag byte in front, and may have the writer's place behind the last one.
 * The file tests call prepareRingFile before RingFile::open, as the first makes or replaces the
 * file and the second works on it. They then compare what the ring returns with the raw bytes,
 * often after spoiling those bytes as a kill or a cut would.
 */
#include "packetbuf/ringfile.h"
#include "packetbuf/ringpositions.h"
#include "packetbuf/ringrecords.h"
#include "packetbuf/tests/support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::packetbuf::test {
namespace {

// Both ends of a range are used records. A run across the end of the ring must be given as two
// ranges, such as 995 to 999 and 0 to 3.
QByteArray flagsOf(std::initializer_list<std::pair<int, int>> usedRanges)
{
    QByteArray flags(kRingRecords, '\0');
    for (const auto &[from, to] : usedRanges) {
        for (int k = from; k <= to; ++k)
            flags[k] = 1;
    }
    return flags;
}

TEST(RingPositions, ComeFromTheFlagsInRingOrder)
{
    const struct {
        const char *name;
        QByteArray flags;
        // In order: the record to read first, the record to write next, and the number of separate
        // used runs. An empty and a full ring both have equal places, so the last number tells
        // them apart: 0 runs or 1.
        RingPositions positions;
    } cases[] = {
        {"no record used", flagsOf({}), {0, 0, 0}},
        {"records 10..19", flagsOf({{10, 19}}), {10, 20, 1}},
        {"records 995..999 and 0..3, one run across the end", flagsOf({{0, 3}, {995, 999}}), {995, 4, 1}},
        {"record 999 alone", flagsOf({{999, 999}}), {999, 0, 1}},
        {"record 0 alone", flagsOf({{0, 0}}), {0, 1, 1}},
        {"every record", flagsOf({{0, 999}}), {0, 0, 1}},
        {"all but record 500", flagsOf({{0, 499}, {501, 999}}), {501, 500, 1}},
        // The longest stretch of free records, 510..99, is where the writer stood.
        {"two runs", flagsOf({{100, 109}, {500, 509}}), {100, 510, 2}},
        {"two runs, the longer gap inside", flagsOf({{0, 9}, {900, 949}}), {900, 10, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindRingPositions(c.flags), c.positions) << c.name;
}

// The file tells where the writer goes on: free records left behind a record that
// waited, however many, are not taken for the writer's place.
TEST(RingPositions, ComeFromTheWritersPlaceWhenTheFileKeepsIt)
{
    // In the first case the longest free stretch is 1 to 500, against 399 records from 601 to 999.
    // Going by the flags alone would put the writer at 1 and read 501 first, leaving the oldest
    // record, 0, until last.
    const struct {
        const char *name;
        QByteArray flags;
        int writer;
        // Reading starts at the first used record met from the writer's place onwards, across the
        // end if need be: from 601 that is 0. With no record used, or with all used, it starts at
        // the writer's place itself.
        RingPositions positions;
    } cases[] = {
        {"a waiting record, free ones behind it, newer ones", flagsOf({{0, 0}, {501, 600}}), 601, {0, 601, 2}},
        {"the same across the end", flagsOf({{990, 990}, {100, 150}}), 151, {990, 151, 2}},
        {"no record used", flagsOf({}), 42, {42, 42, 0}},
        {"every record", flagsOf({{0, 999}}), 300, {300, 300, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindRingPositions(c.flags, c.writer), c.positions) << c.name;
}

class RingFileTest : public ::testing::Test {
  protected:
    QString path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened gives the same empty bytes as an empty one.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Rewrites the file in place, so a RingFile that is already open on it sees the new bytes. A
    // failed assertion here leaves only this helper; the test goes on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QStringList asideFiles() const
    {
        return QDir(folder_.path()).entryList({QStringLiteral("*.wrong-size-*")}, QDir::Files);
    }

    QTemporaryDir folder_;
};

TEST_F(RingFileTest, AMissingOrEmptyFileIsMadeWithItsFreeRecords)
{
    for (const RingLayout &layout : {kRtvRing, kScnRing}) {
        const QString file = path(layout.fileName);
        // The missing file comes first, then the empty one; removing the file at the end of each
        // pass is what makes the next layout start without one.
        for (const bool empty : {false, true}) {
            if (empty)
                write(file, {});
            const RingPrepared prepared = prepareRingFile(file, layout);
            EXPECT_TRUE(prepared.ok) << layout.fileName << prepared.error.toStdString();
            EXPECT_EQ(bytesOf(file), QByteArray(kRingRecords * layout.recordSize, '\0')) << layout.fileName;
            QFile::remove(file);
        }
    }
    EXPECT_EQ(kRingRecords * kRtvRing.recordSize, 1401000);
    EXPECT_EQ(kRingRecords * kScnRing.recordSize, 278000);
    // A size of 0 is wrong too, but an empty file holds nothing worth keeping and is not moved
    // aside.
    EXPECT_TRUE(asideFiles().isEmpty());
}

// A link planted where the ring is built, or in the ring's place, leads to a file
// elsewhere: the ring is not made or opened through it, and that file stays.
TEST_F(RingFileTest, ALinkWhereTheRingIsWrittenIsNotFollowed)
{
    const QString elsewhere = path("elsewhere.bin");
    const QString file = path(kScnRing.fileName);
    // The target has exactly the size of a ring, so the size gives no reason to refuse it and only
    // the link does.
    const QByteArray theirs(kRingRecords * kScnRing.recordSize, '\x7F');
    write(elsewhere, theirs);

    ASSERT_TRUE(QFile::link(elsewhere, file + QStringLiteral(".new")));
    const RingPrepared prepared = prepareRingFile(file, kScnRing);
    EXPECT_FALSE(prepared.ok);
    EXPECT_TRUE(prepared.error.contains(QStringLiteral("is a symbolic link"))) << prepared.error.toStdString();

    // This link can be made only because the refused preparation left nothing under the ring's own
    // name.
    ASSERT_TRUE(QFile::link(elsewhere, file));
    QString error;
    EXPECT_FALSE(RingFile::open(file, kScnRing.recordSize, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is a symbolic link"))) << error.toStdString();
    EXPECT_EQ(bytesOf(elsewhere), theirs);
}

TEST_F(RingFileTest, AFileOfTheWrongSizeIsMovedAsideAndOneWithAFewBytesMoreIsKept)
{
    const QString file = path(kScnRing.fileName);
    const struct {
        int size;
        bool kept;
    } cases[] = {{278100, true}, {277999, false}, {100, false}, {278278, false}};
    // What counts is the number of whole records, which must be 1000: 278100 / 278 gives 1000 with
    // 100 bytes over, 277999 gives 999, and 278278 gives 1001.
    for (const auto &c : cases) {
        QByteArray old(c.size, '\x5A');
        // Marks record 0 as used, but with a length of 0x5A5A5A5A that no record can hold. Such a
        // record is not carried over, so the new ring below is all zeros.
        old[0] = 1;
        write(file, old);
        const RingPrepared prepared = prepareRingFile(file, kScnRing);
        ASSERT_TRUE(prepared.ok) << c.size;
        if (c.kept) {
            EXPECT_EQ(bytesOf(file), old) << c.size;
            EXPECT_TRUE(prepared.movedAside.isEmpty()) << c.size;
            continue;
        }
        EXPECT_EQ(bytesOf(file), QByteArray(278000, '\0')) << c.size;
        EXPECT_EQ(bytesOf(prepared.movedAside), old) << c.size;
        QFile::remove(prepared.movedAside);
    }
}

TEST_F(RingFileTest, AFileOfTheWrongSizeGivesItsWholeRecordsToTheNewRingOldestFirst)
{
    // A run across the end, 996..999 and 0..2; record 1 fails its frame CRC and
    // the file is cut inside record 999.
    const QString file = path(kRtvRing.fileName);
    ASSERT_TRUE(prepareRingFile(file, kRtvRing).ok);
    std::optional<RingFile> ring = RingFile::open(file, kRtvRing.recordSize);
    ASSERT_TRUE(ring);
    const auto message = [](int k) { return deviceMessage(std::uint32_t(k), deviceRecord('u', std::uint32_t(k))); };
    for (const int k : {996, 997, 998, 999, 0, 1, 2}) {
        QByteArray content = message(k);
        // Spoils the last byte after the message was built, so its length still fits and only the
        // check over the content can find it.
        if (k == 1)
            content[content.size() - 1] = char(content.back() ^ 0x55);
        ASSERT_EQ(ring->fill(k, content), RingFile::Filled::OnDisk);
    }
    ring.reset();
    // Records 0 to 998 stay whole and 999 keeps 700 of its 1401 bytes. The writer's place behind
    // the records is cut off as well, which leaves the flags to tell the order.
    ASSERT_TRUE(QFile::resize(file, 999 * 1401 + 700));
    const QByteArray old = bytesOf(file);

    const RingPrepared prepared = prepareRingFile(file, kRtvRing);
    ASSERT_TRUE(prepared.ok) << prepared.error.toStdString();
    // Of the seven filled records, 999 is cut and 1 is spoiled. The other five, 996, 997, 998, 0
    // and 2, are saved.
    EXPECT_EQ(prepared.saved, 5);
    EXPECT_EQ(prepared.lost, 2);
    EXPECT_EQ(bytesOf(prepared.movedAside), old);
    ring = RingFile::open(file, kRtvRing.recordSize);
    ASSERT_TRUE(ring);
    const int oldest[] = {996, 997, 998, 0, 2};
    // The saved records close ranks from record 0 on, flag byte and padding included, so the gaps
    // left by 999 and 1 do not reach the new ring.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(ring->readRecord(k), old.mid(oldest[k] * 1401, 1401)) << k;
    EXPECT_EQ(ring->readFlags(), flagsOf({{0, 4}}));
    EXPECT_EQ(bytesOf(file).size(), 1401000);
}

TEST_F(RingFileTest, AFilledRecordReadsBackThroughAnotherHandleAndAFreedOneIsAllZeros)
{
    const QString file = path(kRtvRing.fileName);
    ASSERT_TRUE(prepareRingFile(file, kRtvRing).ok);
    std::optional<RingFile> writer = RingFile::open(file, kRtvRing.recordSize);
    std::optional<RingFile> reader = RingFile::open(file, kRtvRing.recordSize);
    ASSERT_TRUE(writer && reader);

    // 1400 bytes are the most a record takes: its size of 1401 less the flag byte.
    EXPECT_EQ(writer->fill(999, QByteArray(1400, '\x77')), RingFile::Filled::OnDisk);
    EXPECT_EQ(writer->fill(3, "short"), RingFile::Filled::OnDisk);
    EXPECT_EQ(reader->readFlag(3), 1);
    // The flag, 5 bytes of content and 1395 zeros make up 1401 bytes; a short content is padded to
    // the full record.
    EXPECT_EQ(reader->readRecord(3), QByteArray("\1short") + QByteArray(1395, '\0'));
    EXPECT_EQ(reader->readRecord(999), '\1' + QByteArray(1400, '\x77'));
    const std::optional<QByteArray> flags = reader->readFlags();
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags, flagsOf({{3, 3}, {999, 999}}));

    EXPECT_TRUE(reader->release(999));
    EXPECT_EQ(writer->readRecord(999), QByteArray(1401, '\0'));
    // The writer's place rides behind the records, within what a ring file may hold more.
    EXPECT_EQ(bytesOf(file).size() / 1401, 1000);
    // The last fill went to record 3, so the writer goes on at 4. Freeing record 999 afterwards
    // does not change that.
    EXPECT_EQ(reader->writerPlace(), 4);
}

TEST_F(RingFileTest, TheWritersPlaceIsReadOnlyFromAFileThatKeepsItSoundly)
{
    const QString file = path(kScnRing.fileName);
    ASSERT_TRUE(prepareRingFile(file, kScnRing).ok);
    std::optional<RingFile> ring = RingFile::open(file, kScnRing.recordSize);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->writerPlace()) << "a file as an older packet buffer leaves it";
    ASSERT_EQ(ring->fill(999, "last"), RingFile::Filled::OnDisk);
    // After record 999 the place wraps to 0. That is a value of its own, unlike the empty result
    // for a file that keeps no place.
    EXPECT_EQ(ring->writerPlace(), 0);

    QByteArray bytes = bytesOf(file);
    // One changed bit within the kept place is enough for it to be refused.
    bytes[278000 + 6] = char(bytes[278000 + 6] ^ 1);
    write(file, bytes);
    EXPECT_FALSE(ring->writerPlace()) << "a place that does not check";
    // 100 more bytes are within what a ring file may have, so the size is accepted and the bytes
    // themselves must be seen not to be a place.
    write(file, QByteArray(278000, '\0') + QByteArray(100, '\x5A'));
    EXPECT_FALSE(ring->writerPlace()) << "a few bytes more from elsewhere";
}

// The drain moves a waiting record up the ring: the copy is on disk before the
// original is freed. A move that a kill cut short leaves both, and the next start
// keeps one; a copy whose original was freed stays.
TEST_F(RingFileTest, AMovedRecordIsKeptOnceAfterAMoveCutShort)
{
    const QString file = path(kScnRing.fileName);
    ASSERT_TRUE(prepareRingFile(file, kScnRing).ok);
    std::optional<RingFile> ring = RingFile::open(file, kScnRing.recordSize);
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->fill(10, "ten"), RingFile::Filled::OnDisk);
    ASSERT_EQ(ring->fill(20, "twenty"), RingFile::Filled::OnDisk);
    const QByteArray twenty = *ring->readRecord(20);
    EXPECT_TRUE(ring->move(10, 15));
    EXPECT_EQ(ring->readRecord(15), QByteArray("\1ten").leftJustified(278, '\0'));
    EXPECT_EQ(ring->readRecord(10), QByteArray(278, '\0'));

    // Cut short: the copy of 20 at 30 marked as a copy, 20 not yet freed; a copy at
    // 40 whose original is gone.
    QByteArray bytes = bytesOf(file);
    // Flag 2 marks a copy whose move is not finished. The rest of the record equals the original,
    // which is how the two are found to belong together.
    bytes.replace(30 * 278, 278, '\2' + twenty.mid(1));
    bytes.replace(40 * 278, 278, QByteArray("\2forty").leftJustified(278, '\0'));
    write(file, bytes);
    ring = RingFile::open(file, kScnRing.recordSize);
    ASSERT_TRUE(ring);
    // Counts originals freed, here record 20. The copy at 40 has no original left; it is not
    // counted but becomes an ordinary record with flag 1.
    EXPECT_EQ(ring->settleMovedCopies(), 1);
    EXPECT_EQ(ring->readFlags(), flagsOf({{15, 15}, {30, 30}, {40, 40}}));
    EXPECT_EQ(ring->readRecord(30), twenty);
    EXPECT_EQ(ring->readRecord(40), QByteArray("\1forty").leftJustified(278, '\0'));
}

TEST(RingRecords, AScannerPacketKeepsItsHintKeyAndRecordsInTheirPlaces)
{
    // 4 bytes of key and 265 of records fill the record to the last byte: 1 flag, 4 length, 4 hint
    // and 269 data make 278.
    QByteArray data = QByteArray::fromHex("72016e04") + QByteArray(265, '\x21');
    const std::optional<QByteArray> content = ScnRecordContent(0x80000007, data);
    ASSERT_TRUE(content);
    const QByteArray record = '\1' + *content;
    ASSERT_EQ(record.size(), 278);
    // The length counts the records without the key, 269 - 4 = 265 or 0x109, stored with the low
    // byte first like the hint after it.
    EXPECT_EQ(record.mid(1, 4), QByteArray::fromHex("09010000")); // 265
    EXPECT_EQ(record.mid(5, 4), QByteArray::fromHex("07000080"));
    EXPECT_EQ(record.mid(9), data);
    EXPECT_EQ(ScanPacketOfScnRecord(record), (ScanPacket{0x80000007, PacketKey::unpack(0x046e0172), data.mid(4)}));

    EXPECT_FALSE(ScnRecordContent(0, data + 'x')) << "270 bytes do not fit";
    EXPECT_FALSE(ScnRecordContent(0, data.left(4))) << "a key without records";
    QByteArray spoiled = record;
    // Turns the length 0x109 into 0x1FF, 511 bytes, which is more than the record holds.
    spoiled[1] = char(0xFF);
    EXPECT_FALSE(ScanPacketOfScnRecord(spoiled));
}

TEST(RingRecords, ADeviceMessageIsStoredAsItCameAndReadBackByItsLengthField)
{
    const QByteArray message = deviceMessage(70001, deviceRecord('r', 70001) + deviceRecord('a', 70001));
    const std::optional<QByteArray> content = RtvRecordContent(message);
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, message);
    // Bytes after the message are those of an earlier, longer one.
    const QByteArray record = ('\1' + message).leftJustified(1401, '\x44');
    EXPECT_EQ(MessageOfRtvRecord(record), message);

    // The frame around the records takes 34 bytes, so this message is exactly 1400 bytes long and
    // just fits.
    const QByteArray longest = deviceMessage(70001, QByteArray(1400 - 34, '\0'));
    EXPECT_TRUE(RtvRecordContent(longest));
    QByteArray tooLong = longest + 'x';
    // Raises the length field from 0x578 to 0x579, so it agrees with the 1401 bytes and does not
    // itself give a reason to refuse them.
    tooLong[4] = char(0x79); // 1401
    EXPECT_FALSE(RtvRecordContent(tooLong));
    EXPECT_FALSE(RtvRecordContent(message.left(message.size() - 1))) << "the length field tells more";
    EXPECT_FALSE(RtvRecordContent(message.left(20)));
    // A used flag over a length of zero must give no message rather than an empty one.
    QByteArray lengthZero(1401, '\0');
    lengthZero[0] = 1;
    EXPECT_FALSE(MessageOfRtvRecord(lengthZero));
}

} // namespace
} // namespace qm::packetbuf::test
