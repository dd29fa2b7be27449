/*
 * Checks how address, run, letter and write flag select one five-byte slot of the poll history,
 * how a poll result changes a slot, and where the history file lies. The index picks the place,
 * the slot type converts its bytes to flags and a time, and the result methods return a new slot
 * to store. The path tests write a small ini file and pass it to filePath as an Ombrel.
 */
#include "common/pollhistorymap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PollHistoryMap, SlotIndexByLetterRunAndWriteFlag)
{
    // An address owns 31 slots: 0 to 3 for the letters i and y, which ignore the run, then nine
    // for each run. Letter d is slot 9 of run 1, so address 3, run 2 gives 2 * 31 + 9 + 9 = 80.
    // The letters s and w share their slots.
    const struct {
        int address, run;
        char letter;
        bool write;
        int slot;
    } rows[] = {
        {1, 1, 'i', false, 0},   {1, 3, 'i', true, 1},    {1, 2, 'y', false, 2},  {1, 1, 'y', true, 3},
        {1, 1, 'c', false, 4},   {1, 2, 'c', false, 13},  {1, 3, 'c', false, 22}, {1, 1, 's', false, 5},
        {1, 1, 'w', true, 6},    {1, 1, 's', true, 6},    {1, 2, 's', true, 15},  {1, 3, 'w', false, 23},
        {1, 1, 'n', false, 7},   {1, 2, 'n', true, 17},   {1, 3, 'n', true, 26},  {1, 1, 'd', false, 9},
        {1, 1, 'h', false, 10},  {1, 2, 'a', false, 20},  {1, 3, 'u', false, 30}, {3, 2, 'd', false, 80},
        {254, 3, 'u', true, 7873},
    };
    for (const auto &r : rows)
        EXPECT_EQ(PollHistoryMap::slotIndex(r.address, r.run, r.letter, r.write), r.slot)
            << r.letter << " run " << r.run << " address " << r.address;
    // 254 addresses with 31 slots of 5 bytes make 39370, and slot 7873 is the last.
    EXPECT_EQ(PollHistoryMap::kBytes, 39370);
}

TEST(PollHistoryMap, NoSlotOutsideTheMap)
{
    // Case matters: d, h, u, s and i have slots, their capitals have none.
    for (const char letter : {'r', 'k', 'L', 'K', 'p', 'A', 'D', 'H', 'M', 'Q', 'U', 'S', 'I', 'X'})
        EXPECT_FALSE(PollHistoryMap::slotIndex(1, 1, letter, false).has_value()) << letter;
    EXPECT_FALSE(PollHistoryMap::slotIndex(0, 1, 'd', false).has_value());
    EXPECT_FALSE(PollHistoryMap::slotIndex(255, 1, 'd', false).has_value());
    EXPECT_FALSE(PollHistoryMap::slotIndex(12345678, 1, 'i', false).has_value());
    EXPECT_FALSE(PollHistoryMap::slotIndex(1, 0, 'd', false).has_value());
    // Without the range check, run 4 with letter c would give 4 + 27 = 31, the first slot of
    // address 2.
    EXPECT_FALSE(PollHistoryMap::slotIndex(1, 4, 'c', false).has_value());
}

TEST(PollHistorySlot, FiveBytesLowByteFirst)
{
    // The flags come first, then the time from its lowest byte up, whatever the byte order of the
    // machine.
    const std::uint8_t bytes[5] = {0x07, 0x78, 0x56, 0x34, 0x12};
    const PollHistorySlot slot = PollHistorySlot::read(bytes);
    EXPECT_EQ(slot.flags, 0x07);
    EXPECT_EQ(slot.time, 0x12345678u);
    std::uint8_t out[5] = {};
    slot.write(out);
    EXPECT_TRUE(std::equal(out, out + 5, bytes));
}

TEST(PollHistorySlot, FailureKeepsTheLastSuccess)
{
    const PollHistorySlot stored{0xFF, 0xCAFE};
    // A failure clears bit 0x02 but keeps 0x01, 0x04 and the time. An empty slot stays empty, so a
    // failure alone leaves no trace.
    EXPECT_EQ(stored.afterFailure(), (PollHistorySlot{0x05, 0xCAFE}));
    EXPECT_EQ(PollHistorySlot{}.afterFailure(), PollHistorySlot{});
    EXPECT_EQ(PollHistorySlot::afterSuccess(true, 42), (PollHistorySlot{0x07, 42}));
    EXPECT_EQ(PollHistorySlot::afterSuccess(false, 42), (PollHistorySlot{0x03, 42}));
}

class HistoryPath : public ::testing::Test {
protected:
    void SetUp() override { qputenv("QUELMAR_HOME", QFile::encodeName(home.path())); }
    void TearDown() override { qunsetenv("QUELMAR_HOME"); }
    // A call replaces the one ini file of the test, so check each result before calling again.
    ombrel::Ombrel iniWithHistory(const QByteArray &line)
    {
        const QString path = QDir(config.path()).filePath("ombrel.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[modules]\r\n" + line + "\r\n");
        return ombrel::Ombrel(path, ombrel::Reader::Scanner);
    }
    QString inConfig(const QString &name) const { return QDir(config.path()).filePath(name); }

    QTemporaryDir home;
    QTemporaryDir config;
};

TEST_F(HistoryPath, BareAndRelativeNamesLieBesideTheIniFile)
{
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("")), inConfig("scan.hst"));
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("history=")), inConfig("scan.hst"));
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("history=hist\\poll.hst")), inConfig("hist/poll.hst"));
    // Created only now, because the lookup ignores case and returns the name on disk. Any earlier
    // and the checks that expect scan.hst would get Scan.HST.
    QFile(inConfig("Scan.HST")).open(QIODevice::WriteOnly);
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("history=scan.hst")), inConfig("Scan.HST"));
}

TEST_F(HistoryPath, AbsolutePathsMapAsEveryPathOfTheComplexDoes)
{
    // The drive letter is dropped and the rest goes under the home folder, not beside the ini
    // file.
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("history=c:\\dispatch\\Scan.hst")),
              QDir(home.path()).filePath("dispatch/Scan.hst"));
    EXPECT_EQ(PollHistoryMap::filePath(iniWithHistory("history=/var/tmp/x.hst")), QStringLiteral("/var/tmp/x.hst"));
}

TEST_F(HistoryPath, TheViewerFindsTheScannersFile)
{
    const ombrel::Ombrel scanner = iniWithHistory("history=Scan.hst");
    // Opens the same ini file as another reader; differing defaults must not lead the two to
    // different files.
    const ombrel::Ombrel viewer(scanner.path(), ombrel::Reader::PollHistory);
    EXPECT_EQ(PollHistoryMap::filePath(scanner), PollHistoryMap::filePath(viewer));
}

} // namespace
} // namespace qm
